/*
 * Extends the resting ECG to six children: the three inherited ones under new event codes and
 * three further blobs. Insert and read run through plans for the Composite functions, while the
 * update drives its own transaction around the base class's update. The two EKG_ methods work on
 * the caller's sample buffers alone and use neither the record nor the database. They turn
 * exceptions derived from std::exception into an error box and a false result.
 */
#include "records/edcRuheEKGNK.h"

#include "db/record/messages/ErrorBox.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "records/EKGResample.h"
#include "records/UntersuchungsArt.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextRuheEKGNK);
}

// A child that failed has shown its own error box.
struct KindFehlgeschlagen {};

// Turns a child's false into an exception, so the first failure skips the remaining steps and ends
// in one rollback. KindFehlgeschlagen is not derived from std::exception; it therefore misses the
// handler that shows a box, and the user does not get a second one.
void Pruefe(bool ok)
{
    if (!ok)
        throw KindFehlgeschlagen{};
}

}  // namespace

TRuheEKGNK::TRuheEKGNK(const AnsiString& patientKey, TdmPat* dm)
    : TRuheEKG(patientKey, dm),
      bdXML(std::make_unique<TBlobDaten>()),
      bdVerm(std::make_unique<TBlobDaten>()),
      bdBefund(std::make_unique<TBlobDaten>())
{
    // The base constructor has already set the resting ECG's codes and registered its three
    // children, so their codes are overwritten here and AddChild is called for the new blobs only.
    EsName("Ereignis")->vWert = Variant("UREKGNK");
    uparAufn->EsName("Ereignis")->vWert = Variant("UREKGNKPARAUFN");
    uparAusw->EsName("Ereignis")->vWert = Variant("UREKGNKPARAUSW");
    bdSignal->EsName("Ereignis")->vWert = Variant("UREKGNKSIGN");
    AddChild(bdXML.get(), "UREKGNKXML");
    AddChild(bdVerm.get(), "UREKGNKVERM");
    AddChild(bdBefund.get(), "UREKGNKBEF");
}

TRuheEKGNK::~TRuheEKGNK()
{
    // These three go first; the base destructor then frees the inherited children.
    bdXML.reset();
    bdVerm.reset();
    bdBefund.reset();
}

AnsiString TRuheEKGNK::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nNachEigenemStart = 7;
    // Seven marks: the event row, the three inherited children and the three blobs added here.
    p.nNachZeile = {15, 35, 45, 55, 75, 85, 95};
    p.nNachEigenemCommit = 95;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TRuheEKGNK::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TRuheEKGNK::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetUREKGNKSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 5;
    p.nNachEreignis = 15;
    // The list repeats the inherited children because this plan replaces the base class's plan and
    // does not add to it.
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 25, 55, false},
                  {bdSignal.get(), "VCSIGNALSUR_", true, 45, kKeinSchritt, true},
                  {bdXML.get(), "VCNKXMLSUR_", true, 65, kKeinSchritt, true},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 75, 75, false},
                  {bdVerm.get(), "VCNKVERMSUR_", false, 85, 85, false},
                  {bdBefund.get(), "VCNKBEFUNDSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TRuheEKGNK::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    const AnsiString action = LoadStr(15137);
    const AnsiString name = ArtName(kTextRuheEKG);
    bool ok = false;
    if (db) {
        TRecordTransaction t(*this, db, tr);
        DBProgress(action, name, "", 0);
        try {
            t.Start();
            DBProgress(action, name, "", 45);
            // The qualified name calls the base version directly; a virtual call would come back
            // here without end. Passing t.Get() puts the base update and the two child updates
            // below into the same transaction, so a failure in the last one also reaches the
            // rollback for the earlier ones.
            Pruefe(TRuheEKG::UpdateInDB(db, datasets, t.Get()));
            Pruefe(uparAufn->UpdateInDB(db, nullptr, t.Get()));
            DBProgress(action, name, "", 70);
            Pruefe(uparAusw->UpdateInDB(db, nullptr, t.Get()));
            DBProgress(action, name, "", 95);
            t.Commit();
            // Cleared only after the commit, so a failed update leaves the flag as this method
            // found it.
            bNeu = false;
            ok = true;
        } catch (const KindFehlgeschlagen&) {
            t.Rollback();
        } catch (const std::exception& e) {
            t.Rollback();
            ShowErrorBox(e);
        }
    }
    // Reached with a null db and after a rollback too, so the progress ends at 100 while the
    // answer is false.
    DBProgress(action, name, "", 100);
    return ok;
}

bool TRuheEKGNK::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    const AnsiString action = LoadStr(15135);
    DBProgress(action, Name(), "", 30);
    // The base method reports under its own file's Name(), the resting ECG's; the marks around it
    // use this type's name.
    const bool ok = TRuheEKG::DeleteFromDB(db, datasets, tr);
    DBProgress(action, Name(), "", 100);
    return ok;
}

bool TRuheEKGNK::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr,
                                         {uparAufn.get(), uparAusw.get(), bdSignal.get(),
                                          bdXML.get(), bdVerm.get(), bdBefund.get()});
}

void TRuheEKGNK::FuelleBefund(const AnsiString& Befund, const AnsiString& Kommentar,
                              const AnsiString& Medikation, const AnsiString& Diagnose)
{
    TRuheEKG::FuelleBefund(Befund, Kommentar, Medikation, Diagnose);
}

bool TRuheEKGNK::EKG_Rescale(short* samples, int count, double num, double den, int sourceRes,
                             int targetRes, int sourceOffset, int targetOffset)
{
    // sourceRes and den are divisors, and a zero num or targetRes would wipe out the signal. For
    // example, sample 300 with sourceRes 100, sourceOffset 1, num 10, den 5, targetOffset 0 and
    // targetRes 200 gives 200 * ((3 - 1) * 10 / 5) = 800.
    if (!samples || sourceRes == 0 || targetRes == 0 || num == 0 || den == 0)
        return false;
    try {
        RescaleEKG(samples, count, num, den, sourceRes, targetRes, sourceOffset, targetOffset);
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

bool TRuheEKGNK::EKG_Resample(short* dest, int& destCount, int destRate, short* source,
                              int sourceCount, int channels, int sourceRate)
{
    if (!dest || !source)
        return false;
    try {
        // destCount goes in as the room available and is assigned only when the call returns.
        // After an exception the assignment has not happened, so callers must check the result
        // before using it as a length.
        destCount =
            ResampleEKG(dest, destCount, destRate, source, sourceCount, channels, sourceRate);
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}
