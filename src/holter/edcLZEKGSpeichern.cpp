// Storage of a Holter examination: the event row and its five children
// through the examination base's composite operations, with the analysis
// moved into its blob before writing and back after reading.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "db/record/messages/ErrorBox.h"
#include "db/record/keys/SurrogateKeys.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/edcLZEKG.h"
#include "holter/LZEKGRohdateiLaenge.h"
#include "holter/LZEKGRohdatenHeader.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"

namespace {

AnsiString Name()
{
    return LoadStr(15187);  // "Langzeit-EKG"
}

// A raw file cut short (a copy that broke off, a full disk) is named with
// what is missing; the examination opens with the signal that is there.
// The signal size the analysis stored is exact; without it the recording's
// period gives the size, its end kept to the second: up to a second less
// is not called missing.
void FehlendeRohdatenMelden(TLangzeitEKG& l)
{
    const TEigenschaft& inhalt = *l.bdSignal->EsName("Inhalt");
    if (l.bNurBefund || !inhalt.bRawFile || !inhalt.stmAktuell)
        return;
    const int kanaele = l.GetnKanalAnzahl(), bytesProPunkt = l.GetnBytesProPunkt();
    const int64_t bytesProSekunde = int64_t(l.GetnAbtastRate()) * kanaele * bytesProPunkt;
    const int64_t vorhanden = inhalt.stmAktuell->Size();
    int64_t erwartet = l.lzahHeader.nDatenGroesse;
    if (erwartet <= 0) {
        const int64_t datenOffset = l.lzrhHeader.nDatenOffset > 0
                                        ? l.lzrhHeader.nDatenOffset
                                        : int64_t(kLZEKGRohdatenHeaderLaenge);
        const double sekunden =
            (l.GetdtUntersuchungsEnde().Val() - l.GetdtUntersuchungsBeginn().Val()) * 86400.0;
        erwartet = RohdatenGroesseAusDauer(datenOffset, sekunden, l.GetnAbtastRate(), kanaele,
                                           bytesProPunkt);
        if (vorhanden + bytesProSekunde >= erwartet)
            return;
    }
    const std::string text =
        FehlendeRohdatenText(inhalt.asFileName, erwartet, vorhanden, bytesProSekunde);
    if (!text.empty())
        ShowErrorBox(text);
}

// The row of the examination's patient, for the findings text of a record
// loaded without one.
void PatientLesen(TLangzeitEKG& l, TIBDatabase* db, TIBTransaction* tr)
{
    l.patGelesen.reset();
    const std::string key = VarToStr(l.FKName("FKPatient")->vWert);
    if (l.patLZEKGAkt || key.empty())
        return;
    TdmPat* dm = l.dmUntersuchung;
    auto p = std::make_unique<TPatient>(dm ? dm->awTyp : awKeine, dm, false);
    p->ePK->vWert = Variant(key);
    // The row alone: the patient's own records are not needed here.
    if (p->TDBObject::ReadFromDB(db, tr) && !p->bNeu)
        l.patGelesen = std::move(p);
}

}  // namespace

void TLangzeitEKG::BeforeWriteNeu(TIBDatabase*, TIBTransaction*)
{
    RohdatenHeaderSchreiben();
    AnalyseDatenVonListeInBlob();
}

bool TLangzeitEKG::AfterReadNeu(TIBDatabase*, TIBTransaction*)
{
    bool ok = !bNurBefund;
    if (!bNurBefund)
        ok = RohdatenHeaderLesen() && PacerSpikesLesen();
    const bool analyse = AnalyseDatenVonBlobInListe();
    bAfterReadNeu = ok && analyse && !bNurBefund;
    return bAfterReadNeu;
}

