/*
 * Holds one connection to a database and keeps the clients and transactions registered with it in
 * step when it ends. Opening builds a parameter block from the text parameters, attaches and takes
 * a new attachment number. Close tells the clients first, then ends the transactions, then
 * detaches. When the connection is lost, the transactions only forget their handles, and a flag
 * lets ReconnectIfLost open it again.
 */
#include "platform/ib/IBDatabase.h"

#include <algorithm>
#include <atomic>

#include "platform/ib/IBError.h"
#include "platform/ib/IBStatus.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

namespace {

// Appends one entry as tag, length and value. The length is a single byte, hence the limit of 255;
// a value of 6 characters takes 8 bytes.
void AddDpbString(std::string& dpb, char tag, const std::string& value)
{
    if (value.size() > 255)
        throw EIBClientError("Ein Verbindungsparameter ist zu lang.");
    dpb += tag;
    dpb += static_cast<char>(value.size());
    dpb += value;
}

// Numbers start at 1 and are shared by all databases of the process, so two attachments do not get
// the same one; the atomic counter keeps that true across threads.
uint64_t NextAttachment()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

template <class T>
void Erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TIBDatabase::TIBDatabase(TComponent* owner) : TComponent(owner) {}

// An exception must not leave a destructor, so a failing Close is swallowed.
TIBDatabase::~TIBDatabase()
{
    try {
        Close();
    } catch (...) {
    }
    // Transactions hear of the destruction through their free notification.
}

void TIBDatabase::SetDatabaseName(std::string name)
{
    if (Connected())
        throw EIBClientError(
            "Der Datenbankname kann bei bestehender Verbindung nicht geändert werden.");
    name_ = std::move(name);
}

// Nothing is stored: BuildDpb writes dialect 3 whatever was set.
void TIBDatabase::SetSQLDialect(int dialect)
{
    if (dialect != 3)
        throw EIBClientError("Nur der SQL-Dialekt 3 wird unterstützt.");
}

std::string TIBDatabase::BuildDpb() const
{
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    for (int i = 0; i < params_.Count(); ++i) {
        const std::string name = LowerCase(Trim(params_.Names(i)));
        const std::string value = params_.ValueFromIndex(i);
        // Only blank lines are skipped; a line with text but no name ends in the error below.
        if (name.empty() && Trim(params_[i]).empty())
            continue;
        if (name == "user_name")
            AddDpbString(dpb, isc_dpb_user_name, value);
        else if (name == "password")
            AddDpbString(dpb, isc_dpb_password, value);
        else if (name == "sql_role_name")
            AddDpbString(dpb, isc_dpb_sql_role_name, value);
        else if (name != "lc_ctype")
            throw EIBClientError("Unbekannter Verbindungsparameter: " + params_[i]);
    }
    // An lc_ctype line is accepted above but its value is not used: the connection character set
    // is always UTF8.
    AddDpbString(dpb, isc_dpb_lc_ctype, "UTF8");
    dpb += static_cast<char>(isc_dpb_sql_dialect);
    // The length of the value, one byte, followed by the dialect itself.
    dpb += '\1';
    dpb += '\3';
    return dpb;
}

void TIBDatabase::DoConnect()
{
    const std::string dpb = BuildDpb();
    const std::string name = ConnectName();
    IBStatus st(this);
    isc_attach_database(&st, 0, name.c_str(), &handle_, static_cast<short>(dpb.size()), dpb.data());
    // Cleared before CheckAttach, which may throw, so a failed attach does not leave a handle
    // behind.
    if (st.Failed())
        handle_ = 0;
    st.CheckAttach();
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (name_.empty())
        throw EIBClientError("Der Datenbankname fehlt.");
    DoConnect();
    // Reached only when DoConnect did not throw, so a failed attempt keeps the old number and the
    // lost flag.
    attachment_ = NextAttachment();
    lost_ = false;
}

// Close clears the flag, so a connection closed on purpose is not reopened here.
void TIBDatabase::ReconnectIfLost()
{
    if (lost_ && !Connected())
        Open();
}

void TIBDatabase::DropLostConnection()
{
    if (!Connected())
        return;
    // Not connected from here on: a client that meets the lost connection
    // again while it closes finds nothing more to drop.
    isc_db_handle handle = handle_;
    handle_ = 0;
    lost_ = true;
    // Walks a copy, because a client that deregisters during the call changes the list itself.
    for (IBClient* c : std::vector<IBClient*>(clients_))
        c->DatabaseClosing();
    for (TIBTransaction* tr : std::vector<TIBTransaction*>(transactions_))
        if (tr->InTransaction())
            tr->ForgetHandle();
    // Frees what the client library holds for the connection; the server
    // side is gone already.
    IBStatus ignored;
    isc_detach_database(&ignored, &handle);
}

// Tries the default action, then a rollback, and as a last resort drops the handle, so one failing
// transaction does not keep the others from being ended.
void TIBDatabase::EndTransactions()
{
    for (TIBTransaction* tr : std::vector<TIBTransaction*>(transactions_)) {
        if (!tr->InTransaction())
            continue;
        try {
            tr->EndTransaction(tr->DefaultAction());
        } catch (const EIBError&) {
            try {
                tr->Rollback();
            } catch (const EIBError&) {
                tr->ForgetHandle();
            }
        }
    }
}

void TIBDatabase::Close()
{
    lost_ = false;
    if (!Connected())
        return;
    // Clients go first, while their transactions and the connection still exist.
    for (IBClient* c : std::vector<IBClient*>(clients_))
        c->DatabaseClosing();
    EndTransactions();
    IBStatus st;
    isc_detach_database(&st, &handle_);
    if (!st.Failed())
        return;
    // A lost connection cannot be detached cleanly; drop the handle.
    handle_ = 0;
    // Detaching over a lost connection is expected to fail and passes silently; other errors are
    // raised, with the handle already dropped.
    if (!st.ConnectionLost())
        st.Check();
}

bool TIBDatabase::TestConnected()
{
    if (!Connected())
        return false;
    IBStatus st;
    // Asks the server itself, so a broken connection shows although the handle is still set; the
    // handle is left as it is.
    fb_ping(&st, &handle_);
    return !st.Failed();
}

void TIBDatabase::CheckActive() const
{
    if (!Connected())
        throw EIBClientError("Keine Verbindung zur Datenbank " + name_ + ".");
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* tr)
{
    // Ends the notification from the previous transaction before the pointer is replaced.
    if (defaultTransaction_)
        RemoveFreeNotification(defaultTransaction_);
    defaultTransaction_ = tr;
    if (tr) {
        tr->FreeNotification(this);
        // A transaction that already has a default database keeps it.
        if (!tr->DefaultDatabase())
            tr->SetDefaultDatabase(this);
    }
}

void TIBDatabase::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Without this the pointer would outlive a transaction that is destroyed first.
    if (operation == opRemove && component == defaultTransaction_)
        defaultTransaction_ = nullptr;
}

