/*
 * Turns a database event into calls on the facade, one for each new log entry that has a key. The
 * event name selects the table, the operation and the facade method. The last id read comes from
 * the registry, the entries above it are read in id order within one transaction, and the new
 * position is stored only after the commit. After an error the old position therefore stands and
 * the same entries are read again.
 */
#include "db/update/ChangeLogReader.h"

#include <algorithm>
#include <array>

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBEvents.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"

namespace {

// The table and operation texts serve both as query parameters and as parts of the registry path,
// so changing one also makes the reader lose its stored position.
struct TLogEvent {
    const char* eventName;
    const char* table;
    const char* operation;
    void (IZuzOV::*notify)(const std::string& key);
};

constexpr std::array<TLogEvent, 6> kLogEvents = {{
    {"TBPATIENT_INSERT", "TBPATIENT_", "I", &IZuzOV::PatRecordInserted},
    {"TBPATIENT_UPDATE", "TBPATIENT_", "U", &IZuzOV::PatRecordUpdated},
    {"TBPATIENT_DELETE", "TBPATIENT_", "D", &IZuzOV::PatRecordDeleted},
    {"TBPATTRKDAT_INSERT", "TBPATTRKDAT_", "I", &IZuzOV::PatTrKDatRecordInserted},
    {"TBPATTRKDAT_UPDATE", "TBPATTRKDAT_", "U", &IZuzOV::PatTrKDatRecordUpdated},
    {"TBPATTRKDAT_DELETE", "TBPATTRKDAT_", "D", &IZuzOV::PatTrKDatRecordDeleted},
}};

// The comparison is exact, including case; an unknown name gives null.
const TLogEvent* FindEvent(const std::string& name)
{
    auto it = std::find_if(kLogEvents.begin(), kLogEvents.end(),
                           [&](const TLogEvent& e) { return name == e.eventName; });
    return it == kLogEvents.end() ? nullptr : &*it;
}

constexpr const char* kPositionValue = "LogTableIDLastRead";

}  // namespace

// Each part is a key level of its own, so inserts, updates and deletes of one table advance
// independently: the path for new patients ends in TBPATIENT_\I.
std::string LogPositionKey(const std::string& softwareName, const std::string& table,
                           const std::string& operation)
{
    return "\\Software\\Kestrel\\QuillstoreLog\\" + softwareName + "\\" + table + "\\" + operation;
}

TChangeLogReader::TChangeLogReader(TComponent* owner, TdmPat& dm) : TComponent(owner), dm_(dm)
{
    ibevReha = NewComponent<TIBEvents>(this);
    ibevReha->SetDatabase(dm.ibdbQuillstore);
    ibevReha->OnEventAlert = [this](TIBEvents* sender, const std::string& name, int count,
                                    bool& cancel) {
        ibevRehaEventAlert(sender, name, count, cancel);
    };
    ibquLastLoggedPK = NewComponent<TIBSQL>(this);
    ibquLastLoggedPK->SetDatabase(dm.ibdbQuillstore);
    ibquLastLoggedPK->SetTransaction(dm.ibtaLastLoggedPK);
    // In id order, so that the position kept is the largest id delivered.
    ibquLastLoggedPK->SQL().SetText(
        "select k.log_tables_id, k.key_value from ibe$log_keys k inner join ibe$log_tables t on "
        "k.log_tables_id=t.id\n"
        "where t.table_name=upper(:TABLE_NAME) and t.operation = upper(:OP)  and t.id>:LOGTABLEIDLASTREAD\n"
        "order by k.log_tables_id");
}

// The event count is not needed: one call reads everything above the stored position, however many
// events were gathered into it.
void TChangeLogReader::ibevRehaEventAlert(TIBEvents*, const std::string& eventName, int, bool&)
{
    IZuzOV* facade = dm_.Facade();
    LogTabelleLesen(eventName, facade ? facade->GetasSoftwareName() : std::string());
}

int64_t TChangeLogReader::ReadPosition(const std::string& key)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // The second argument creates a missing key. If it cannot be opened, -1 makes the reader start
    // with the oldest entry.
    if (!reg.OpenKey(key, true))
        return -1;
    int64_t position = -1;
    if (reg.ValueExists(kPositionValue)) {
        // Written as text: ids exceed the range of a registry dword.
        position = reg.GetDataType(kPositionValue) == rdString
                       ? std::stoll(reg.ReadString(kPositionValue))
                       : reg.ReadInteger(kPositionValue);
    } else {
        reg.WriteString(kPositionValue, "-1");
    }
    reg.CloseKey();
    return position;
}

void TChangeLogReader::WritePosition(const std::string& key, int64_t position)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(key, true))
        return;
    reg.WriteString(kPositionValue, std::to_string(position));
    reg.CloseKey();
}

std::string TChangeLogReader::LogTabelleLesen(const std::string& eventName,
                                              const std::string& softwareName)
{
    const TLogEvent* event = FindEvent(eventName);
    if (!event)
        return "";
    const std::string key = LogPositionKey(softwareName, event->table, event->operation);
    int64_t position = ReadPosition(key);
    TIBTransaction& tr = *dm_.ibtaLastLoggedPK;
    IZuzOV* facade = dm_.Facade();
    std::string lastKey;
    try {
        if (!tr.InTransaction())
            tr.StartTransaction();
        ibquLastLoggedPK->ParamByName("TABLE_NAME")->SetAsString(event->table);
        ibquLastLoggedPK->ParamByName("OP")->SetAsString(event->operation);
        ibquLastLoggedPK->ParamByName("LOGTABLEIDLASTREAD")->SetAsInt64(position);
        for (ibquLastLoggedPK->ExecQuery(); !ibquLastLoggedPK->Eof(); ibquLastLoggedPK->Next()) {
            lastKey = ibquLastLoggedPK->FieldByName("KEY_VALUE")->AsString();
            // The position never moves back. Starting at 40, entries 41, 41 and 45 leave it at 45;
            // with no entries it stays 40 and is written back unchanged.
            position =
                std::max(position, ibquLastLoggedPK->FieldByName("LOG_TABLES_ID")->AsInt64());
            // An entry with an empty key is not reported but still moves the position on.
            if (!lastKey.empty() && facade)
                (facade->*event->notify)(lastKey);
        }
        ibquLastLoggedPK->Close();
        if (tr.InTransaction())
            tr.Commit();
        // A failure in the query or in a facade method skips this line. The next call then also
        // repeats entries that were already reported before the failure.
        WritePosition(key, position);
        return lastKey;
    } catch (const std::exception& e) {
        if (tr.InTransaction())
            tr.Rollback();
        ShowErrorBox(e);
        return "";
    }
}
