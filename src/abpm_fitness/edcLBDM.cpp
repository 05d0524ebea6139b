// The blood-pressure examination: construction, storing and reading with
// its children, the copy between members and the evaluation record, and
// the setters that recompute.

#include "abpm_fitness/edcLBDM.h"

#include <cmath>

#include "abpm_fitness/Eigenschaftswerte.h"
#include "abpm_fitness/LBDMAuswSpalten.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "records/UntersuchungsArt.h"
#include "records/edcblob.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextLBDM);
}

// A NULL column reads as the zero of its type.
void Lese(const Variant& v, int32_t& member)
{
    member = AlsInt(v);
}
// VariablenFuellen picks the overload by the type of the member. A column table entry with a
// member of another type needs its own overload here, or the visit does not compile.
void Lese(const Variant& v, double& member)
{
    member = AlsDouble(v);
}
void Lese(const Variant& v, TDateTime& member)
{
    member = AlsDatum(v);
}

}  // namespace

TLangzeitBlutdruckMessung::TLangzeitBlutdruckMessung(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      Messwerte(kLBDMMaxMesswerte),
      anSysTag(kLBDMMaxMesswerte),
      anDiasTag(kLBDMMaxMesswerte),
      anPulsTag(kLBDMMaxMesswerte),
      anSysNacht(kLBDMMaxMesswerte),
      anDiasNacht(kLBDMMaxMesswerte),
      anPulsNacht(kLBDMMaxMesswerte),
      adSys(kLBDMMaxMesswerte),
      adDias(kLBDMMaxMesswerte),
      adPuls(kLBDMMaxMesswerte),
      lbdmParAufn(std::make_unique<TLBDMParAufn>()),
      lbdmParAusw(std::make_unique<TLBDMParAusw>()),
      bdMessdaten(std::make_unique<TBlobDaten>())
{
    // The vectors already have their full length at this point, so their size does not tell how
    // many entries are valid; for Messwerte that is AnzahlRoh.
    EsName("Ereignis")->vWert = Variant("ULBDM");
    AddChild(lbdmParAufn.get(), "ULBDMPARAUFN");
    lbdmParAufn->lbdmMessung = this;
    AddChild(lbdmParAusw.get(), "ULBDMPARAUSW");
    lbdmParAusw->lbdmMessung = this;
    AddChild(bdMessdaten.get(), "ULBDMDAT");
    // A virtual call from a constructor runs this class's version, even when a derived class
    // overrides it.
    ArraysLoeschen(true, true, true);
}

TLangzeitBlutdruckMessung::~TLangzeitBlutdruckMessung()
{
    // Releases the children in declaration order, before the base part is destroyed.
    lbdmParAufn.reset();
    lbdmParAusw.reset();
    bdMessdaten.reset();
}

bool TLangzeitBlutdruckMessung::SchreibenVorbereiten(TIBDatabase* db, TIBTransaction* tr)
{
    // The lambda drops the result of BeforeWriteNeu, so an override must raise an exception to
    // stop the store; returning false has no effect.
    if (ShownErrors([&] { BeforeWriteNeu(db, tr); }))
        return true;
    // After a failure the progress goes to 0 and straight on to 100, so the display is not left
    // open for a store that does not take place.
    DBProgress(LoadStr(15137), Name(), "", 0);
    DBProgress(LoadStr(15137), Name(), "", 100);
    return false;
}

AnsiString TLangzeitBlutdruckMessung::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                                      TIBTransaction* tr)
{
    // Runs before any row is written, because it brings the blob and the evaluation record up to
    // the state of the members. With a null db it is skipped and CompositeInsert is called
    // directly.
    if (db && !SchreibenVorbereiten(db, tr))
        return "";
    TUEinfuegePlan p;
    p.nErster = 0;
    p.nMitDB = 15;
    p.nNachSchluesseln = 18;
    p.nNachEigenemStart = 20;
    p.nNachZeile = {25, 35, 55, 75};
    p.nNachEigenemCommit = 95;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TLangzeitBlutdruckMessung::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets,
                                             TIBTransaction* tr)
{
    // An empty key is the failure result, including the one from a failed preparation.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TLangzeitBlutdruckMessung::UpdateInDB(TIBDatabase* db, TDataSetList* datasets,
                                           TIBTransaction* tr)
{
    if (db && !SchreibenVorbereiten(db, tr))
        return false;
    TUAenderPlan p;
    p.nErster = 0;
    p.nMitDB = 0;
    // The recording conditions have no entry, so changes to lbdmParAufn are not written by this
    // plan.
    p.schritte = {{nullptr, 45},
                  {lbdmParAusw.get(), kKeinSchritt},
                  {nullptr, 75},
                  {bdMessdaten.get(), kKeinSchritt},
                  {nullptr, 95}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TLangzeitBlutdruckMessung::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetLBDMSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 5;
    p.nNachEreignis = 15;
    p.schritte = {{lbdmParAufn.get(), "VCLBDMPARAUFNSUR_", false, 35, 55, false},
                  {bdMessdaten.get(), "VCLBDMDATSUR_", true, 65, kKeinSchritt, true},
                  {lbdmParAusw.get(), "VCLBDMPARAUSWSUR_", false, 80, 80, false}};
    // The derived data is rebuilt only after a successful read, and an error while rebuilding
    // makes the whole read fail. The result of AfterReadNeu itself is not looked at.
    return CompositeRead(db, tr, Name(), p) && ShownErrors([&] { AfterReadNeu(db, tr); });
}

bool TLangzeitBlutdruckMessung::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets,
                                             TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TLangzeitBlutdruckMessung::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr,
                                         {lbdmParAufn.get(), lbdmParAusw.get(), bdMessdaten.get()});
}

