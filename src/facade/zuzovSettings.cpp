// The facade's connection settings in the settings store.
#include <unistd.h>

#include <climits>

#include "db/setup/DBMultifile.h"
#include "db/setup/OSChecks.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "platform/sys/System.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/SettingsCutOff.h"

namespace {

// Appended to the main key's path; LadeRegistry_Intern opens this subkey without creating it.
constexpr const char* kAltDBSubKey = "\\AltDB";
constexpr const char* kComputerNameKey =
    "\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr const char* kLocalServer = "localhost";
constexpr int kDefaultMaxMemoryStreamSize = 524288;
constexpr int kDefaultCompLevel = 3;

// Values the two copy operations carry, by type.
const char* const kCopyStrings[] = {"ServerName", "DBFile", "UNCDBFile", "asRawFilePath"};
// A name must stand in the list of its type, because CopyKey chooses the read and write call by
// list. MiniMerge and the Dest values are in none of them and so are not copied.
const char* const kCopyIntegers[] = {"Protocol", "nMaxMemoryStreamSize", "nCompLevel",
                                     "nLockConflictRetries", "nLockConflictRetrySleep"};
const char* const kCopyFlags[] = {"bDoNotCheckCreateFiles", "StartLocalIB"};

// Reads a string value; when it is missing, writes def and answers it.
std::string ReadOrWrite(TRegistry& reg, const char* name, const std::string& def, bool& missing)
{
    // Set on every call, so a caller sharing one flag between reads has to test it before the next
    // read. A value that exists but is empty counts as present.
    missing = !reg.ValueExists(name);
    if (!missing)
        return reg.ReadString(name);
    reg.WriteString(name, def);
    return def;
}

// A raw-data folder ends in a delimiter; it is written back and created.
std::string StoreRawFolder(TRegistry& reg, const char* name, std::string folder)
{
    folder = IncludeTrailingPathDelimiter(folder);
    reg.WriteString(name, folder);
    ForceDirectories(folder);
    return folder;
}

// A database file with a server part or a UNC path cannot be used.
bool HasServerPart(const std::string& file)
{
    // The search starts at index 2 so that the colon of a drive letter passes: "C:/db/q.cdb" has
    // it at 1, while "srv:/db/q.cdb" has it at 3 and is refused.
    const auto colon = file.find(':', 2);
    return file.find("\\\\") != std::string::npos || file.find('@') != std::string::npos ||
           colon != std::string::npos;
}

// Copies the values of the copy list from one root's key to the other's;
// the source key is not created. Copying is best effort.
void CopyKey(HKEY fromRoot, const char* fromKey, HKEY toRoot, const char* toKey, bool overwrite)
try {
    TSettingsBatch kopiert;
    TRegistry from(fromRoot), to(toRoot);
    if (!from.OpenKeyReadOnly(fromKey) || !to.OpenKey(toKey, true))
        return;
    // A value missing in the source leaves the target's alone. Without overwrite, a value the
    // target already has wins.
    auto wanted = [&](const char* name) {
        return from.ValueExists(name) && (overwrite || !to.ValueExists(name));
    };
    for (const char* name : kCopyStrings)
        if (wanted(name))
            to.WriteString(name, from.ReadString(name));
    for (const char* name : kCopyIntegers)
        if (wanted(name))
            to.WriteInteger(name, from.ReadInteger(name));
    for (const char* name : kCopyFlags)
        if (wanted(name))
            to.WriteBool(name, from.ReadBool(name));
    // Reached only when all values have been written; an exception before it goes to the handler
    // below.
    kopiert.Finish();
} catch (const std::exception&) {
    // a key that may not be written keeps its values
}

// Per-user copies of the machine key exist only where settings writes are
// virtualised (never on this system).
bool PerUserCopyInUse()
{
    return IsVistaOrLater() && IsNotVirtualized();
}

const char* PerUserCopyKey()
{
    return IsWow64() ? kZuzOVUserCopyKeyWow64 : kZuzOVUserCopyKey;
}

}  // namespace

std::string TZuzOV::DefaultDBFile()
{
    return ProgramDir() + "DB/quillstore.cdb";
}
std::string TZuzOV::DefaultDestDBFile()
{
    return ProgramDir() + "DBDest/quillstore.cdb";
}

