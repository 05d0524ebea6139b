/*
 * Keeps a resting ECG as an event row with three child records and lets a host program fill in its
 * findings texts. The database methods pass a plan, a child list or just the display name to the
 * shared Composite functions. FuelleBefund changes the findings child in memory only; a later
 * insert or update has to store it. TRuheEKGNK builds on this class and gives the three children
 * other event codes, so they must exist once this constructor is done.
 */
#include "records/edcRuheEKG.h"

#include <utility>

#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/rtf/Rtf.h"
#include "records/UntersuchungsArt.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextRuheEKG);
}

}  // namespace

TRuheEKG::TRuheEKG(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant("UREKG");
    AddChild(uparAufn.get(), "UREKGPARAUFN");
    AddChild(uparAusw.get(), "UREKGPARAUSW");
    AddChild(bdSignal.get(), "UREKGSIGN");
}

TRuheEKG::~TRuheEKG()
{
    uparAufn.reset();
    uparAusw.reset();
    bdSignal.reset();
}

AnsiString TRuheEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nNachEigenemStart = 7;
    // One mark for the event row and one for each of the three children.
    p.nNachZeile = {15, 35, 55, 75};
    p.nNachEigenemCommit = 95;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TRuheEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TRuheEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetUREKGSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 5;
    p.nNachEreignis = 15;
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 35, 55, false},
                  {bdSignal.get(), "VCSIGNALSUR_", true, 65, kKeinSchritt, true},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TRuheEKG::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nMitDB = 0;
    // Listing this makes the event row one of the updated records; the marks 45, 70 and 95 stand
    // around the two groups of updates.
    p.schritte = {{nullptr, 45}, {this, kKeinSchritt},           {uparAufn.get(), kKeinSchritt},
                  {nullptr, 70}, {uparAusw.get(), kKeinSchritt}, {nullptr, 95}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TRuheEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TRuheEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr, {uparAufn.get(), uparAusw.get(), bdSignal.get()});
}

void TRuheEKG::FuelleBefund(const AnsiString& Befund, const AnsiString& Kommentar,
                            const AnsiString& Medikation, const AnsiString& Diagnose)
{
    try {
        // The check comes before any stream is touched, so confirmed findings keep all four texts.
        if (uparAusw->EsName("Befundet")->vWert.AsBool())
            return;
        // The order decides what a failure leaves behind: if Diagnose throws, Befund and
        // Medikation are already replaced and Kommentar still has its old text.
        const std::pair<const char*, const AnsiString*> texte[] = {{"Befund", &Befund},
                                                                   {"Medikation", &Medikation},
                                                                   {"Diagnose", &Diagnose},
                                                                   {"Kommentar", &Kommentar}};
        for (const auto& [name, text] : texte) {
            TStream* s = uparAusw->EsName(name)->stmAktuell;
            // An empty text means "leave as is", so a caller cannot clear a blob through this
            // method.
            if (text->empty() || !s)
                continue;
            // The findings blobs hold 8-bit text, as the findings editors read
            // it: characters CP1252 lacks go in as RTF escapes, never as "?".
            const std::string bytes = FindingsTextBytes(*text);
            // Emptying first matters for shorter texts: 20 new bytes written over 500 old ones
            // would leave 480 old bytes behind.
            s->SetSize(0);
            s->SetPosition(0);
            s->WriteBuffer(bytes.data(), bytes.size());
            // Rewinds so that a reader starting at the current position gets the text from its
            // first byte.
            s->SetPosition(0);
        }
    } catch (...) {
        // A host's findings texts are a convenience: a failure leaves what was written.
    }
}