void TIBDatabase::CreateDatabase(int pageSize)
{
    if (Connected())
        throw EIBClientError("Die Verbindung zur Datenbank besteht bereits.");
    if (name_.empty())
        throw EIBClientError("Der Datenbankname fehlt.");
    std::string dpb = BuildDpb();
    AddDpbString(dpb, isc_dpb_set_db_charset, "UTF8");
    dpb += static_cast<char>(isc_dpb_page_size);
    dpb += '\4';
    // The page size goes in as four bytes, lowest first: 8192 (0x2000) gives 00 20 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        dpb += static_cast<char>((pageSize >> shift) & 0xFF);
    const std::string name = ConnectName();
    IBStatus st(this);
    isc_create_database(&st, 0, name.c_str(), &handle_, static_cast<short>(dpb.size()), dpb.data(),
                        0);
    if (st.Failed())
        handle_ = 0;
    st.CheckAttach();
    attachment_ = NextAttachment();
}

void TIBDatabase::DropDatabase()
{
    CheckActive();
    // Same order as in Close: clients, then transactions, and only then the database itself.
    for (IBClient* c : std::vector<IBClient*>(clients_))
        c->DatabaseClosing();
    EndTransactions();
    IBStatus st;
    isc_drop_database(&st, &handle_);
    st.Check();
}

// Adding a client twice keeps one entry, so a single RemoveClient is enough.
void TIBDatabase::AddClient(IBClient* client)
{
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void TIBDatabase::RemoveClient(IBClient* client)
{
    Erase(clients_, client);
}

void TIBDatabase::AddTransaction(TIBTransaction* tr)
{
    if (std::find(transactions_.begin(), transactions_.end(), tr) == transactions_.end())
        transactions_.push_back(tr);
}

void TIBDatabase::RemoveTransaction(TIBTransaction* tr)
{
    Erase(transactions_, tr);
}
