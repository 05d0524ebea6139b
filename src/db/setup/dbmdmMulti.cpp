/*
 * Counts the files of a Firebird database, works out where the next secondary file has to start
 * and issues the DDL that adds it. ReadDatabaseInfo fills the counters and AddFiles builds its
 * statement from them, so a successful read has to come first. Both reconnect the shared database
 * object under asUser through TAccountScope, which puts the earlier account and connection state
 * back when it ends. Arithmetic and quoting sit in free functions that need no connection.
 */
#include "db/setup/dbmdmMulti.h"

#include <fstream>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBox.h"

namespace {

const StringTable kMultiFileTexts{
    {30002,
     "Die Kapazität des Datenbankfiles ist fast erreicht. Es muß ein weiteres Datenbankfile angelegt werden."},
    {30003, "Für diese Funktion wird exklusiver Zugriff auf die Datenbank benötigt."},
    {30004, "Stellen Sie sicher, dass keine anderen Benutzer auf die Datenbank zugreifen."},
    {30005,
     "Starten Sie dann Ihre Anwendung neu, damit ein weitere Datenbankfile erzeugt werden kann."},
    {30006, "Fehler"},
    {30007, "Hinweis"},
};

constexpr int64_t kBytesPerGB = 1073741824;
// Pages each file stays below two gigabytes.
constexpr int kReservePages = 15000;
// A new secondary file holds two pages; more means data has arrived.
constexpr int64_t kEmptyFilePages = 2;

// Size of a file opened for reading; 0 when it cannot be opened.
int64_t SizeOfFile(const std::string& path)
{
    // Opening at the end makes the first tellg() the file size; a failed tellg() gives -1, which
    // the last line turns into 0.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return 0;
    const auto size = static_cast<int64_t>(file.tellg());
    return size > 0 ? size : 0;
}

// s without its last n UTF-8 characters.
std::string DropLastCharacters(const std::string& s, int n)
{
    std::size_t end = s.size();
    for (; n > 0 && end > 0; --n) {
        --end;
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping over them keeps a multi-byte
        // character from being cut in half.
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
    }
    return s.substr(0, end);
}

// present tells a missing parameter from an empty one, so that PutParamBack can delete an entry
// that was not there before.
void RememberParam(TStringList& params, const char* name, std::string& value, bool& present)
{
    present = params.IndexOfName(name) >= 0;
    value = present ? params.Values(name) : std::string();
}

void PutParamBack(TStringList& params, const char* name, const std::string& value, bool present)
{
    if (present) {
        params.SetValue(name, value);
        return;
    }
    const int index = params.IndexOfName(name);
    if (index >= 0)
        params.Delete(index);
}

}  // namespace

// With 4096-byte pages a gigabyte has 262144 pages, so each file gets 2 * 262144 - 15000 = 509288
// pages and a fourth file after three starts at page 1527864. A page size of zero or less gives
// the empty result and avoids the division by zero.
TNextFile NextFile(int pageSize, int files, int64_t lastFileSize)
{
    TNextFile next;
    if (pageSize <= 0)
        return next;
    next.nPagesPerGB = static_cast<int>(kBytesPerGB / pageSize);
    next.nStartPage = (2 * static_cast<int64_t>(next.nPagesPerGB) - kReservePages) * files;
    // With 4096-byte pages the file before the last must exceed 8192 bytes. Below three files
    // there is no such file to judge by.
    next.bAddNeeded = lastFileSize > kEmptyFilePages * pageSize && files > 2;
    return next;
}

// A single quote would end the SQL literal, so it is doubled: a'b becomes a''b.
std::string QuotedDDLFileName(const std::string& name)
{
    std::string quoted;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw EConvertError("Der Dateiname enthält Steuerzeichen: " + name);
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted;
}

// Connects under the configured account for its lifetime and puts the
// previous account and connection state back afterwards, on every path.
class TdmMulti::TAccountScope {
public:
    // The constructor completes even when connecting fails, so the destructor runs then too and
    // puts back the parameters that were already changed.
    explicit TAccountScope(TdmMulti& dm) : dm_(dm), connected_(dm.ConnectAsUser()) {}
    ~TAccountScope()
    {
        // An exception leaving a destructor during unwinding would end the program, so nothing
        // gets out of here.
        try {
            dm_.RestoreConnection();
        } catch (...) {
        }
    }
    TAccountScope(const TAccountScope&) = delete;
    TAccountScope& operator=(const TAccountScope&) = delete;
    bool Connected() const { return connected_; }

private:
    TdmMulti& dm_;
    bool connected_;
};

TdmMulti::TdmMulti(TComponent* owner) : TComponent(owner)
{
    SetName("dmMulti");
    ibdbiFiles = NewComponent<TIBDatabaseInfo>(this);
    ibdbiFiles->SetName("ibdbiFiles");
    ibtaFiles = NewComponent<TIBTransaction>(this);
    ibtaFiles->SetName("ibtaFiles");
    ibquFiles = NewComponent<TIBQuery>(this);
    ibquFiles->SetName("ibquFiles");
    ibquFiles->SQL().SetText(
        "select count(*) from rdb$files \n"
        "where rdb$shadow_number=0\n"
        "or rdb$shadow_number is null");
    ibquFiles->SetTransaction(ibtaFiles);
    ibsqlFiles = NewComponent<TIBSQL>(this);
    ibsqlFiles->SetName("ibsqlFiles");
    ibsqlFiles->SetTransaction(ibtaFiles);
    ibsqlFiles->SetParamCheck(false);  // file names may hold ":"
}