// The order matters where per-user copies exist. The machine's values first fill gaps in the user
// key, because loading writes defaults for missing values and the copy back, which overwrites,
// would put those defaults over the machine's settings. The machine key is loaded last, so its
// values are the ones the members end up with.
void TZuzOV::LadeRegistry()
{
    if (PerUserCopyInUse()) {
        CopyExistingRegOnVistaFromMachine();
        LadeRegistry_Intern(HKEY_CURRENT_USER, PerUserCopyKey());
        CopyExistingRegOnVistaFromUser();
    }
    LadeRegistry_Intern(HKEY_LOCAL_MACHINE, kZuzOVKey);
    ShowRestoredSaves();
    ShowUncopiedSaves();
}

void TZuzOV::ReadComputerName()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kComputerNameKey) && reg.ValueExists("ComputerName")) {
            // The configured name wins; gethostname is asked only when the key or the value is
            // absent or reading fails.
            asLocalName_ = reg.ReadString("ComputerName");
            return;
        }
    } catch (const Exception&) {
        // the host name below serves as well
    }
    // One byte is held back from gethostname in a zeroed buffer, so a truncated name is still
    // terminated. If this fails too, asLocalName_ keeps its former value.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0])
        asLocalName_ = host;
}

// Normally one pass. A pass is repeated after the user accepted a kept copy or answered the
// question about a cut-off file. Both are limited, by settingsCopiesOffered_ and gefragt, so there
// are at most three passes: cut-off answered, copies offered, final read.
void TZuzOV::LadeRegistry_Intern(HKEY root, const std::string& path)
{
    // Has to come before ReadMainValues, which compares the stored server name with asLocalName_.
    ReadComputerName();
    for (bool gefragt = false;; gefragt = true) {
        try {
            TSettingsBatch vorgaben;  // the defaults written at once
            TRegistry reg(root);
            if (reg.OpenKey(path, true)) {
                ReadMainValues(reg);
                // Corrects the values just read and writes them back through SpeichereRegistry,
                // unless loading_ is set.
                UpdateAndSaveProperties();
                reg.CloseKey();
            }
            // Not created when absent: the alternative database's members then keep what they
            // held.
            if (reg.OpenKey(path + kAltDBSubKey, false)) {
                ReadAltDBValues(reg);
                reg.CloseKey();
            }
            vorgaben.Finish();
            // Forgotten after a good pass, so that the same error is shown again if it returns
            // later.
            settingsError_.clear();
            // This workstation's copies of saves the file, begun anew
            // elsewhere, still names: offered once a start.
            if (!settingsCopiesOffered_) {
                // Set before asking, so the repeated pass does not offer the copies again.
                settingsCopiesOffered_ = true;
                if (SettingsCopiesOffered(TRegistry::RootFileName(root), NeubeginnVerlust()))
                    continue;
            }
        } catch (const ERegistryCutOff& e) {
            // Applied before the check for a repeated message, so the facade has usable values
            // even when nothing is shown.
            UseDefaultValues();
            if (e.Message() == settingsError_)
                return;
            // Its copy written back, or the file begun anew: asked once,
            // and only where there is something this user may do.
            const bool fragt = SettingsCutOffAsked(e.Save());
            // In a repeated pass gefragt is true: a file still cut off then leads to the notice
            // instead of a second question.
            if (!gefragt && fragt && SettingsCutOffAnswered(e.Save(), NeubeginnVerlust()))
                continue;
            ShowFacadeNotice(
                e.Message() +
                Format("\n\nSolange die Datei unvollständig ist, arbeitet die "
                       "Datenbankkomponente an diesem Arbeitsplatz mit ihren Vorgaben (Server "
                       "„%s“, Datenbank „%s“), und ihre Einstellungen werden nicht gespeichert. ",
                       asServerName_, asDBFile_) +
                (fragt ? "Die Frage kommt beim nächsten Start der Datenbankkomponente wieder."
                       : "Dieser Benutzer darf die Datei nicht schreiben und sie deshalb nicht neu "
                         "beginnen; das kann ein Benutzer, der sie schreiben darf, beim Start der "
                         "Datenbankkomponente."));
            settingsError_ = e.Message();
        } catch (const Exception& e) {
            // An error is shown once for as long as its text stays the same. The members keep
            // whatever was read before it.
            if (e.Message() != settingsError_)
                ShowFacadeError(e.Message());
            settingsError_ = e.Message();
        }
        return;
    }
}

