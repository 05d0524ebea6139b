/*
 * Looks up a patient in the destination database by external ID and, when it is missing, inserts
 * it there before reading it as a new object. The lookup runs in the transaction of its query,
 * while insert and read use ibtaDestDefault. The helpers report failure by throwing;
 * GetCreateDestPatient turns that into a rollback, an error box where none has been shown yet, and
 * a null result.
 */
#include "records/eddmPatientDest.h"

#include "db/record/messages/ErrorBox.h"
#include "db/lookups/LookupSteps.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/DebugTrace.h"
#include "records/CompositeSteps.h"
#include "records/edcPatient.h"

namespace {

// Serves the traces; a transaction without a default database gives an empty text.
const char* DatabaseName(const TIBTransaction& tr)
{
    return tr.DefaultDatabase() ? tr.DefaultDatabase()->DatabaseName().c_str() : "";
}

// The destination's key of the patient with that external ID, "" when none.
std::string FindDestPatient(TdmPat& dm, const std::string& extID)
{
    TIBQuery& q = *dm.ibquGetPatPKFallNrDest;
    TIBTransaction& tr = *q.Transaction();
    std::string key;
    try {
        q.Close();
        StartTransactionIfIdle(&tr);
        q.ParamByName("ExtID")->SetAsString(extID);
        DebugTrace("GetCreateDestPatient: vor ibquGetPatPKFallNrDest->Active=true");
        q.Open();
        DebugTrace("GetCreateDestPatient: nach ibquGetPatPKFallNrDest->Active=true");
        // Read before Close, since the field is gone once the query is closed.
        key = FieldText(q, "VCSURROGAT_");
        if (!key.empty())
            DebugTrace("GetCreateDestPatient: PPKNeu: %s", key.c_str());
        DebugTrace("GetCreateDestPatient: vor ibquGetPatPKFallNrDest->Active=false");
        q.Close();
        DebugTrace("GetCreateDestPatient: nach ibquGetPatPKFallNrDest->Active=false");
        // Ends the query's transaction even if it was already running on entry, so work pending in
        // it is committed as well.
        if (tr.InTransaction()) {
            DebugTrace("GetCreateDestPatient: vor ibquGetPatPKFallNrDest->Transaction->Commit");
            tr.Commit();
            DebugTrace("GetCreateDestPatient: nach ibquGetPatPKFallNrDest->Transaction->Commit");
        }
    } catch (...) {
        // Tidies up the query and its transaction here and leaves showing the error to
        // GetCreateDestPatient.
        q.Close();
        RollbackIfActive(tr);
        throw;
    }
    return key;
}

// Inserts the patient with its owned records into the destination under new
// keys; the patient object gets its own keys, foreign keys and flags back.
std::string InsertDestPatient(TdmPat& dm, TPatient& patAkt)
{
    std::vector<TDBObject*> records{&patAkt};
    for (TDBObject* r : patAkt.EigeneDatensaetze())
        records.push_back(r);
    // The destructor puts the keys back on either way out, after a successful insert as well as
    // after an exception. The state has to be taken before MakeNew, which changes the keys.
    struct Restore {
        KeyState state;
        ~Restore() { state.Restore(); }
    } restore{KeyState(records, true)};

    DebugTrace("GetCreateDestPatient: vor patAkt MakeNew");
    patAkt.MakeNew();
    DebugTrace("GetCreateDestPatient: nach patAkt MakeNew");
    // A string of its own, so the new key outlasts the restore that gives patAkt its old one back.
    const std::string key =
        patAkt.InsertIntoDBSur(dm.ibdbDestQuillstore, nullptr, dm.ibtaDestDefault);
    DebugTrace("DBInsert Patient: PPK: %s, DB: %s, TADB: %s", key.c_str(),
               dm.ibdbDestQuillstore->DatabaseName().c_str(), DatabaseName(*dm.ibtaDestDefault));
    // The insert has shown why it failed.
    if (key.empty())
        throw EKindFehler(patAkt, "konnte nicht in die Zieldatenbank übernommen werden.");
    return key;
}

std::unique_ptr<TPatient> ReadDestPatient(TdmPat& dm, const TPatient& patAkt,
                                          const std::string& key)
{
    auto patDest = std::make_unique<TPatient>(patAkt.awTyp, patAkt.dmPatient, false);
    patDest->ePK->vWert = Variant(key);
    DebugTrace("vor patDest->ReadFromDB");
    if (!patDest->ReadFromDB(dm.ibdbDestQuillstore, dm.ibtaDestDefault))
        throw EKindFehler(*patDest, "konnte nicht gelesen werden.");
    DebugTrace("nach patDest->ReadFromDB");
    // A read can succeed without finding a row, which shows in bNeu. This throws a plain
    // Exception, not an EKindFehler, so that GetCreateDestPatient shows the message.
    if (patDest->bNeu)
        throw Exception("Der Patient " + key + " ist in der Zieldatenbank nicht vorhanden.");
    return patDest;
}

}  // namespace

std::unique_ptr<TPatient> GetCreateDestPatient(TdmPat& dm, TPatient* patAkt)
{
    DebugTrace("in GetCreateDestPatient");
    if (!patAkt) {
        DebugTrace("GetCreateDestPatient: kein patAkt");
        return nullptr;
    }
    TIBTransaction& ta = *dm.ibtaDestDefault;
    try {
        const std::string extID = VarToStr(patAkt->EsName("ExtID")->vWert);
        // Without an external ID there is nothing to search by, so this returns before a
        // transaction is started.
        if (extID.empty()) {
            DebugTrace("GetCreateDestPatient: patAkt ohne ExtID");
            return nullptr;
        }
        std::string destPK = FindDestPatient(dm, extID);
        if (!ta.InTransaction()) {
            DebugTrace("vor ibdbDestQuillstore->DefaultTransaction->StartTransaction()");
            ta.StartTransaction();
            DebugTrace("nach ibdbDestQuillstore->DefaultTransaction->StartTransaction()");
        }
        if (destPK.empty()) {
            DebugTrace("GetCreateDestPatient: DestPK leer");
            destPK = InsertDestPatient(dm, *patAkt);
            // Committed before the read, so a failing read cannot undo the insert; a later call
            // then finds the patient by its external ID. The read needs a new transaction.
            ta.Commit();
            ta.StartTransaction();
        } else {
            DebugTrace("DestPK nicht leer");
        }
        std::unique_ptr<TPatient> patDest = ReadDestPatient(dm, *patAkt, destPK);
        if (ta.InTransaction())
            ta.Commit();
        DebugTrace("DestPatRead: PPK: %s, AN: %s, DB: %s, TADB: %s", destPK.c_str(),
                   patDest->GetasAnzeigeName().c_str(),
                   dm.ibdbDestQuillstore->DatabaseName().c_str(), DatabaseName(ta));
        return patDest;
    } catch (const std::exception& e) {
        RollbackIfActive(ta);
        // An EKindFehler has been shown where it arose, so a second box for the same failure is
        // avoided.
        if (!dynamic_cast<const EKindFehler*>(&e))
            ShowPlainErrorBox(e);
        return nullptr;
    }
}
