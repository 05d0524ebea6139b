// A load profile in its editor frame: the choices among radio buttons, the
// load form, the blood-pressure and lactate plans and the free tables.

#include <algorithm>
#include <vector>

#include "db/edit/NumberFields.h"
#include "db/edit/ShownState.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/LastProfilSpalten.h"
#include "training/LastProfilBindung.h"
#include "training/edcLastprofil.h"
#include "training/edfrLP.h"

namespace {

void Check(TRadioButton* b)
{
    b->SetChecked(true);
}

// Normalises the property itself, so reading a flag can change the profile: a value that is no
// number becomes false there too.
bool Flag(TEigenschaft& e)
{
    ZahlNormalisieren(e, true, Variant(false));
    return e.vWert.AsBool();
}

// The value as a whole number when it holds a number, else 0.
int Minuten(const Variant& v)
{
    return v.IsNumeric() ? v.AsInteger() : 0;
}

// Unset counts as 0 (or false); text that is no number raises.
int Zahl(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

// Unset counts as false. Unlike Flag, this leaves the property as it is.
bool Wahr(const Variant& v)
{
    return !v.IsEmptyOrNull() && v.AsBool();
}

// Typ and LBProtokoll as after a read: 1 unless they hold a number.
int Auswahl(TEigenschaft& e)
{
    ZahlNormalisieren(e, false, Variant(int32_t(1)));
    return e.vWert.AsInteger();
}

// A choice of the editor: the controls that make it and the properties it
// sets.
struct TWahl {
    // The stored values come back only if all of these were left as shown.
    std::vector<QWidget*> kontrollen;
    // Also the keys of wahlGespeichert_.
    std::vector<const char*> namen;
};

// A choice lists each control that can alter its properties, spin fields included: csedLBDMin
// belongs to "BDIntervallLast" because its number is the stored value in the minutes case. The
// grouping is all or nothing, so one changed lactate control makes all five lactate properties
// follow the frame.
std::vector<TWahl> Wahlen(TfrLastprofil& f)
{
    return {
        {{f.rbFahrradErgo, f.rbLaufbandErgo, f.rbIPNTest}, {"Typ"}},
        {{f.cbxErgospirometrie, f.rbtnStufe, f.rbtnRampe, f.rbtnFRFrei}, {"Belastungsform"}},
        {{f.rbtnBDLLSEnde, f.rbtnKeineLBD, f.rbtnLBDMin, f.csedLBDMin, f.rbtnLBDFrei},
         {"BDIntervallLast"}},
        {{f.rbtnKeineEBD, f.rbtnEBDMin, f.csedEBDMin, f.rbtnEBDFrei}, {"BDIntervallErholung"}},
        {{f.rbtnE1Relativ, f.rbtnE1Absolut}, {"E1Typ"}},
        {{f.rbtnE2Relativ, f.rbtnE2Absolut}, {"E2Typ"}},
        {{f.rbtnBDMAuto, f.rbtnBDMManuell}, {"BDMAuto"}},
        {{f.rbtnLEndeLaktat, f.rbtnLLaktatMin, f.csedLLaktatMin, f.rbtnLKeinLaktat,
          f.rbtnErholungLaktat, f.rbtnEKeinLaktat, f.csedELaktatMin},
         {"LaktatRampeMinute", "LaktatLaststufe", "LaktatLastRampe", "LaktatErholung",
          "LaktatErholungMinute"}},
        {{f.rbLBE1Rel, f.rbLBE1Abs}, {"LBE1Typ"}},
        {{f.rbLBE2Rel, f.rbLBE2Abs}, {"LBE2Typ"}},
        {{f.rbLBBruce, f.rbLBModBruce, f.rbLBNaughton, f.rbLBEllestad, f.rbLBBalke, f.rbLBFrei},
         {"LBProtokoll"}},
    };
}

}  // namespace

// The QPointer is null if the frame was destroyed first, so either may go before the other. A
// frame that has meanwhile been bound to another profile keeps that binding.
TLastProfil::~TLastProfil()
{
    if (frLastprofil && frLastprofil->LastProfil == this)
        frLastprofil->LastProfil = nullptr;
}

// The order matters: note the stored values, let the base fill the linked fields, set the choices
// and tables, and note last what the controls show. EditFelderLesen compares against that final
// state.
void TLastProfil::EditFelderFuellen()
{
    TfrLastprofil* f = frLastprofil;
    if (!f)
        return;
    wahlGespeichert_.clear();
    // Has to come before Auswahl and Flag, which normalise the properties in place. A null "Typ"
    // is shown as 1, yet is noted as null here and returns as null if the choice is left alone.
    for (const TWahl& wahl : Wahlen(*f))
        for (const char* name : wahl.namen)
            wahlGespeichert_[name] = EsName(name)->vWert;
    TDBObject::EditFelderFuellen();
    // Numbers other than 2 and 3 show as the bicycle ergometer.
    switch (Auswahl(*EsName("Typ"))) {
    case 2: Check(f->rbLaufbandErgo); break;
    case 3: Check(f->rbIPNTest); break;
    default: Check(f->rbFahrradErgo); break;
    }

    Variant& form = eBelastungsform_->vWert;
    const AnsiString bf = VarToStr(form);
    const bool spiro = bf == BFRAMPE_SPIRO || bf == BFSTUFE_SPIRO;
    // The free form has no "_SPIRO" variant, so the box is cleared and locked.
    if (bf == BFFREI) {
        Check(f->rbtnFRFrei);
        f->cbxErgospirometrie->SetChecked(false);
        f->cbxErgospirometrie->setEnabled(false);
    } else {
        const bool rampe = bf == BFRAMPE || bf == BFRAMPE_SPIRO;
        // An unknown form becomes the step form in the profile. The original text was noted above
        // and comes back if the choice is not touched.
        if (!rampe && bf != BFSTUFE && !spiro)
            form = Variant(BFSTUFE);
        Check(rampe ? f->rbtnRampe : f->rbtnStufe);
        f->cbxErgospirometrie->setEnabled(true);
        f->cbxErgospirometrie->SetChecked(spiro);
        bErgospirometrie = spiro;
    }

    // -2, -1 and 0 are codes and other values are minutes: 3 checks rbtnLBDMin and shows 3, while
    // -1 checks rbtnBDLLSEnde and shows 0.
    const int bdl = Zahl(EsName("BDIntervallLast")->vWert);
    Check(bdl == -2   ? f->rbtnLBDFrei
          : bdl == -1 ? f->rbtnBDLLSEnde
          : bdl == 0  ? f->rbtnKeineLBD
                      : f->rbtnLBDMin);
    // The codes show as 0, so -2 or -1 does not appear as a number of minutes.
    f->csedLBDMin->SetValue(bdl == -2 || bdl == -1 || bdl == 0 ? 0 : bdl);
    // Here -2 and 0 are the codes.
    const int bde = Zahl(EsName("BDIntervallErholung")->vWert);
    Check(bde == -2 ? f->rbtnEBDFrei : bde == 0 ? f->rbtnKeineEBD : f->rbtnEBDMin);
    f->csedEBDMin->SetValue(bde == -2 || bde == 0 ? 0 : bde);

    // These three show an unset value as absolute or manual.
    Check(Wahr(EsName("E1Typ")->vWert) ? f->rbtnE1Relativ : f->rbtnE1Absolut);
    Check(Wahr(EsName("E2Typ")->vWert) ? f->rbtnE2Relativ : f->rbtnE2Absolut);
    Check(Wahr(EsName("BDMAuto")->vWert) ? f->rbtnBDMAuto : f->rbtnBDMManuell);

    TRadioButton* protokolle[] = {f->rbLBBruce,    f->rbLBModBruce, f->rbLBNaughton,
                                  f->rbLBEllestad, f->rbLBBalke,    f->rbLBFrei};
    // Protocol numbers start at 1, so 4 selects rbLBEllestad. The button order has to match the
    // array in EditFelderLesen.
    const int lb = Auswahl(*EsName("LBProtokoll"));
    for (int i = 0; i < 6; ++i)
        protokolle[i]->SetChecked(lb == i + 1);

    if (f->bAllgemeinAnzeigen)
        f->pcLP->SetActivePage(f->tsAllgemein);

    Check(Flag(*EsName("LaktatAuto")) ? f->rbtnLaktatAuto : f->rbtnLaktatManuell);
    const bool stufe = Flag(*EsName("LaktatLaststufe"));
    const bool rampe = Flag(*EsName("LaktatLastRampe"));
    // The load-step flag wins over the ramp flag: with both set, rbtnLEndeLaktat is checked and
    // the minutes show 0.
    if (stufe) {
        Check(f->rbtnLEndeLaktat);
        f->csedLLaktatMin->SetValue(0);
    } else if (rampe) {
        Check(f->rbtnLLaktatMin);
        f->csedLLaktatMin->SetValue(Minuten(EsName("LaktatRampeMinute")->vWert));
    } else {
        // No lactate under load also means none in recovery; the block for recovery below is then
        // skipped, whatever "LaktatErholung" holds.
        Check(f->rbtnLKeinLaktat);
        Check(f->rbtnEKeinLaktat);
    }
    const bool erholung = Flag(*EsName("LaktatErholung"));
    if (!f->rbtnLKeinLaktat->Checked()) {
        Check(erholung ? f->rbtnErholungLaktat : f->rbtnEKeinLaktat);
        f->csedELaktatMin->SetValue(erholung ? Minuten(EsName("LaktatErholungMinute")->vWert) : 0);
    }
    Check(Flag(*EsName("LBE1Typ")) ? f->rbLBE1Rel : f->rbLBE1Abs);
    Check(Flag(*EsName("LBE2Typ")) ? f->rbLBE2Rel : f->rbLBE2Abs);

    f->FRFreiLastAusStream(eFRLastFrei_->stmAktuell);
    f->FreiLBDAusStream(eBDLFrei_->stmAktuell);
    f->FreiEBDAusStream(eBDEFrei_->stmAktuell);
    f->KontrollenAnpassen();
    // Comes last because it notes the state to compare with; a control set after this would count
    // as changed by the user.
    for (const TWahl& wahl : Wahlen(*f))
        for (QWidget* control : wahl.kontrollen)
            NoteShown(*control, Variant());
}

// First writes the frame's state over the properties, then puts the noted values back for each
// choice left as shown, and finally stores the free tables.
bool TLastProfil::EditFelderLesen()
{
    TfrLastprofil* f = frLastprofil;
    // Checked before anything is written, so a field with an invalid text leaves the profile
    // untouched.
    if (!f || ToldInOneBox(LastProfilProbleme(*this)))
        return false;
    // The result is kept for the return value; the choices below are read even if it is false.
    const bool r = TDBObject::EditFelderLesen();
    Variant& typ = EsName("Typ")->vWert;
    // With no button checked, "Typ" keeps its value.
    if (f->rbFahrradErgo->Checked())
        typ = Variant(int32_t(1));
    else if (f->rbLaufbandErgo->Checked())
        typ = Variant(int32_t(2));
    else if (f->rbIPNTest->Checked())
        typ = Variant(int32_t(3));

    Variant& form = eBelastungsform_->vWert;
    bErgospirometrie = f->cbxErgospirometrie->Checked();
    // The fallbacks differ: with ergospirometry, anything but the step button alone gives the ramp
    // form, and without it, no checked button gives the step form.
    if (bErgospirometrie)
        form = Variant(f->rbtnStufe->Checked() && !f->rbtnRampe->Checked() ? BFSTUFE_SPIRO
                                                                           : BFRAMPE_SPIRO);
    else
        form = Variant(f->rbtnRampe->Checked()    ? BFRAMPE
                       : f->rbtnStufe->Checked()  ? BFSTUFE
                       : f->rbtnFRFrei->Checked() ? BFFREI
                                                  : BFSTUFE);

    const auto setInt = [this](const char* name, int v) {
        EsName(name)->vWert = Variant(int32_t(v));
    };
    const auto setBool = [this](const char* name, bool v) { EsName(name)->vWert = Variant(v); };
    // The reverse of the coding in EditFelderFuellen: 3 minutes are stored as 3 and the free list
    // as -2. Zero minutes are stored like no measurement, so they show as rbtnKeineLBD the next
    // time.
    setInt("BDIntervallLast", f->rbtnBDLLSEnde->Checked()  ? -1
                              : f->rbtnKeineLBD->Checked() ? 0
                              : f->rbtnLBDMin->Checked()   ? f->csedLBDMin->Value()
                              : f->rbtnLBDFrei->Checked()  ? -2
                                                           : 0);
    setInt("BDIntervallErholung", f->rbtnKeineEBD->Checked()  ? 0
                                  : f->rbtnEBDMin->Checked()  ? f->csedEBDMin->Value()
                                  : f->rbtnEBDFrei->Checked() ? -2
                                                              : 0);
    setBool("E1Typ", f->rbtnE1Relativ->Checked());
    setBool("E2Typ", f->rbtnE2Relativ->Checked());
    setBool("BDMAuto", f->rbtnBDMAuto->Checked());

    // Takes precedence over the minutes, so at most one of the two load flags is stored as true.
    const bool ende = f->rbtnLEndeLaktat->Checked();
    const bool minuten = !ende && f->rbtnLLaktatMin->Checked();
    // Minutes without their button are stored as 0. If the profile held 5 beside a set
    // "LaktatLaststufe", this writes 0, and the 5 returns below when none of the seven lactate
    // controls was changed.
    setInt("LaktatRampeMinute", minuten ? f->csedLLaktatMin->Value() : 0);
    setBool("LaktatLaststufe", ende);
    setBool("LaktatLastRampe", minuten);
    const bool erholung = f->rbtnErholungLaktat->Checked();
    setBool("LaktatErholung", erholung);
    setInt("LaktatErholungMinute", erholung ? f->csedELaktatMin->Value() : 0);
    setBool("LBE1Typ", f->rbLBE1Rel->Checked());
    setBool("LBE2Typ", f->rbLBE2Rel->Checked());

    const TRadioButton* protokolle[] = {f->rbLBBruce,    f->rbLBModBruce, f->rbLBNaughton,
                                        f->rbLBEllestad, f->rbLBBalke,    f->rbLBFrei};
    int lb = 0;
    // The first checked button decides; with none checked, 0 is stored.
    for (int i = 0; i < 6 && lb == 0; ++i)
        if (protokolle[i]->isChecked())
            lb = i + 1;
    setInt("LBProtokoll", lb);

    // Choices left as shown give back what was stored.
    for (const TWahl& wahl : Wahlen(*f))
        if (std::all_of(wahl.kontrollen.begin(), wahl.kontrollen.end(),
                        [](QWidget* c) { return LeftAsShown(*c).has_value(); }))
            for (const char* name : wahl.namen)
                if (const auto gespeichert = wahlGespeichert_.find(name);
                    gespeichert != wahlGespeichert_.end())
                    EsName(name)->vWert = gespeichert->second;
    // The three lists are not part of the noted choices, so they are taken from the frame on each
    // successful check.
    f->FRFreiLastInStream(eFRLastFrei_->stmAktuell);
    f->FreiLBDInStream(eBDLFrei_->stmAktuell);
    f->FreiEBDInStream(eBDEFrei_->stmAktuell);
    return r;
}