// Names the built-in defaults, not the current members, since those are what loading writes into
// an empty file.
std::string TZuzOV::NeubeginnVerlust()
{
    return Format(
        "Alle Einstellungen der Datei gehen dabei verloren; die Datenbankkomponente legt danach "
        "ihre Vorgaben an (Server „%s“, Datenbank „%s“).",
        kLocalServer, DefaultDBFile());
}

// Changes members only; nothing is written to the store and no folder is created. The raw-data
// folder is derived from asUNCFileName_ and so has to be set after it: ".../DB/quillstore.cdb"
// gives ".../DB/RAW/".
void TZuzOV::UseDefaultValues()
{
    bMiniMerge = false;
    asServerName_ = kLocalServer;
    ibpProtocol_ = TCP;
    asDBFile_ = DefaultDBFile();
    asUNCFileName_ = DefaultDBFile();
    bStartLocalIB = ibpProtocol_ == Local;
    nMaxMemoryStreamSize_ = kDefaultMaxMemoryStreamSize;
    nCompLevel_ = kDefaultCompLevel;
    bDoNotCheckCreateFiles_ = false;
    asRawFilePath_ = IncludeTrailingPathDelimiter(ExtractFilePath(asUNCFileName_) + "RAW");
}

// Reads the open key and writes a default for most values that are missing, so later loads find
// them. The flags MiniMerge and bDoNotCheckCreateFiles count as false when absent and are not
// written.
void TZuzOV::ReadMainValues(TRegistry& reg)
{
    bool missing = false;
    bMiniMerge = reg.ValueExists("MiniMerge") && reg.ReadBool("MiniMerge");
    if (bMiniMerge)
        ReadDestValues(reg);

    // Server and protocol are reset together, in the members and in the store.
    auto useLocalServer = [&] {
        asServerName_ = kLocalServer;
        reg.WriteString("ServerName", asServerName_);
        ibpProtocol_ = TCP;
        reg.WriteInteger("Protocol", TCP);
    };
    // This computer's own name is replaced by localhost, whatever its case: with asLocalName_
    // "PC1", a stored "pc1" becomes "localhost" and is written back.
    asServerName_ = ReadOrWrite(reg, "ServerName", kLocalServer, missing);
    if (missing || SameText(asServerName_, asLocalName_))
        useLocalServer();
    // A missing protocol also resets a server name that was stored.
    if (!reg.ValueExists("Protocol"))
        useLocalServer();
    else
        reg.ReadInteger("Protocol");
    // TCP applies whatever the store held.
    ibpProtocol_ = TCP;
    reg.WriteInteger("Protocol", TCP);

    // The default file lies in this program's folder, so a missing DBFile brings the server back
    // to this machine as well.
    asDBFile_ = ReadOrWrite(reg, "DBFile", DefaultDBFile(), missing);
    if (missing)
        useLocalServer();
    asUNCFileName_ = ReadOrWrite(reg, "UNCDBFile", DefaultDBFile(), missing);

    // What is read here lasts only until UpdateAndSaveProperties, which clears the flag before
    // saving.
    if (reg.ValueExists("StartLocalIB")) {
        bStartLocalIB = reg.ReadBool("StartLocalIB");
    } else {
        bStartLocalIB = ibpProtocol_ == Local;
        reg.WriteBool("StartLocalIB", bStartLocalIB);
    }
    if (reg.ValueExists("nMaxMemoryStreamSize")) {
        nMaxMemoryStreamSize_ = reg.ReadInteger("nMaxMemoryStreamSize");
    } else {
        nMaxMemoryStreamSize_ = kDefaultMaxMemoryStreamSize;
        reg.WriteInteger("nMaxMemoryStreamSize", nMaxMemoryStreamSize_);
    }
    if (reg.ValueExists("nCompLevel")) {
        // Outside 0 to 9 the default replaces the value in the member only, so a stored 12 is used
        // as 3; the store gets the 3 with the next save.
        nCompLevel_ = reg.ReadInteger("nCompLevel");
        if (nCompLevel_ < 0 || nCompLevel_ > 9)
            nCompLevel_ = kDefaultCompLevel;
    } else {
        nCompLevel_ = kDefaultCompLevel;
        reg.WriteInteger("nCompLevel", nCompLevel_);
    }
    bDoNotCheckCreateFiles_ =
        reg.ValueExists("bDoNotCheckCreateFiles") && reg.ReadBool("bDoNotCheckCreateFiles");

    // A stored empty path is kept empty and creates no folder. Only a missing value leads to the
    // RAW folder beside the UNC database file.
    if (reg.ValueExists("asRawFilePath")) {
        asRawFilePath_ = reg.ReadString("asRawFilePath");
        if (!asRawFilePath_.empty())
            asRawFilePath_ = StoreRawFolder(reg, "asRawFilePath", asRawFilePath_);
    } else {
        asRawFilePath_ =
            StoreRawFolder(reg, "asRawFilePath", ExtractFilePath(asUNCFileName_) + "RAW");
    }
}