TdmMulti::~TdmMulti() = default;

// Drops the link when the database component is removed; Database() must not return a dangling
// pointer.
void TdmMulti::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove)
        database_.Forget(component);
}

void TdmMulti::SetDatabase(TIBDatabase* db)
{
    database_.Set(db);
    ibdbiFiles->SetDatabase(db);
    ibtaFiles->SetDefaultDatabase(db);
    ibquFiles->SetDatabase(db);
    ibquFiles->SetTransaction(ibtaFiles);
    ibsqlFiles->SetDatabase(db);
    ibsqlFiles->SetTransaction(ibtaFiles);
}

// Database() must not be null; the callers in this class check that first. State and account are
// saved before Close(), because afterwards Connected() would no longer tell the earlier state, and
// the new account is entered before Open(), which logs in with it.
bool TdmMulti::ConnectAsUser()
{
    try {
        TIBDatabase& db = *Database();
        wasConnected_ = db.Connected();
        RememberParam(db.Params(), "user_name", savedUser_, hadUser_);
        RememberParam(db.Params(), "password", savedPassword_, hadPassword_);
        db.Close();
        db.Params().SetValue("user_name", asUser);
        db.Params().SetValue("password", asPassword);
        db.Open();
        return db.Connected();
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(30006), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return false;
    }
}

void TdmMulti::RestoreConnection()
{
    try {
        TIBDatabase& db = *Database();
        // The account first: it must come back even when closing fails.
        PutParamBack(db.Params(), "user_name", savedUser_, hadUser_);
        PutParamBack(db.Params(), "password", savedPassword_, hadPassword_);
        // The saved password is not kept in memory longer than it is needed.
        savedPassword_.clear();
        db.Close();
        if (wasConnected_)
            db.Open();
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(30006), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

int TdmMulti::Attachments()
{
    return ibdbiFiles->UserNames().Count();
}

void TdmMulti::ReadCounts()
{
    TIBTransactionGuard transaction(*ibtaFiles);
    nAllocation = ibdbiFiles->Allocation();
    nPageSize = ibdbiFiles->PageSize();
    nAttachments = Attachments();
    ibquFiles->Open();
    // rdb$files lists secondary files, so the primary file is added: a count of 2 means nFiles =
    // 3.
    nFiles = ibquFiles->FieldByName("COUNT")->AsInteger() + 1;
    ibquFiles->Close();
    transaction.Commit();
    // File numbers start at _2 for the first secondary file, so with nFiles = 4 the last is _4 and
    // the one measured is _3. The size is read through this computer's path, not the server's.
    nLastFileSize = nFiles > 2 ? SizeOfFile(FileNameNr(asUNCFileName, nFiles - 1)) : -1;
}

bool TdmMulti::ReadDatabaseInfo()
{
    if (!Database())
        return false;
    bool r = false;
    {
        // The inner block ends the account scope, and with it the privileged connection, before
        // the results are evaluated.
        TAccountScope account(*this);
        if (!account.Connected())
            return false;
        bAddNeeded = false;
        try {
            ReadCounts();
            r = nPageSize > 0 && nAllocation > 0 && nFiles > 0;
        } catch (const std::exception& e) {
            MessageBox(e.what(), "", MB_OK | MB_TASKMODAL);
        }
    }
    if (r) {
        const TNextFile next = NextFile(nPageSize, nFiles, nLastFileSize);
        nPagesPerGB = next.nPagesPerGB;
        nStartPage = next.nStartPage;
        bAddNeeded = next.bAddNeeded;
    }
    return r;
}

// A single-file database gets two files. The flag is taken first because ReadDatabaseInfo changes
// nFiles; the second read is what gives the next file its own number and start page. With
// 4096-byte pages _2 starts at 509288 and _3 at 1018576.
bool TdmMulti::AddFiles()
{
    const bool single = nFiles == 1;
    bool r = AddOneFile();
    if (single) {
        ReadDatabaseInfo();
        r = r && AddOneFile();
    }
    return r;
}

std::string TdmMulti::AddFileStatement()
{
    if (asDBFile.empty())
        return {};
    return "alter database add file '" + QuotedDDLFileName(FileNameNr(asDBFile, nFiles + 1)) +
           "' starting at " + std::to_string(nStartPage);
}

// The statement is built before the account is switched, so a file name that cannot be quoted
// raises without touching the connection. Errors of the DDL itself go on to the caller, while the
// scope still restores the account.
bool TdmMulti::AddOneFile()
{
    if (!Database())
        return false;
    const std::string statement = AddFileStatement();
    if (statement.empty())
        return false;
    TAccountScope account(*this);
    if (!account.Connected())
        return false;
    ibsqlFiles->SQL().SetText(statement);
    // This connection counts as one attachment; a second one means somebody else is using the
    // database, and the file is not added.
    if (Attachments() < 2) {
        TIBTransactionGuard transaction(*ibtaFiles);
        ibsqlFiles->ExecQuery();
        transaction.Commit();
        return true;
    }
    MessageBox(
        LoadStr(30002) + "\n" + LoadStr(30003) + "\n" + LoadStr(30004) + "\n" + LoadStr(30005),
        LoadStr(30007), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return false;
}

// "data.cdb" with number 3 gives "data_3.cdb": the four characters dropped are the dot and a
// three-letter extension, which is then appended again.
std::string TdmMulti::FileNameNr(const std::string& name, int nr)
{
    return DropLastCharacters(name, 4) + "_" + std::to_string(nr) + ExtractFileExt(name);
}
