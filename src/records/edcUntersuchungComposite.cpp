// Insert, read and update of a whole examination: the event row and its
// child records in one transaction.

#include <algorithm>
#include <memory>
#include <vector>

#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/keys/SurrogateKeys.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/saves/WriteAttempt.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/Application.h"
#include "db/record/statement/ProcBinding.h"
#include "records/CompositeSteps.h"
#include "records/edcUntersuchung.h"
#include "records/edcuParAufn.h"

namespace {

// The order in which the children of an insert go in: the recording
// parameters last. A current database sets the patient's last examination
// at the commit; one the schema update has not brought current sets it in
// the insert of the recording parameters, and the patient row stays locked
// until the commit: inserted last, it is held for the commit alone and not
// through the signal, so workstations storing for one patient at once
// rarely meet it.
std::vector<TDBObject*> InsertOrder(const std::vector<TDBObject*>& children)
{
    std::vector<TDBObject*> order(children);
    std::stable_partition(order.begin(), order.end(),
                          [](TDBObject* child) { return !dynamic_cast<TUParAufn*>(child); });
    return order;
}

int StepAt(const std::vector<int>& steps, std::size_t i)
{
    return i < steps.size() ? steps[i] : kKeinSchritt;
}

// The children's keys from the kind's key-lookup procedure, in the order
// of the plan's steps.
std::vector<std::string> LookUpChildKeys(const TULesePlan& plan, const AnsiString& name,
                                         const AnsiString& eventKey, TIBDatabase* db,
                                         TIBTransaction* tr)
{
    if (!plan.spSchluessel)
        throw Exception("Keine Schlüsselprozedur für " + name + ".");
    TProcBinding binding(*plan.spSchluessel, db, tr);
    plan.spSchluessel->ParamByName("VCPATEREIGNISSUR_")->SetAsString(eventKey);
    plan.spSchluessel->ExecProc();
    std::vector<std::string> keys;
    for (const TULeseSchritt& s : plan.schritte)
        keys.push_back(plan.spSchluessel->ParamByName(s.asAusgabe)->AsString());
    return keys;
}

void CheckDataModule(const TdmPat* dm)
{
    if (!dm)
        throw Exception("Die Untersuchung hat kein Datenmodul für ihre Schlüsselprozeduren.");
}

}  // namespace

void TUntersuchung::InsertEventRow(TIBDatabase* db, TIBTransaction* tr, const AnsiString& key)
{
    std::unique_ptr<TIBSQL> statement;
    TIBSQL* q = &RecordStatement(statement, db, tr, *slInsertSQL);
    q->ParamByName(ePK->asParametername)->SetAsString(key);
    for (int i = 0; i < elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *elEigenschaften->EigenschaftAt(i);
        // Raw content, from memory or from the file it was moved to.
        if (e.bBlob)
            q->ParamByName(e.asParametername)->LoadFromStream(*e.stmAktuell);
        else
            q->ParamByName(e.asParametername)->SetValue(e.vWert);
    }
    for (int i = 0; i < elForeignKeys->Count(); ++i) {
        TEigenschaft& e = *elForeignKeys->EigenschaftAt(i);
        q->ParamByName(e.asParametername)->SetValue(e.vWert);
    }
    q->Prepare();
    q->ExecQuery();
    ReleaseStatement(*q);
}

AnsiString TUntersuchung::CompositeInsert(TIBDatabase* db, TDataSetList* datasets,
                                          TIBTransaction* tr, const AnsiString& name,
                                          const TUEinfuegePlan& plan)
{
    const AnsiString action = LoadStr(15137);
    Report(action, name, plan.nErster);
    AnsiString key;
    if (db) {
        Report(action, name, plan.nMitDB);
        if (plan.vorSchreiben) {
            plan.vorSchreiben();
            Report(action, name, plan.nNachVorSchreiben);
        }
        std::vector<TDBObject*> all{this};
        all.insert(all.end(), lDBObjects.begin(), lDBObjects.end());
        const KeyState before(all);
        // A lost commit answer that leaves it unsettled puts back only the
        // examination: its records keep their keys for the insert that
        // settles it by its row.
        const KeyState beforeItself({this});
        TRecordTransaction t(*this, db, tr);
        TWriteAttempt::BeforeWrite(all, t.Get());
        try {
            CheckDataModule(dmUntersuchung);
            t.Start();
            const std::string database = RawFileDatabaseMark(*db);
            const TUnsettledRow earlier = UnsettledInsertRow(*this, *db, *t.Get());
            if (earlier == TUnsettledRow::Stored) {
                // Stored by the insert whose answer was lost: the rows take
                // the values the examination holds now, where its records
                // still hold their keys of this database.
                const bool keysHere = std::none_of(
                    lDBObjects.begin(), lDBObjects.end(),
                    [&](TDBObject* child) { return KeyFromOtherDatabase(*child, *db); });
                if (keysHere && !UpdateInDB(db, nullptr, t.Get()))
                    throw EKindFehler(*this, "konnte nicht geändert werden.");
                t.Commit();
                key = VarToStr(ePK->vWert);
                UpdateOther(datasets);
                Report(action, name, plan.nLetzter);
                return key;
            }
            t.CommitsInserts({this}, beforeItself);
            const std::vector<std::string> keys =
                DrawSurrogateKeys(*dmUntersuchung->ibspGetSurMul, db, t.Get(),
                                  static_cast<int>(lDBObjects.size()) + 1);
            // An insert that may be stored keeps the key it drew.
            key = earlier == TUnsettledRow::NotStored ? VarToStr(ePK->vWert) : keys[0];
            ePK->vWert = Variant(key);
            Report(action, name, plan.nNachSchluesseln);
            if (t.Private())
                Report(action, name, plan.nNachEigenemStart);
            Report(action, name, plan.nVorEreignis);
            InsertEventRow(db, t.Get(), key);
            Report(action, name, StepAt(plan.nNachZeile, 0));
            for (std::size_t i = 0; i < lDBObjects.size(); ++i) {
                TDBObject& child = *lDBObjects[i];
                child.FKName("FKPatEreignis")->vWert = Variant(key);
                child.FKName("FKUEreignis")->vWert = Variant(keys[i + 1]);
                child.FKName("FKPatient")->vWert = FKName("FKPatient")->vWert;
            }
            const std::vector<TDBObject*> order = InsertOrder(lDBObjects);
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (!order[i]->InsertIntoDB(db, nullptr, t.Get()))
                    throw EKindFehler(*order[i], "konnte nicht gespeichert werden.");
                Report(action, name, StepAt(plan.nNachZeile, i + 1));
            }
            if (plan.nachZeilen)
                plan.nachZeilen(t.Get());
            if (t.Private()) {
                t.Commit();
                Report(action, name, plan.nNachEigenemCommit);
            }
            bNeu = false;
            InsertSettled(*this, database);
        } catch (const std::exception& e) {
            Abandon(t, e);
            if (!t.CommitAnswerLost() || !InsertUnsettled(*this))
                before.Restore();
            key.clear();
        }
        UpdateOther(datasets);
    }
    Report(action, name, plan.nLetzter);
    return key;
}