// Called only with MiniMerge on. It follows the rules of the main values for the destination, but
// these values are not among those SpeichereRegistry writes, so corrections have to be stored here
// at once.
void TZuzOV::ReadDestValues(TRegistry& reg)
{
    bool missing = false;
    auto useLocalServer = [&] {
        asDestServerName = kLocalServer;
        reg.WriteString("DestServerName", asDestServerName);
        ibpDestProtocol = TCP;
        reg.WriteInteger("DestProtocol", TCP);
    };
    // Unlike the main server, the destination's is compared with case.
    asDestServerName = ReadOrWrite(reg, "DestServerName", kLocalServer, missing);
    if (missing || asDestServerName == asLocalName_)
        useLocalServer();
    if (!reg.ValueExists("DestProtocol")) {
        useLocalServer();
    } else {
        // A protocol other than TCP is corrected in the store too, while the server name stays,
        // unlike when the value is missing.
        ibpDestProtocol = TProtocol(reg.ReadInteger("DestProtocol"));
        if (ibpDestProtocol != TCP) {
            ibpDestProtocol = TCP;
            reg.WriteInteger("DestProtocol", TCP);
        }
    }
    asDestDBFile = ReadOrWrite(reg, "DestDBFile", DefaultDestDBFile(), missing);
    if (missing)
        useLocalServer();
    asUNCDestDBFileName = ReadOrWrite(reg, "UNCDestDBFile", DefaultDestDBFile(), missing);
    // As with the main folder, an empty stored path stays empty and a missing one gives RAW beside
    // the destination's UNC file.
    if (reg.ValueExists("asDestRawFilePath")) {
        asDestRawFilePath = reg.ReadString("asDestRawFilePath");
        if (!asDestRawFilePath.empty())
            asDestRawFilePath = StoreRawFolder(reg, "asDestRawFilePath", asDestRawFilePath);
    } else {
        asDestRawFilePath =
            StoreRawFolder(reg, "asDestRawFilePath", ExtractFilePath(asUNCDestDBFileName) + "RAW");
    }
}

// Runs only if the subkey exists; missing values are then added as false or empty text.
void TZuzOV::ReadAltDBValues(TRegistry& reg)
{
    bool missing = false;
    if (reg.ValueExists("bAskAltDB")) {
        bAskAltDB = reg.ReadBool("bAskAltDB");
    } else {
        bAskAltDB = false;
        reg.WriteBool("bAskAltDB", false);
    }
    altDBName_ = ReadOrWrite(reg, "asAltDBDefaultName", "", missing);
    altDBBeschreibung_ = ReadOrWrite(reg, "asAltDBDefaultBeschreibung", "", missing);
    altDBRawPath_ = ReadOrWrite(reg, "asAltDBDefaultRAWPath", "", missing);
    // The path in use starts out as the default one; the two are separate members.
    altRawFilePath_ = altDBRawPath_;
}

// A failed write to the user key does not stop the one to the machine key, because
// SpeichereRegistry_Intern handles its own exceptions.
void TZuzOV::SpeichereRegistry()
{
    if (PerUserCopyInUse())
        SpeichereRegistry_Intern(HKEY_CURRENT_USER, PerUserCopyKey());
    SpeichereRegistry_Intern(HKEY_LOCAL_MACHINE, kZuzOVKey);
    ShowUncopiedSaves();
}

