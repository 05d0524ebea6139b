// Inserting, reading and updating a patient together with its owned
// records, and the diagnosis text in its blob.

#include <algorithm>
#include <thread>

#include "db/record/keys/DatabaseMark.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/statement/ProcBinding.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/keys/SurrogateKeys.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/saves/WriteAttempt.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Application.h"
#include "records/CompositeSteps.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"

namespace {

// The window stays responsive between the database steps of an insert.
void Yield()
{
    // Window events are handled here, so event handlers can run between two steps of an insert
    // while its transaction is open.
    ProcessMessages();
    std::this_thread::yield();
}

// Turns a missing data module into an exception, which makes the insert fail with a message
// instead of following a null pointer.
TdmPat& DataModule(TdmPat* dm)
{
    if (!dm)
        throw Exception("Der Patient hat kein Datenmodul für seine Schlüsselprozeduren.");
    return *dm;
}

std::string CallKeyProc(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr, const char* input,
                        const std::string& value, const char* output)
{
    // Ties the shared procedure object to this database and transaction for the length of the
    // call. The output is copied into the returned string before the binding ends.
    TProcBinding binding(proc, db, tr);
    if (input)
        proc.ParamByName(input)->SetAsString(value);
    proc.ExecProc();
    return proc.ParamByName(output)->AsString();
}

}  // namespace

// The one place that lists the owned records; insert, update and read all loop over it. The key
// places are fixed at 1 and 2, with 0 for the patient, so a missing record leaves its key unused
// and does not shift the other. The pointers are not owning and hold only while ptkdAkt and padAkt
// do.
std::vector<TPatient::TEigenerSatz> TPatient::EigeneSaetze() const
{
    std::vector<TEigenerSatz> saetze;
    if (ptkdAkt)
        saetze.push_back({ptkdAkt.get(), 1, dmPatient ? dmPatient->ibspGetPatTrKDatSur : nullptr,
                          "VCPATTRKDATSUR_"});
    if (padAkt)
        saetze.push_back({padAkt.get(), 2, dmPatient ? dmPatient->ibspGetPatADatSur : nullptr,
                          "VCPATTRADATSUR_"});
    return saetze;
}

std::vector<TDBObject*> TPatient::EigeneDatensaetze() const
{
    std::vector<TDBObject*> eigene;
    for (const TEigenerSatz& s : EigeneSaetze())
        eigene.push_back(s.record);
    return eigene;
}

