/*
 * Runs the whole schema update on a database that holds the base schema. ApplyUpdateToNewDatabase
 * walks the steps, blocks and sub-steps of UpdateSteps in order, reopens the connection for each
 * block, and lets RunSubStep probe the database and hand the due scripts to the caller's runner.
 * The done-marks are written last and in one transaction, so a failure on the way leaves none.
 */
#include "update/NewDatabaseUpdate.h"

#include <string>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "update/QuillstoreUpdateScripts.h"
#include "update/QuillstoreUpdateSteps.h"

namespace {

// No transaction may be open on the connection at this point; the code that runs before each call
// has committed its own.
void Reconnect(TIBDatabase& db)
{
    db.Close();
    db.Open();
}

void RunSubStep(TIBDatabase& db, const TUpdateSubStep& subStep, const TScriptRunner& run)
{
    // Decided once, before the first script: that script may create the very thing the probe
    // counts, and the later ones still have to see the same answer. The inner scope ends the
    // probe's transaction before a script can reconnect.
    bool needed = false;
    {
        auto probeOwned = MakeComponent<TIBTransaction>();
        TIBTransaction& probe = *probeOwned;
        probe.SetDefaultDatabase(&db);
        needed = SubStepNeeded(db, probe, subStep);
        if (probe.InTransaction())
            probe.Commit();
    }
    for (const TUpdateScriptRef& script : subStep.scripts) {
        if (!ScriptRuns(script, needed))
            continue;
        if (script.reconnectBefore)
            Reconnect(db);
        // AutoDDL would commit within the script, so a script meant as one transaction runs with
        // it off.
        run({script.name, UpdateScriptText(script.name)}, !script.oneTransaction);
    }
}

void InsertLoadProfiles(TIBDatabase& db)
{
    auto trOwned = MakeComponent<TIBTransaction>();
    TIBTransaction& tr = *trOwned;
    tr.SetDefaultDatabase(&db);
    // With 3 profiles present the first new one gets number 4; with kDefaultLoadProfiles or more,
    // none is added. The count has already started the transaction, so the commit below has one to
    // end in either case.
    for (int i = LoadProfileCount(db, tr) + 1; i <= kDefaultLoadProfiles; ++i)
        InsertDefaultLoadProfile(db, tr, i, "Programm " + std::to_string(i),
                                 "Beschreibung Programm " + std::to_string(i));
    tr.Commit();
}

void InsertMark(TIBSQL& insert, const char* key1, const std::string& label, const std::string& date)
{
    insert.ParamByName("K1")->SetAsString(key1);
    insert.ParamByName("K2")->SetAsString(label);
    insert.ParamByName("K3")->SetAsString(date);
    insert.ExecQuery();
}

void InsertMarks(TIBDatabase& db)
{
    auto trOwned = MakeComponent<TIBTransaction>();
    TIBTransaction& tr = *trOwned;
    tr.SetDefaultDatabase(&db);
    tr.StartTransaction();
    auto insertOwned = MakeComponent<TIBSQL>();
    TIBSQL& insert = *insertOwned;
    insert.SetDatabase(&db);
    insert.SetTransaction(&tr);
    insert.SQL().SetText(
        "insert into TBSYSTEM_ (VCSURROGAT_, VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_, NINHALT_) "
        "values ('NEWSUR', :K1, :K2, :K3, '*', '*', 1)");
    // One statement serves all marks; only K1 to K3 change from run to run.
    for (const TUpdateStep& step : UpdateSteps())
        InsertMark(insert, kStructureMark, step.label, step.date);
    InsertMark(insert, kTextMark, kTextLabel, kTextDate);
    tr.Commit();
}

}  // namespace

void ApplyUpdateToNewDatabase(TIBDatabase& db, const TScriptRunner& run)
{
    for (const TUpdateStep& step : UpdateSteps()) {
        for (const TConnectionBlock& block : step.blocks) {
            Reconnect(db);
            for (const TBlockItem& item : block.items) {
                // This sub-step lists no scripts; its rows are inserted by code instead.
                if (item.subStep == kLastprofileErgaenzen) {
                    InsertLoadProfiles(db);
                    continue;
                }
                if (item.subStep == kCleanUpLZEKG || item.subStep == "CleanUpUPAufn")
                    continue;
                RunSubStep(db, UpdateSubStep(item.subStep), run);
            }
        }
    }
    Reconnect(db);
    run({"ibsStringsVers19NK", UpdateScriptText("ibsStringsVers19NK")}, false);
    InsertMarks(db);
}