bool TUntersuchung::CompositeRead(TIBDatabase* db, TIBTransaction* tr, const AnsiString& name,
                                  const TULesePlan& plan)
{
    const AnsiString action = LoadStr(15136);
    Report(action, name, plan.nErster);
    bool ok = false;
    if (db) {
        Report(action, name, plan.nMitDB);
        ok = ReadInTransaction(db, tr, action, name, plan);
        if (ok && plan.nachErfolg)
            plan.nachErfolg();
        if (plan.nachFreigabe)
            plan.nachFreigabe();
    }
    Report(action, name, plan.nLetzter);
    return ok;
}

bool TUntersuchung::ReadInTransaction(TIBDatabase* db, TIBTransaction* tr, const AnsiString& action,
                                      const AnsiString& name, const TULesePlan& plan)
{
    // The event row and its children as one state; a child the plan
    // creates where it is missing is added.
    TRecordTransaction t(*this, db, tr, TRecordUse::Read);
    const bool ok = RunOrAbandon(t, [&] {
        t.Start();
        Report(action, name, plan.nNachStart);
        const std::vector<std::string> childKeys =
            LookUpChildKeys(plan, name, VarToStr(ePK->vWert), db, t.Get());
        Report(action, name, plan.nVorEreignis);
        ReadRow(*this, [&] { return TDBObject::ReadFromDB(db, t.Get()); });
        Report(action, name, plan.nNachEreignis);
        for (std::size_t i = 0; i < plan.schritte.size(); ++i) {
            const TULeseSchritt& s = plan.schritte[i];
            if (s.bMasse && bNurBefund)
                continue;
            if (childKeys[i] != "*" || !plan.anlegen || !plan.anlegen(*s.child, db, t.Get()))
                ReadChild(*s.child, childKeys[i], plan, db, t.Get());
            if (s.bNachrichten)
                ProcessMessages();
            Report(action, name, bNurBefund ? s.nProzentNurBefund : s.nProzent);
        }
    });
    if (ok)
        bNeu = false;
    return ok;
}

void TUntersuchung::ReadChild(TDBObject& child, const AnsiString& key, const TULesePlan& plan,
                              TIBDatabase* db, TIBTransaction* tr)
{
    // "*": the child was never stored and stays a new record.
    if (key == "*") {
        child.ePK->vWert = Variant("NEWSUR");
        child.bNeu = true;
        return;
    }
    child.ePK->vWert = Variant(key);
    const auto read = [&] { ReadRow(child, [&] { return child.ReadFromDB(db, tr); }); };
    if (plan.umLesen)
        plan.umLesen(child, read);
    else
        read();
}

bool TUntersuchung::CompositeUpdate(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                    const AnsiString& name, const TUAenderPlan& plan)
{
    const AnsiString action = LoadStr(15137);
    Report(action, name, plan.nErster);
    bool ok = false;
    if (db) {
        if (plan.vorSchreiben)
            plan.vorSchreiben();
        Report(action, name, plan.nMitDB);
        {
            TRecordTransaction t(*this, db, tr);
            ok = RunOrAbandon(t, [&] {
                t.Start();
                for (const TUAenderSchritt& s : plan.schritte) {
                    if (!s.record) {
                        Report(action, name, s.nProzent);
                        continue;
                    }
                    // The event row rewrites itself as a plain record.
                    const bool done = s.record == this ? TDBObject::UpdateInDB(db, nullptr, t.Get())
                                                       : s.record->UpdateInDB(db, nullptr, t.Get());
                    if (!done)
                        throw EKindFehler(*s.record, "konnte nicht geändert werden.");
                }
            });
            if (ok)
                bNeu = false;
        }
        UpdateOther(datasets);
    }
    Report(action, name, plan.nLetzter);
    return ok;
}