// Writes the main connection values only; the destination's, the alternative database's and
// bDoNotCheckCreateFiles are left as they stand in the store. A key that cannot be opened ends the
// save without a message.
void TZuzOV::SpeichereRegistry_Intern(HKEY root, const std::string& path)
{
    try {
        TSettingsBatch geschrieben;
        TRegistry reg(root);
        if (!reg.OpenKey(path, true))
            return;
        reg.WriteInteger("nMaxMemoryStreamSize", nMaxMemoryStreamSize_);
        reg.WriteInteger("nCompLevel", nCompLevel_);
        reg.WriteString("DBFile", asDBFile_);
        reg.WriteString("UNCDBFile", asUNCFileName_);
        reg.WriteString("ServerName", asServerName_);
        reg.WriteInteger("Protocol", ibpProtocol_);
        reg.WriteBool("StartLocalIB", bStartLocalIB);
        reg.WriteString("asRawFilePath", asRawFilePath_);
        geschrieben.Finish();
    } catch (const std::exception& e) {
        // The facade keeps the values; where a host set one, its user is
        // told that the store does not hold it.
        if (!ownValuesOnly_)
            ShowFacadeError(std::string("Die Einstellungen wurden nicht gespeichert. ") + e.what());
    }
}

// Both copies run only where per-user copies exist; see LadeRegistry.
void TZuzOV::CopyExistingRegOnVistaFromMachine()
{
    // Fills gaps only, so what the user key already holds survives.
    CopyKey(HKEY_LOCAL_MACHINE, kZuzOVKey, HKEY_CURRENT_USER, PerUserCopyKey(), false);
}

void TZuzOV::CopyExistingRegOnVistaFromUser()
{
    // Overwrites, so the user's values replace the machine's before that key is loaded.
    CopyKey(HKEY_CURRENT_USER, PerUserCopyKey(), HKEY_LOCAL_MACHINE, kZuzOVKey, true);
}

// The one place where values are made consistent before saving; both loading and the setters come
// through here. While loading_ is set it neither corrects nor saves.
void TZuzOV::UpdateAndSaveProperties()
{
    if (loading_)
        return;
    // Only asDBFile_ is checked; the UNC name may carry a server part and is left alone.
    if (HasServerPart(asDBFile_))
        asDBFile_ = DefaultDBFile();
    // Without network ability the server is always this machine, and a Local protocol is turned
    // into TCP to localhost.
    if (!bNetzwerkFaehig_ || ibpProtocol_ == Local) {
        ibpProtocol_ = TCP;
        asServerName_ = kLocalServer;
    }
    bStartLocalIB = false;
    // Passed on after the corrections above, so this object sees the same paths as the store.
    if (dbmfZuzOV) {
        dbmfZuzOV->asDBFile = asDBFile_;
        dbmfZuzOV->asUNCFileName = asUNCFileName_;
    }
    SpeichereRegistry();
}

// While loading_ is set the new value is dropped, not merely left unsaved. Otherwise all main
// values are saved, and the corrections may change the one just set.
template <class T>
void TZuzOV::SetAndSave(T& member, const T& value)
{
    if (loading_)
        return;
    member = value;
    UpdateAndSaveProperties();
}

void TZuzOV::SetasServerName(const std::string& value)
{
    SetAndSave(asServerName_, value);
}
void TZuzOV::SetasDBFile(const std::string& value)
{
    // A path with a server part does not stick: "srv:/db/q.cdb" ends up as the default file.
    SetAndSave(asDBFile_, value);
}
void TZuzOV::SetasUNCFileName(const std::string& value)
{
    SetAndSave(asUNCFileName_, value);
}
void TZuzOV::SetasRawFilePath(const std::string& value)
{
    // Taken as given: the trailing delimiter is added and the folder created only when the
    // settings are next loaded.
    SetAndSave(asRawFilePath_, value);
}
void TZuzOV::SetibpProtocol(TProtocol value)
{
    // Setting Local ends as TCP and also replaces the server name with localhost.
    SetAndSave(ibpProtocol_, value);
}
void TZuzOV::SetnMaxMemoryStreamSize(int value)
{
    // No range check, neither here nor when loading.
    SetAndSave(nMaxMemoryStreamSize_, value);
}

void TZuzOV::SetnCompLevel(int value)
{
    // Too high is capped, negative means the default: 12 gives 9, -1 gives 3, and 0 to 9 stay.
    SetAndSave(nCompLevel_, value > 9 ? 9 : value < 0 ? kDefaultCompLevel : value);
}

void TZuzOV::SetbNetzwerkFaehig(bool value)
{
    // Unlike the values set through SetAndSave, the flag is taken even while loading_ is set; only
    // correcting and saving are skipped then. Switching it off otherwise overwrites the stored
    // server name with localhost, and switching it on again does not bring the old name back.
    bNetzwerkFaehig_ = value;
    UpdateAndSaveProperties();
}
