/*
 * Stores and reads a stress ECG as an event row with seven child records, by handing plans to the
 * inherited composite routines. The event code carries the two flags: the setters rebuild it from
 * both, and AfterRead recovers the flags from it. An insert first looks for spirometry in the load
 * profile, so that the code is settled before the row is written.
 */
#include "records/edcBelastungsEKG.h"

#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "records/UntersuchungsArt.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextBelastungsEKG);
}

// Only the code is converted to upper case, so the part looked for must be given in capitals:
// "ubekg_spiro" contains "SPIRO", but a search for "spiro" would find nothing.
bool Enthaelt(const Variant& code, const char* teil)
{
    return UpperCase(VarToStr(code)).find(teil) != std::string::npos;
}

}  // namespace

TBelastungsEKG::TBelastungsEKG(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>()),
      bdIKGSignal(std::make_unique<TBlobDaten>()),
      utrTrend(std::make_unique<TUTrDat>()),
      ulpLastProfil(std::make_unique<TULastProfil>()),
      bdVerm(std::make_unique<TBlobDaten>())
{
    // The same code SchreibeEreignis gives while both flags are false.
    EsName("Ereignis")->vWert = Variant("UBEKG");
    AddChild(uparAufn.get(), "UBEKGPARAUFN");
    AddChild(uparAusw.get(), "UBEKGPARAUSW");
    AddChild(bdSignal.get(), "UBEKGSIGN");
    AddChild(bdIKGSignal.get(), "UBIKGSIGN");
    AddChild(utrTrend.get(), "UBEKGTREND");
    AddChild(ulpLastProfil.get(), "UBEKGLPROF");
    AddChild(bdVerm.get(), "UBEKGVERM");
}

TBelastungsEKG::~TBelastungsEKG()
{
    // Released in the order of declaration; the language alone would destroy the members in
    // reverse.
    uparAufn.reset();
    uparAusw.reset();
    bdSignal.reset();
    bdIKGSignal.reset();
    utrTrend.reset();
    ulpLastProfil.reset();
    bdVerm.reset();
}

void TBelastungsEKG::SchreibeEreignis()
{
    // Built anew each time, so setting a flag twice adds no second suffix and clearing it removes
    // the suffix. Both flags give "UBEKG_SPIRO_LAKTAT", lactate alone "UBEKG_LAKTAT".
    AnsiString code = "UBEKG";
    if (bErgospirometrie)
        code += "_SPIRO";
    if (bLaktatUntersuchung)
        code += "_LAKTAT";
    EsName("Ereignis")->vWert = Variant(code);
}

void TBelastungsEKG::SetbErgospirometrie(bool value)
{
    bErgospirometrie = value;
    SchreibeEreignis();
}

void TBelastungsEKG::SetbLaktatUntersuchung(bool value)
{
    bLaktatUntersuchung = value;
    SchreibeEreignis();
}

AnsiString TBelastungsEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                           TIBTransaction* tr)
{
    DBProgress(LoadStr(15137), Name(), "", 0);
    // This must come before CompositeInsert because the setter changes the event code. It only
    // ever switches the flag on: a profile without "SPIRO" leaves a flag set by the caller as it
    // is.
    if (ulpLastProfil && Enthaelt(ulpLastProfil->EsName("Belastungsform")->vWert, "SPIRO"))
        SetbErgospirometrie(true);
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nVorEreignis = 10;
    p.nNachZeile = {25, 35, 45, 55, 65, 75, 85, 95};
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TBelastungsEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TBelastungsEKG::AfterRead(TIBDatabase*, TIBTransaction*)
{
    const Variant& code = EsName("Ereignis")->vWert;
    // The members are set directly, since the setters would rewrite the code: a stored
    // "ubekg_spiro" would become "UBEKG_SPIRO".
    if (Enthaelt(code, "SPIRO"))
        bErgospirometrie = true;
    if (Enthaelt(code, "LAKTAT"))
        bLaktatUntersuchung = true;
    return true;
}

bool TBelastungsEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetUBEKGSur : nullptr;
    p.nErster = 0;
    p.nNachStart = 5;
    p.nVorEreignis = 10;
    p.nNachEreignis = 25;
    // The order of this list differs from that of AddChild: the findings come last here but were
    // attached second.
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 35, 55, false},
                  {bdSignal.get(), "VCEKGSIGNALSUR_", true, 45, kKeinSchritt, false},
                  {bdIKGSignal.get(), "VCIKGSIGNALSUR_", true, 55, kKeinSchritt, false},
                  {utrTrend.get(), "VCTRENDSUR_", true, 65, kKeinSchritt, false},
                  {ulpLastProfil.get(), "VCLASTPROFILSUR_", true, 75, kKeinSchritt, false},
                  {bdVerm.get(), "VCVERMSUR_", true, 85, kKeinSchritt, false},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TBelastungsEKG::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    // Steps and records alternate: 15 and the findings, 55 and the trend, 95 and the VERM blob.
    // The signals, the recording data and the load profile are not listed, so this plan does not
    // update them.
    p.schritte = {{nullptr, 15}, {uparAusw.get(), kKeinSchritt},
                  {nullptr, 55}, {utrTrend.get(), kKeinSchritt},
                  {nullptr, 95}, {bdVerm.get(), kKeinSchritt}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TBelastungsEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TBelastungsEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    // The children are named one by one, so a new child has to be added here as well as in the
    // constructor.
    return CompositeChangeCreateUserDate(
        db, tr,
        {uparAufn.get(), uparAusw.get(), bdSignal.get(), bdIKGSignal.get(), utrTrend.get(),
         bdVerm.get(), ulpLastProfil.get()});
}