// Writes the patient row first and the owned rows after it, because they refer to its key. Any
// exception inside the block passed to RunOrAbandon makes the whole insert fail, and the key is
// returned only when every row went through.
AnsiString TPatient::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    if (!db)
        return "";
    Yield();
    AnsiString key;
    {
        std::vector<TDBObject*> alle{this};
        for (TDBObject* r : EigeneDatensaetze())
            alle.push_back(r);
        // Taken before any key is drawn, so that a failure can put back the keys of the patient
        // and its owned records together.
        const KeyState before(alle);
        TRecordTransaction t(*this, db, tr);
        TWriteAttempt::BeforeWrite(alle, t.Get());
        bool schonDa = false;
        const bool ok = RunOrAbandon(t, [&] {
            t.Start();
            const TUnsettledRow earlier = UnsettledInsertRow(*this, *db, *t.Get());
            // Stored by the insert whose answer was lost: the owned records
            // take the keys their rows have there, and the rows the values
            // the records hold now.
            if ((schonDa = earlier == TUnsettledRow::Stored)) {
                // Only the keys are fetched here. Reading the whole rows would overwrite the
                // values in memory that the update below is meant to store.
                LeseEigene(db, t.Get(), true);
                if (!UpdateInDB(db, nullptr, t.Get()))
                    throw EKindFehler(*this, "konnte nicht geändert werden.");
                return;
            }
            // A lost commit answer of its own transaction is settled by the rows.
            t.CommitsInserts({this}, before);
            // One call draws all three keys. With "101", "102" and "103" the patient gets 101, the
            // training prescription 102 and the anamnesis 103. If an earlier insert with key "88"
            // proved not stored, the patient keeps 88 and the owned records still take 102 and
            // 103.
            std::vector<std::string> keys =
                DrawSurrogateKeys(*DataModule(dmPatient).ibspGetSurMul, db, t.Get(), 3);
            // An insert that may be stored keeps the key it drew.
            if (earlier == TUnsettledRow::NotStored)
                keys[0] = VarToStr(ePK->vWert);
            // The keys are this database's, also where another database
            // holds the same key for this patient or its records.
            const std::string hier = RawFileDatabaseMark(*db);
            ePK->vWert = Variant(keys[0]);
            NoteKeyDatabase(*this, hier);
            Yield();
            // The base insert runs BeforeWrite: the diagnosis reaches its blob.
            if (TDBObject::InsertIntoDBSur(db, nullptr, t.Get()).empty())
                throw EKindFehler(*this, "konnte nicht gespeichert werden.");
            Yield();
            // The key and the reference to the patient must both be set before the row is
            // inserted. No datasets are passed on, as they are refreshed once at the end.
            for (const TEigenerSatz& s : EigeneSaetze()) {
                s.record->ePK->vWert = Variant(keys[s.keyIndex]);
                NoteKeyDatabase(*s.record, hier);
                s.record->FKName("FKPatient")->vWert = Variant(keys[0]);
                if (!s.record->InsertIntoDB(db, nullptr, t.Get()))
                    throw EKindFehler(*s.record, "konnte nicht gespeichert werden.");
                Yield();
            }
            key = keys[0];
        });
        if (ok && schonDa)
            key = VarToStr(ePK->vWert);
        if (ok) {
            bNeu = false;
        } else {
            // With the commit's answer lost the rows may be stored after all. The keys then stay,
            // so that the next attempt can look for the row under them; on any other failure the
            // earlier state returns.
            if (!t.CommitAnswerLost())
                before.Restore();
            key.clear();
        }
    }
    // Outside the block above, so the transaction object is already gone when the datasets are
    // refreshed.
    if (!key.empty())
        UpdateOther(datasets);
    return key;
}

bool TPatient::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    if (!db)
        return false;
    bool ok = false;
    {
        TRecordTransaction t(*this, db, tr);
        ok = RunOrAbandon(t, [&] {
            // InsertIntoDBSur calls this method inside its own running transaction, which must not
            // be started a second time.
            if (!t.Get()->InTransaction())
                t.Get()->StartTransaction();
            // Names the base class because this method is virtual: a plain call would come back
            // here without end.
            if (!TDBObject::UpdateInDB(db, nullptr, t.Get()))
                throw EKindFehler(*this, "konnte nicht geändert werden.");
            for (const TEigenerSatz& s : EigeneSaetze())
                if (!s.record->UpdateInDB(db, nullptr, t.Get()))
                    throw EKindFehler(*s.record, "konnte nicht geändert werden.");
        });
        if (ok)
            bNeu = false;
    }
    // Runs after a failed update too, and only once the transaction object is gone.
    UpdateOther(datasets);
    return ok;
}