bool TLangzeitBlutdruckMessung::AfterReadNeu(TIBDatabase*, TIBTransaction*)
{
    // The order matters. The blob comes first because VariablenFuellen determines the first and
    // last time from the measurements. The members it loads, limits among them, must be in place
    // before the split and the histograms. The statistics are not recomputed here: the stored
    // figures are taken over.
    MessdatenVomBlobInsArray();
    VariablenFuellen();
    MessdatenInTagNachtSplitten();
    HistogrammErzeugen();
    return true;
}

bool TLangzeitBlutdruckMessung::BeforeWriteNeu(TIBDatabase*, TIBTransaction*)
{
    // Both steps are needed: one carries the measurements into the blob, the other the figures
    // into the evaluation record. Without them a store would write what the last read or write
    // left there.
    MessDatenVomArrayInBlob();
    VariablenLesen();
    return true;
}

void TLangzeitBlutdruckMessung::VariablenLesen()
{
    // The reading is of the members: each column tied to a member gets its value. The table holds
    // member pointers of several types, so std::visit supplies the right one.
    for (const TLBDMAuswSpalte& s : LBDMAuswSpalten()) {
        // A column without a member keeps the value the record already has.
        if (std::holds_alternative<std::monostate>(s.mitglied))
            continue;
        Variant& wert = lbdmParAusw->EsName(s.name)->vWert;
        std::visit(
            [&](auto member) {
                // The visitor is compiled for every alternative, and std::monostate cannot be
                // applied to this, so that branch has to vanish at compile time.
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    wert = Variant(this->*member);
            },
            s.mitglied);
    }
}

void TLangzeitBlutdruckMessung::VariablenFuellen()
{
    // Taken from the measurements; the loop then leaves out columns without bZurueck, so a stored
    // value does not replace what was measured.
    AnfangUndEndeBestimmen();
    for (const TLBDMAuswSpalte& s : LBDMAuswSpalten()) {
        if (!s.bZurueck)
            continue;
        const Variant& wert = lbdmParAusw->EsName(s.name)->vWert;
        // Columns without a member are not filtered out beforehand as in VariablenLesen; for them
        // the visitor does nothing.
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    Lese(wert, this->*member);
            },
            s.mitglied);
    }
}

void TLangzeitBlutdruckMessung::SetGrenzwert(int32_t& limit, int value)
{
    // An unchanged value costs no recomputation, but it also means that setting the same limit
    // again cannot be used to force one.
    if (limit == value)
        return;
    // Assigned before the three steps so that they work with the new limit. Only members change
    // here; VariablenLesen carries them into the evaluation record at the next store.
    limit = value;
    MessdatenInTagNachtSplitten();
    HistogrammErzeugen();
    StatistikErzeugen();
}

void TLangzeitBlutdruckMessung::SetPhasenStart(TDateTime& start, TDateTime value)
{
    if (start == value)
        return;
    // The new start must be in place before the split, which decides by it whether a measurement
    // belongs to day or night; statistics and histograms then follow from the new division.
    start = value;
    MessdatenInTagNachtSplitten();
    StatistikErzeugen();
    HistogrammErzeugen();
}

void TLangzeitBlutdruckMessung::SetnSysGwTag(int value)
{
    // The nine limit setters differ only in the member they pass by reference. Assigning such a
    // member directly would leave counts, percentages and histograms at the old limit.
    SetGrenzwert(SysGwTag, value);
}
void TLangzeitBlutdruckMessung::SetnSysGwNacht(int value)
{
    SetGrenzwert(SysGwNacht, value);
}
void TLangzeitBlutdruckMessung::SetnSysGwGesamt(int value)
{
    SetGrenzwert(SysGwGesamt, value);
}
void TLangzeitBlutdruckMessung::SetnDiasGwTag(int value)
{
    SetGrenzwert(DiasGwTag, value);
}
void TLangzeitBlutdruckMessung::SetnDiasGwNacht(int value)
{
    SetGrenzwert(DiasGwNacht, value);
}
void TLangzeitBlutdruckMessung::SetnDiasGwGesamt(int value)
{
    SetGrenzwert(DiasGwGesamt, value);
}
void TLangzeitBlutdruckMessung::SetnPulsGwTag(int value)
{
    SetGrenzwert(PulsGwTag, value);
}
void TLangzeitBlutdruckMessung::SetnPulsGwNacht(int value)
{
    SetGrenzwert(PulsGwNacht, value);
}
void TLangzeitBlutdruckMessung::SetnPulsGwGesamt(int value)
{
    SetGrenzwert(PulsGwGesamt, value);
}

void TLangzeitBlutdruckMessung::SetdtEdTagPhaseStart(TDateTime value)
{
    // Both phase setters go through SetPhasenStart, since moving either start can shift
    // measurements between day and night.
    SetPhasenStart(dtEdTagPhaseStart, value);
}

void TLangzeitBlutdruckMessung::SetdtEdNachtPhaseStart(TDateTime value)
{
    SetPhasenStart(dtEdNachtPhaseStart, value);
}

double TLangzeitBlutdruckMessung::Runde(double x, int n)
{
    const double f = std::pow(10.0, n);
    // Adding 0.5 before floor moves halves towards plus infinity, also below zero: with n = 0, 2.5
    // gives 3 and -2.5 gives -2. With n = 1, 2.34 becomes 23.4, then 23 and finally 2.3.
    return std::floor(x * f + 0.5) / f;
}
