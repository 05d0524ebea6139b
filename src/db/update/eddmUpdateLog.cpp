// The switch of the change-log objects after the schema update.

#include <memory>

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/update/UpdateTransaction.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/update/eddmUpdate.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/Registry.h"
#include "update/QuillstoreUpdateSteps.h"

namespace {

constexpr const char* kLogSettingsKey = "\\Software\\Kestrel\\Brisant\\Einstellungen";

// A flag of the change-log settings; a missing one is written as false.
bool ReadLogFlag(TRegistry& reg, const char* name)
{
    // A value that exists is read as it stands. One that is missing is created below, so the next
    // run finds it and reads it instead of defaulting again.
    if (reg.ValueExists(name))
        return reg.ReadBool(name);
    reg.WriteBool(name, false);
    return false;
}

struct TLogFlags {
    bool metaDaten = false;
    bool active = false;
};

TLogFlags ReadLogFlags()
{
    TLogFlags flags;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // The second argument creates the key when it is missing. If it cannot be opened, both flags
    // stay false and LogEventsSchalten returns without touching the database.
    if (!reg.OpenKey(kLogSettingsKey, true))
        return flags;
    flags.metaDaten = ReadLogFlag(reg, "LogEventMetaDaten");
    flags.active = ReadLogFlag(reg, "LogEventActive");
    reg.CloseKey();
    return flags;
}

}  // namespace

// The metadata flag gates everything: with metaDaten false and active true nothing is created or
// switched, and triggers already in the database keep their state. Otherwise the objects are
// settled first, and only a success there leads on to the trigger script.
bool TdmUpdate::LogEventsSchalten()
{
    try {
        const TLogFlags flags = ReadLogFlags();
        if (!flags.metaDaten)
            return true;
        if (!LogObjekteAnlegen())
            return false;
        return flags.active ? LogTriggerAktivieren() : LogTriggerDeaktivieren();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

// The done-mark is written last, after the commit and the disconnect, so an attempt that fails
// earlier leaves it unset and the next call tries again. Once the mark reads 1 the method returns
// before it opens a connection.
bool TdmUpdate::LogObjekteAnlegen()
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(ibdbMDUpdate);
    try {
        IZuzOV* facade = GetZuzOV();
        if (!facade)
            return false;
        if (facade->GetSysParInt(kStructureMark, kLogObjectsLabel, kLogObjectsDate, "*", "*", 0) ==
            1)
            return true;
        if (!UpdateConnect())
            return true;
        // The probe counts tables by name prefix against the limit 4: with 3 found the script
        // runs, with 4 it is skipped and only the mark is written.
        const TUpdateSubStep probe{
            "LogObjekte",
            "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with 'IBE$LOG'",
            TRunCondition::Below,
            4,
            {}};
        bool ok = true;
        if (SubStepNeeded(*ibdbMDUpdate, *tr, probe))
            ok = RunScript("ibsRehaHL7LogEvent", *tr, true);
        if (!ok) {
            RollbackWhenActive(*tr);
            UpdateDisconnect();
            return false;
        }
        // The commit is conditional because a transaction need not be open any more at this point,
        // for instance when the script has ended its own.
        if (tr->InTransaction())
            tr->Commit();
        UpdateDisconnect();
        facade->SetSysParInt(kStructureMark, kLogObjectsLabel, kLogObjectsDate, "*", "*", 1);
        return true;
    } catch (const std::exception& e) {
        RollbackWhenActive(*tr);
        UpdateDisconnect();
        ShowErrorBox(e);
        return false;
    }
}

bool TdmUpdate::RunSwitchScript(const std::string& name)
{
    if (!UpdateConnect())
        return true;
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(ibdbMDUpdate);
    // The script runs with autoDDL off, unlike the object script above. The connection is closed
    // only after the transaction helper has returned, whatever its result.
    const bool ok = RunUpdateTransaction(*tr, [&] { return RunScript(name, *tr, false); });
    UpdateDisconnect();
    return ok;
}

bool TdmUpdate::LogTriggerAktivieren()
{
    return RunSwitchScript("ibsRehaHL7TrLogEventActive");
}

bool TdmUpdate::LogTriggerDeaktivieren()
{
    return RunSwitchScript("ibsRehaHL7TrLogEventInactive");
}