bool TPatient::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    // The patient and the records it owns as one state; a record it misses
    // is added.
    TRecordTransaction t(*this, db, tr, TRecordUse::Read);
    const bool neuVorher = bNeu;
    const bool ok = RunOrAbandon(t, [&] {
        t.Start();
        // Used as a probe: the base read clears the flag when it finds a row. Still true
        // afterwards means there is no row, and the flag gets its earlier value back.
        bNeu = true;
        if (!TDBObject::ReadFromDB(db, t.Get()))
            throw EKindFehler(*this, "konnte nicht gelesen werden.");
        const bool gefunden = !bNeu;
        if (!gefunden)
            bNeu = neuVorher;
        const Variant& geburt = EsName("GebDatum")->vWert;
        // A missing birth date gives age 0. The value is computed anew at each read and replaces
        // whatever the row held.
        EsName("AktAlter")->vWert = Variant(
            int32_t(geburt.IsEmptyOrNull() ? 0 : CalculateAge(geburt.AsDateTime(), Date())));
        IZuzOV* facade = dmPatient ? dmPatient->Facade() : nullptr;
        const std::string notfall = facade ? facade->GetPKNotfall(db) : "";
        // The test for an empty answer keeps a patient without a key from matching a missing
        // emergency key.
        bNotfall = !notfall.empty() && notfall == VarToStr(ePK->vWert);
        // Without a patient row the owned records are skipped, since LeseEigene would otherwise
        // insert rows referring to a patient that does not exist.
        if (gefunden)
            LeseEigene(db, t.Get());
    });
    // An exception can leave the block with the probe value or with the base read's result, so the
    // flag is restored here as well.
    if (!ok)
        bNeu = neuVorher;
    return ok;
}

void TPatient::LeseEigene(TIBDatabase* db, TIBTransaction* tr, bool bNurSchluessel)
{
    const std::string patientKey = VarToStr(ePK->vWert);
    for (const TEigenerSatz& s : EigeneSaetze()) {
        if (!s.keyLookup)
            throw Exception("Der Patient hat kein Datenmodul für seine Schlüsselprozeduren.");
        const std::string key =
            CallKeyProc(*s.keyLookup, db, tr, "VCPATSUR_", patientKey, s.output);
        // The lookup procedure answers "*" when the patient has no such row; any other answer is
        // the row's key.
        if (key != "*") {
            s.record->ePK->vWert = Variant(key);
            if (bNurSchluessel) {
                // With its key known the record counts as stored, and its values in memory wait
                // for the caller's update.
                s.record->bNeu = false;
                NoteKeyDatabase(*s.record, RawFileDatabaseMark(*db));
            } else {
                ReadRow(*s.record, [&] { return s.record->ReadFromDB(db, tr); });
            }
            continue;
        }
        // A patient stored without this record gets it now.
        s.record->ePK->vWert =
            Variant(CallKeyProc(*dmPatient->ibspGetSur, db, tr, nullptr, "", "VCNEWSUR_"));
        // dmPatient was not null above, because keyLookup is set only from an existing data
        // module.
        s.record->FKName("FKPatient")->vWert = Variant(patientKey);
        if (!s.record->InsertIntoDB(db, nullptr, tr))
            throw EKindFehler(*s.record, "konnte nicht gespeichert werden.");
    }
}

bool TPatient::AfterRead(TIBDatabase*, TIBTransaction*)
{
    Variant& zuweiser = EsName("Zuweiser")->vWert;
    if (!zuweiser.IsString())
        zuweiser = Variant("");
    TStream* diagnose = EsName("Diagnose")->stmAktuell;
    if (diagnose && diagnose->Size() > 0) {
        diagnose->SetPosition(0);
        std::string bytes = diagnose->ReadBytes(diagnose->Size());
        // The text ends at the first zero byte: 'a', 'b', 0, 'c' is cut to two bytes. Without a
        // zero byte find returns npos, and min keeps the full length.
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        asDiagnose = Utf8FromCp1252(bytes);
        diagnose->SetPosition(0);
    }
    return true;
}

bool TPatient::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    if (TStream* diagnose = EsName("Diagnose")->stmAktuell) {
        // A character the 8-bit blob cannot hold stops the write, named.
        const std::string bytes = Cp1252FromUtf8Exact(asDiagnose);
        // The conversion above may throw, so it has to come before the blob is emptied. Emptying
        // first also removes the tail of a longer old text: 20 new bytes over 500 old ones leave
        // 20.
        diagnose->SetSize(0);
        diagnose->SetPosition(0);
        diagnose->WriteBuffer(bytes.data(), bytes.size());
        // Rewound so that whoever reads the stream next starts at the first byte.
        diagnose->SetPosition(0);
    }
    return true;
}