AnsiString TLangzeitEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                         TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.vorSchreiben = [&] { BeforeWriteNeu(db, tr); };
    p.nNachVorSchreiben = 15;
    p.nNachSchluesseln = 18;
    p.nNachEigenemStart = 20;
    p.nNachZeile = {15, 25, 35, 60, 70, 90};
    // The raw file gets its final name once its rows are in, before they are
    // committed, so that a reader finds it as soon as they are; it keeps its
    // unfinished name too until the commit (UnfinishedRawFile.h).
    p.nachZeilen = [this](TIBTransaction* t) { RohdateiBenennen(*t); };
    p.nNachEigenemCommit = 95;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TLangzeitEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TLangzeitEKG::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    p.vorSchreiben = [&] { BeforeWriteNeu(db, tr); };
    p.nMitDB = 0;
    p.schritte = {{nullptr, 25},        {lzekgParAufn.get()}, {nullptr, 35},
                  {lzekgParAusw.get()}, {nullptr, 55},        {bdAnalyse.get()},
                  {nullptr, 75},        {lzekgHES.get()},     {nullptr, 95}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TLangzeitEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetLZEKGSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 6;
    p.nNachEreignis = 15;
    // An examination stored without analysis row gets one. Its own key
    // comes from the insert trigger, which also files the sub-event row
    // that the key procedure finds on the next read.
    p.anlegen = [this](TDBObject& child, TIBDatabase* d, TIBTransaction* t) {
        if (&child != bdAnalyse.get())
            return false;
        if (!dmUntersuchung)
            throw std::runtime_error(
                "Die Untersuchung hat kein Datenmodul für ihre Schlüsselprozeduren.");
        const std::vector<std::string> keys =
            DrawSurrogateKeys(*dmUntersuchung->ibspGetSurMul, d, t, 2);
        TBlobDaten& a = *bdAnalyse;
        a.ePK->vWert = Variant("NEWSUR");
        a.FKName("FKUEreignis")->vWert = Variant(keys[1]);
        a.FKName("FKPatient")->vWert = FKName("FKPatient")->vWert;
        a.FKName("FKPatEreignis")->vWert = ePK->vWert;
        a.EsName("Ereignis")->vWert = Variant("ULZEKGANAL");
        a.bNeu = true;
        if (!a.InsertIntoDB(d, nullptr, t))
            throw std::runtime_error("Die Analysedaten konnten nicht angelegt werden.");
        return true;
    };
    p.schritte = {{lzekgParAufn.get(), "VCLZEKGPARAUFNSUR_", false, 35, 45, false},
                  {bdSignal.get(), "VCLZEKGDATSUR_", true, 60, kKeinSchritt, true},
                  {bdAnalyse.get(), "VCLZEKGANALSUR_", true, 80, kKeinSchritt, false},
                  {lzekgParAusw.get(), "VCLZEKGPARAUSWSUR_", false, 90, 90, false},
                  {lzekgHES.get(), "VCLZEKGHESSUR_", true, 90, kKeinSchritt, false}};
    // A raw file that is missing or cannot be opened fails the read: the
    // examination would come back without its signal.
    p.umLesen = [this](TDBObject& child, const std::function<void()>& read) {
        read();
        if (&child != bdSignal.get())
            return;
        const TEigenschaft& inhalt = *bdSignal->EsName("Inhalt");
        if (inhalt.bRawFile && (!RegularFileExists(inhalt.asFileName) || !inhalt.stmAktuell ||
                                inhalt.stmAktuell->Size() == 0))
            throw std::runtime_error(Format(LoadStr(15315).c_str(), inhalt.asFileName));
    };
    p.nachErfolg = [&] {
        PatientLesen(*this, db, tr);
        AfterReadNeu(db, tr);
        FehlendeRohdatenMelden(*this);
    };
    return CompositeRead(db, tr, Name(), p);
}

bool TLangzeitEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr, lDBObjects);
}

bool TLangzeitEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TLangzeitEKG::DeleteFromDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr)
{
    const AnsiString action = LoadStr(15135);
    DBProgress(action, Name(), "", 30);
    const bool ok = TUntersuchung::DeleteFromDB(db, dataset, tr);
    DBProgress(action, Name(), "", 100);
    return ok;
}
