/*
 * Keeps a PDF examination as an event row with three child records, and runs the inherited
 * composite routines with plans that give the step numbers, the children and the hooks. The read
 * hook notes whether the document arrived; AfterRead2, run through nachFreigabe, then makes a
 * temporary copy of it. The name of that copy is shared state: a new read and the destructor both
 * delete the file it names.
 */
#include "records/edcArchivUntersuchung.h"

#include "db/datamodule/eddmPatient.h"
#include "platform/sys/Files.h"
#include "records/UntersuchungsArt.h"

namespace {

constexpr const char* kCode = "UARCHIV";

AnsiString Name()
{
    return ArtName(kTextArchivUntersuchung);
}

// Sets the document's read-only flag again when its read ends, however.
class TWiederSchreibgeschuetzt {
public:
    explicit TWiederSchreibgeschuetzt(TEigenschaft& inhalt) : inhalt_(inhalt) {}
    ~TWiederSchreibgeschuetzt() { inhalt_.SetbReadOnly(true); }
    TWiederSchreibgeschuetzt(const TWiederSchreibgeschuetzt&) = delete;
    TWiederSchreibgeschuetzt& operator=(const TWiederSchreibgeschuetzt&) = delete;

private:
    TEigenschaft& inhalt_;
};

}  // namespace

TArchivUntersuchung::TArchivUntersuchung(const AnsiString& patientKey, TdmPat* dm,
                                         const AnsiString& eventCode)
    : TUntersuchung(patientKey, dm),
      aparAufn(std::make_unique<TArchivParAufn>()),
      aparAusw(std::make_unique<TArchivParAusw>()),
      bdPDF(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant(eventCode.empty() ? AnsiString(kCode) : eventCode);
    AddChild(aparAufn.get(), "UARCHIVPARAUFN");
    AddChild(aparAusw.get(), "UARCHIVPARAUSW");
    AddChild(bdPDF.get(), "UARCHIVPDF");
    // The document must lie in a file, since AfterRead2 copies it by file name.
    bdPDF->EsName("Inhalt")->SetbForceFileStream(true);
}

TArchivUntersuchung::~TArchivUntersuchung()
{
    // Released here in the order of declaration. Left to the language, the children would go in
    // reverse order and only after DeleteCopy.
    aparAufn.reset();
    aparAusw.reset();
    bdPDF.reset();
    DeleteCopy();
}

void TArchivUntersuchung::DeleteCopy()
{
    // The copy may already be gone from the disk. The name is cleared either way, so a second call
    // does nothing.
    if (!asPDFDatei.empty() && FileExists(asPDFDatei))
        DeleteFile(asPDFDatei);
    asPDFDatei.clear();
}

AnsiString TArchivUntersuchung::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                                TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nErster = 0;
    p.nNachSchluesseln = 5;
    p.nVorEreignis = 15;  // also when the caller's transaction is used
    p.nNachZeile = {15, 30, 50, 90};
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TArchivUntersuchung::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // The key doubles as the result: an empty one means that the insert failed.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TArchivUntersuchung::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    // Cleared before anything can fail; otherwise AfterRead2 would take the document of an earlier
    // read for that of this one.
    bPDFGelesen_ = false;
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetArchivSur : nullptr;
    p.nErster = 0;
    p.nNachStart = 5;
    p.nVorEreignis = 10;
    p.nNachEreignis = 15;
    p.schritte = {{aparAufn.get(), "VCARCHIVPARAUFNSUR_", false, 30, 60, false},
                  {bdPDF.get(), "VCARCHIVPDFSUR_", true, 70, kKeinSchritt, false},
                  {aparAusw.get(), "VCARCHIVPARAUSWSUR_", false, 95, 95, false}};
    // The document is read into a file of its own and kept read-only.
    p.umLesen = [this](TDBObject& child, const std::function<void()>& read) {
        if (&child != bdPDF.get())
            return read();
        TEigenschaft& inhalt = *bdPDF->EsName("Inhalt");
        // Created before the flag is cleared, so that read-only is restored even when the read
        // below raises.
        const TWiederSchreibgeschuetzt again(inhalt);
        inhalt.SetbReadOnly(false);
        inhalt.SetbForceFileStream(true);
        read();
        // Reached only when the read returns normally; after an exception the mark stays false and
        // no copy is made.
        bPDFGelesen_ = true;
    };
    p.nachFreigabe = [this] { AfterRead2(); };
    return CompositeRead(db, tr, Name(), p);
}

bool TArchivUntersuchung::AfterRead2()
{
    // Runs before the mark is tested, so a read without a document also leaves asPDFDatei empty.
    DeleteCopy();
    if (!bPDFGelesen_)
        return false;
    try {
        TEigenschaft& inhalt = *bdPDF->EsName("Inhalt");
        const AnsiString copy = ChangeFileExt(inhalt.NewTempFileName("AUP"), ".PDF");
        // The copy is made from the file on disk, so bytes still buffered in the stream would be
        // missing from it.
        inhalt.stmAktuell->Flush();
        CopyFileOwnerOnly(inhalt.asFileName, copy);
        asPDFDatei = copy;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TArchivUntersuchung::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    // An entry without a record carries only a step number, and one with a record carries no step:
    // 5, recording data, 50, findings, 90.
    p.schritte = {{nullptr, 5},
                  {aparAufn.get(), kKeinSchritt},
                  {nullptr, 50},
                  {aparAusw.get(), kKeinSchritt},
                  {nullptr, 90}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TArchivUntersuchung::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TArchivUntersuchung::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    // The document's blob is included here, although UpdateInDB leaves it out.
    return CompositeChangeCreateUserDate(db, tr, {aparAufn.get(), aparAusw.get(), bdPDF.get()});
}
