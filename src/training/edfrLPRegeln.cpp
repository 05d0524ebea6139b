// The load-profile frame's rules: which pages and controls the choices
// allow, the treadmill protocol grids, the mirrored ergospirometry and
// warm-up, and the new-row and move rules of the free tables.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QGroupBox>
#include <QPainter>
#include <QTableWidget>

#include <cmath>
#include <optional>

#include "platform/ui/DecimalSeparator.h"
#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "controls/myspin.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/FormBau.h"
#include "training/FreiTabellen.h"
#include "training/edcLastprofil.h"
#include "training/ZahlenRaster.h"
#include "training/edfrLP.h"

namespace {

// Keeps the load-profile frame's pages, groups and input fields in step with the radio buttons and
// check boxes. KontrollenAnpassen is the full pass: it sets the fixed layout, branches into
// BelastungsformAnpassen or LaufbandAnpassen, and then applies the rules that depend on the
// result. The treadmill grids show stages held in LastProfil; LBProtokollAnzeigen writes them to
// the grid and sgLBErholungExit stores a typed recovery back. bImUpdate is the shared guard that
// stops mirrored controls from answering each other. Verdrahten connects the signals to these
// handlers, so the controls and tables must exist before it runs.
void Check(TRadioButton* b)
{
    b->SetChecked(true);
}

// Unchecks `wenn` in favour of `dann`.
void Statt(TRadioButton* wenn, TRadioButton* dann)
{
    if (wenn->Checked())
        dann->SetChecked(true);
}

// Only the vertical position changes; x stays as it is. The requested top goes through FittedTop
// first, so the final y can differ from the number passed.
void Oben(QWidget* w, int top)
{
    w->move(w->x(), FittedTop(*w, top));
}

// Writes only into an item that already exists. A cell without an item is skipped silently, so the
// grid has to be given its items beforehand.
void Zelle(QTableWidget* grid, int row, int col, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, col))
        item->setText(text);
}

QString Zahl(double v)
{
    return QString::fromStdString(FloatToText(v, DecimalSeparator()));
}

// The three texts of a stage: speed, incline, duration ("..." when negative).
void StufeZeigen(QTableWidget* grid, int row, const TLBStufe& s)
{
    Zelle(grid, row, 0, Zahl(s.Geschwindigkeit));
    // The incline is cut, not rounded, for display: 12.7 shows as 12. The stage itself keeps its
    // fraction.
    Zelle(grid, row, 1, QString::number(int64_t(std::trunc(s.Steigung))));
    Zelle(grid, row, 2, s.Dauer >= 0 ? QString::number(int64_t(std::trunc(s.Dauer))) : "...");
}

}  // namespace

// Rounds to n decimals with halves going up: Runden(1, 5.25) gives floor(52.5 + 0.5) / 10 = 5.3.
// For negative values a half also goes towards the larger number, so -5.25 becomes -5.2.
double TfrLastprofil::Runden(int n, double x)
{
    const double f = std::pow(10.0, n);
    return std::floor(x * f + 0.5) / f;
}

// Finds a child control by its object name and gives null when there is none. Freigeben accepts
// that null, but Oben and cbxErgospirometrieLBClick dereference the result, so the names passed
// there must exist in the form.
QWidget* TfrLastprofil::Kontrolle(const char* name) const
{
    return findChild<QWidget*>(name);
}

// Null entries are skipped, so results of Kontrolle can be listed directly. Only the enabled state
// changes; visibility, values and choices stay as they are.
void TfrLastprofil::Freigeben(std::initializer_list<QWidget*> controls, bool on)
{
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(on);
}

// The page's visibility is applied in KontrollenAnpassen, so the flag is stored first and the
// whole pass is run again.
void TfrLastprofil::SetbAllgemeinAnzeigen(bool show)
{
    bAllgemeinAnzeigen = show;
    KontrollenAnpassen();
}

// The three steps build on each other: the group box takes the page less 4 pixels on each side,
// the navigator sits 8 above its bottom, and the grid fills the space down to 5 above the
// navigator. For a 400 x 300 page the box is 392 x 292; a navigator 25 high goes to y 259, and a
// grid starting at y 20 becomes 376 wide and 234 high.
void TfrLastprofil::FreiBDEinpassen()
{
    gbLBDFrei->setGeometry(tsBDFrei->rect().adjusted(4, 4, -4, -4));
    dbnavFreiLBD->move(dbnavFreiLBD->x(), gbLBDFrei->height() - dbnavFreiLBD->height() - 8);
    dbgFreiLBD->resize(gbLBDFrei->width() - 16, dbnavFreiLBD->y() - dbgFreiLBD->y() - 5);
}

// Refits the free blood-pressure page when it changes size. This takes effect only while the frame
// is installed as event filter on tsBDFrei.
bool TfrLastprofil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tsBDFrei && event->type() == QEvent::Resize)
        FreiBDEinpassen();
    // The resize is passed on rather than consumed, so the page still handles it itself.
    return QWidget::eventFilter(watched, event);
}

// Brings the whole frame in line with the current choices and can be called again after any
// change. The order matters: the device branches switch pages and controls broadly, and the lines
// after them narrow the result. With none of the three device buttons checked, no branch runs and
// the device's pages stay as they were.
void TfrLastprofil::KontrollenAnpassen()
{
    // Fixed layout.
    rbtnFRFrei->setVisible(true);
    rbtnFRFrei->setEnabled(true);
    Oben(rbtnRampe, 34);
    Oben(rbtnFRFrei, 52);
    rbtnLBDFrei->setVisible(true);
    rbtnLBDFrei->setEnabled(true);
    Oben(rbtnBDLLSEnde, 47);
    Oben(rbtnLBDMin, 69);
    Oben(Kontrolle("lbLBDMin"), 69);
    Oben(csedLBDMin, 64);
    Oben(rbtnLBDFrei, 92);
    Freigeben({rbLaufbandErgo, rbIPNTest}, true);

    // No free blood-pressure times in recovery.
    rbtnEBDFrei->hide();
    // A hidden button must not remain the active choice, because the user could neither see nor
    // leave it knowingly. The choice therefore moves to rbtnKeineEBD.
    Statt(rbtnEBDFrei, rbtnKeineEBD);
    Oben(rbtnEBDMin, 72);
    Oben(Kontrolle("lbEBDMin"), 72);
    Oben(csedEBDMin, 67);
    gbEBDFrei->setEnabled(false);
    gbEBDFrei->hide();
    FreiBDEinpassen();

    const bool ipn = rbIPNTest->Checked();
    if (rbFahrradErgo->Checked()) {
        for (TTabSheet* t : {tsProfil, tsErholung, tsAlarmgrenzen, tsBlutdruckMessung})
            t->SetTabVisible(true);
        for (TTabSheet* t : {tsLBProfil, tsLBFreiBelastung, tsLBFreiErholung})
            t->SetTabVisible(false);
        gbLBAutoStop->hide();
        // Must follow the loops above: they show tsErholung for the bicycle in general, and this
        // call hides it again for the free form. It also decides on the lactate and free-load
        // pages, which the loops do not touch.
        BelastungsformAnpassen();
        Freigeben({csedE1Watt, Kontrolle("lbE1Watt")}, rbtnE1Absolut->Checked());
        Freigeben({csedE1Prozent, Kontrolle("lbE1Prozent")}, rbtnE1Relativ->Checked());
        Freigeben({csedE2Watt, Kontrolle("lbE2Watt")}, rbtnE2Absolut->Checked());
        Freigeben({csedE2Prozent, Kontrolle("lbE2Prozent")}, rbtnE2Relativ->Checked());
    } else if (rbLaufbandErgo->Checked()) {
        LaufbandAnpassen();
    } else if (ipn) {
        // This test takes none of the profile pages, so they are all hidden, tsBDFrei among them.
        // The condition on ipn further down keeps a checked rbtnLBDFrei from showing that page
        // again.
        for (TTabSheet* t :
             {tsProfil, tsErholung, tsLBProfil, tsLBFreiBelastung, tsLBFreiErholung, tsAlarmgrenzen,
              tsBlutdruckMessung, tsLaktatMessung, tsFRFreiBelastung, tsBDFrei})
            t->SetTabVisible(false);
        gbLBAutoStop->hide();
    }

    tsAllgemein->SetTabVisible(bAllgemeinAnzeigen);
    // The treadmill's recovery is typed only for the treadmill.
    sgLBErholung->setEnabled(rbLaufbandErgo->Checked());
    Freigeben({csedLBDMin, Kontrolle("lbLBDMin")}, rbtnLBDMin->Checked());
    // Runs after the branches because they may have changed the lactate choice, and because both
    // can enable csedELaktatMin as part of a larger list. This call limits that field to
    // rbtnErholungLaktat again.
    LLaktatClick();
    if (rbtnLBDFrei->Checked() && !ipn) {
        tsBDFrei->SetTabVisible(true);
        Freigeben({gbLBDFrei, dbgFreiLBD, dbnavFreiLBD}, true);
        acImportLBDFrei->setEnabled(true);
        acExportLBDFrei->setEnabled(true);
        // BelastungsformAnpassen may just have enabled the recovery controls for the bicycle, so
        // they are switched off here, after it. Only the load half of the page remains usable.
        Freigeben({gbEBDFrei, dbgFreiEBD, dbnavFreiEBD}, false);
        acImportEBDFrei->setEnabled(false);
        acExportEBDFrei->setEnabled(false);
    } else {
        tsBDFrei->SetTabVisible(false);
    }
}

// Applies the bicycle's load form. Each state is assigned from the form, on as well as off, so
// switching to another form undoes the previous one. The free form drops the starting load, the
// maximum load and the recovery and lactate pages, and opens its own table page instead.
void TfrLastprofil::BelastungsformAnpassen()
{
    const bool stufe = rbtnStufe->Checked(), rampe = rbtnRampe->Checked();
    const bool frei = rbtnFRFrei->Checked();
    Freigeben({gbAnfangslast, csedALW, Kontrolle("lbALW"), csedALM, Kontrolle("lbAFM")}, !frei);
    Freigeben({gbStufe, Kontrolle("lbHoehe"), csedStufenhoehe, Kontrolle("lbStufeWatt"),
               Kontrolle("lbDauer"), csedStufenDauer, Kontrolle("lbStufeProzent")},
              stufe);
    Freigeben({gbRampe, csedRampensteigung, Kontrolle("lbRampeWatt")}, rampe);
    Freigeben({gbMaxLast, csedMaxLast, Kontrolle("lbMaxLastWatt")}, !frei);
    tsErholung->SetTabVisible(!frei);
    tsFRFreiBelastung->SetTabVisible(frei);
    acImportFRFreiLast->setEnabled(frei);
    acExportFRFreiLast->setEnabled(frei);
    tsLaktatMessung->SetTabVisible(!frei);

    // A ramp does not offer this time for the blood pressure. A checked rbtnBDLLSEnde falls back
    // to rbtnKeineLBD, so that no disabled button stays selected.
    rbtnBDLLSEnde->setEnabled(!rampe);
    if (rampe)
        Statt(rbtnBDLLSEnde, rbtnKeineLBD);
    // rbtnLEndeLaktat belongs to the step form and rbtnLLaktatMin to the ramp; the free form has
    // neither. Changing from step to ramp with rbtnLEndeLaktat checked selects rbtnLKeinLaktat,
    // and LLaktatClick then moves the recovery choice to rbtnEKeinLaktat as well.
    rbtnLEndeLaktat->setEnabled(stufe);
    if (!stufe)
        Statt(rbtnLEndeLaktat, rbtnLKeinLaktat);
    Freigeben({rbtnLLaktatMin, csedLLaktatMin, Kontrolle("lbLLakatMin")}, rampe);
    if (!rampe)
        Statt(rbtnLLaktatMin, rbtnLKeinLaktat);

    QWidget* const erholungBD[] = {gbBDErholung, rbtnKeineEBD, rbtnEBDMin, csedEBDMin,
                                   Kontrolle("lbEBDMin")};
    QWidget* const laktat[] = {
        rbtnLKeinLaktat,           rbtnEKeinLaktat,   rbtnErholungLaktat, csedELaktatMin,
        Kontrolle("lbELaktatMin"), rbtnLaktatManuell, rbtnLaktatAuto,     cbxLBAutoStop};
    // The free form resets these choices instead of only disabling them, so none remains in force
    // unseen. Going back to another form enables the controls but does not bring back the earlier
    // choices or minutes.
    if (frei) {
        Check(rbtnKeineEBD);
        csedEBDMin->SetValue(0);
        Check(rbtnLKeinLaktat);
        Check(rbtnEKeinLaktat);
        Check(rbtnLaktatManuell);
    }
    // What the free form disables is enabled again by the other forms.
    for (QWidget* w : erholungBD)
        w->setEnabled(!frei);
    for (QWidget* w : laktat)
        w->setEnabled(!frei);
    Freigeben({rbtnEBDFrei, gbEBDFrei, dbgFreiEBD, dbnavFreiEBD}, !frei);
}

// Applies the treadmill's pages and controls. Visibility of the grids is set here as well as in
// LBProtokollAnzeigen, because that method returns early without a LastProfil or without a chosen
// protocol.
void TfrLastprofil::LaufbandAnpassen()
{
    const bool frei = rbLBFrei->Checked();
    for (TTabSheet* t : {tsProfil, tsErholung, tsFRFreiBelastung})
        t->SetTabVisible(false);
    for (TTabSheet* t : {tsLBProfil, tsAlarmgrenzen, tsBlutdruckMessung, tsLaktatMessung})
        t->SetTabVisible(true);
    tsLBFreiBelastung->SetTabVisible(frei);
    tsLBFreiErholung->SetTabVisible(frei);
    lbLBFreiBelastung->setVisible(frei);
    lbLBFreiErholung->setVisible(frei);
    sgLBBelastung->setVisible(!frei);
    sgLBErholung->setVisible(!frei);
    sbtnLBEVorgabe->setVisible(!frei);
    gbLBAutoStop->show();
    // What the free bicycle form disabled is enabled again.
    Freigeben(
        {gbBDErholung, rbtnKeineEBD, rbtnEBDMin, csedEBDMin, Kontrolle("lbEBDMin"), rbtnLKeinLaktat,
         rbtnEKeinLaktat, rbtnErholungLaktat, rbtnLaktatManuell, rbtnLaktatAuto, cbxLBAutoStop},
        true);
    // The argument true keeps a recovery the user has changed. This pass runs on mere refreshes,
    // which must not put the protocol's own values back.
    LBProtokollAnzeigen(true);
    const bool abs1 = rbLBE1Abs->Checked(), abs2 = rbLBE2Abs->Checked();
    Freigeben({fsedLBE1VAbs, Kontrolle("lbLBE1VAbs"), sedLBE1MAbs, Kontrolle("lbLBE1MAbs")}, abs1);
    // The relative fields follow the negated absolute button, so exactly one of the two sets is
    // enabled, even when neither button is checked.
    Freigeben({sedLBE1VRel, Kontrolle("lbLBE1VRel"), sedLBE1MRel, Kontrolle("lbLBE1MRel")}, !abs1);
    Freigeben({fsedLBE2VAbs, Kontrolle("lbLBE2VAbs"), sedLBE2MAbs, Kontrolle("lbLBE2MAbs")}, abs2);
    Freigeben({sedLBE2VRel, Kontrolle("lbLBE2VRel"), sedLBE2MRel, Kontrolle("lbLBE2MRel")}, !abs2);
}

// Calls the handlers directly, so the dependent controls match the current choices without waiting
// for a toggled signal, which does not come when a state stays the same.
void TfrLastprofil::KontrollenAktualisieren()
{
    TypClicked();
    E1Clicked();
    E2Clicked();
    cbxAGHFClick();
    cbxAGSystoleClick();
    cbxAGDiastoleClick();
    cbxAGSTClick();
}

// The same two rules stand in the bicycle branch of KontrollenAnpassen; a change to one has to be
// made in both.
void TfrLastprofil::E2Clicked()
{
    Freigeben({csedE2Watt, Kontrolle("lbE2Watt")}, rbtnE2Absolut->Checked());
    Freigeben({csedE2Prozent, Kontrolle("lbE2Prozent")}, rbtnE2Relativ->Checked());
}

// As in the three handlers after it, the limit can be edited only while its box is checked. Its
// value stays in the field when the box is cleared.
void TfrLastprofil::cbxAGHFClick()
{
    Freigeben({csedAGHF, Kontrolle("lbAGHF")}, cbxAGHF->Checked());
}

void TfrLastprofil::cbxAGSystoleClick()
{
    Freigeben({csedAGSys, Kontrolle("lbAGSystole")}, cbxAGSystole->Checked());
}

void TfrLastprofil::cbxAGDiastoleClick()
{
    Freigeben({csedAGDias, Kontrolle("lbAGDiastole")}, cbxAGDiastole->Checked());
}

void TfrLastprofil::cbxAGSTClick()
{
    Freigeben({csedAGST, Kontrolle("lbAGST")}, cbxAGST->Checked());
}

// No lactate under load means none in recovery: choosing rbtnErholungLaktat while rbtnLKeinLaktat
// is checked jumps back to rbtnEKeinLaktat. The choice is settled before the minutes field is
// enabled, so the field follows the final state.
void TfrLastprofil::LLaktatClick()
{
    if (rbtnLKeinLaktat->Checked() && !rbtnEKeinLaktat->Checked())
        rbtnEKeinLaktat->SetChecked(true);
    Freigeben({csedELaktatMin, Kontrolle("lbELaktatMin")}, rbtnErholungLaktat->Checked());
}

void TfrLastprofil::cbxErgospirometrieClick()
{
    if (bImUpdate)
        return;
    // The guard keeps the second box's toggled signal from running its handler during the copy. It
    // is released before the direct call below, which would otherwise return at once and leave the
    // treadmill's field unchanged.
    bImUpdate = true;
    cbxErgospirometrieLB->SetChecked(cbxErgospirometrie->Checked());
    bImUpdate = false;
    cbxErgospirometrieLBClick();
}

void TfrLastprofil::cbxErgospirometrieLBClick()
{
    if (bImUpdate)
        return;
    bImUpdate = true;
    const bool an = cbxErgospirometrieLB->Checked();
    cbxErgospirometrie->SetChecked(an);
    for (const char* name : {"lbAWLB", "lbAWMLB"})
        Kontrolle(name)->setVisible(an);
    csedAWLB->setVisible(an);
    csedAWLB->setEnabled(an);
    bImUpdate = false;
}

// csedALM and csedAWLB show the same value on two pages. Setting one fires its own change handler,
// which would write back to the first; bImUpdate makes that second handler return at once.
void TfrLastprofil::csedALMChange()
{
    if (bImUpdate)
        return;
    bImUpdate = true;
    csedAWLB->SetValue(csedALM->Value());
    bImUpdate = false;
}

void TfrLastprofil::csedAWLBChange()
{
    if (bImUpdate)
        return;
    bImUpdate = true;
    csedALM->SetValue(csedAWLB->Value());
    bImUpdate = false;
}

void TfrLastprofil::pcLPDrawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active)
{
    // A tab index without a sheet draws nothing.
    if (TTabSheet* sheet = pcLP->SheetOfTab(tabIndex))
        formbau::ReiterZeichnen(painter, sheet->Caption(), rect, active);
}

// Shows the chosen protocol's stages and its recovery in the two grids. Each protocol holds two
// recovery stages: StufeErholungVorgabe is its own, StufeErholung the replacement the user can
// edit. With bErholungBehalten false the replacements of all protocols are reset, not just the
// chosen one's, and this happens before any early return.
void TfrLastprofil::LBProtokollAnzeigen(bool bErholungBehalten)
{
    if (!LastProfil)
        return;
    // The position in this list is the index into LBProtokolle, so both must keep the same order
    // and length. sgLBErholungExit holds the same list.
    TRadioButton* const knoepfe[] = {rbLBBruce, rbLBModBruce, rbLBNaughton, rbLBEllestad,
                                     rbLBBalke};
    int gewaehlt = -1;
    for (int p = 0; p < LBProtokollAnzahl; ++p) {
        TLBProtokollStruct& prot = LastProfil->LBProtokolle[std::size_t(p)];
        TLBStufe& ersatz = prot.Stufen[TLBProtokollStruct::StufeErholung];
        const TLBStufe& vorgabe = prot.Stufen[TLBProtokollStruct::StufeErholungVorgabe];
        if (!bErholungBehalten) {
            ersatz.Geschwindigkeit = vorgabe.Geschwindigkeit;
            ersatz.Steigung = vorgabe.Steigung;
        }
        if (knoepfe[p]->Checked() && gewaehlt < 0)
            gewaehlt = p;
    }
    const bool frei = rbLBFrei->Checked();
    // With neither a protocol nor the free form chosen, the grids keep what they last showed.
    if (gewaehlt < 0 && !frei)
        return;
    for (QWidget* w : {static_cast<QWidget*>(lbLBBelastung), static_cast<QWidget*>(sgLBBelastung),
                       static_cast<QWidget*>(lbLBErholung), static_cast<QWidget*>(sgLBErholung)})
        w->setVisible(!frei);
    tsLBFreiBelastung->SetTabVisible(frei);
    tsLBFreiErholung->SetTabVisible(frei);
    if (frei)
        return;
    const TLBProtokollStruct& prot = LastProfil->LBProtokolle[std::size_t(gewaehlt)];
    // Stage r goes to grid row r + 1, so row 0 is left alone. Rows past the last stage are
    // emptied, or a shorter protocol would still show the end of a longer one: with 5 stages, rows
    // 1 to 5 are filled and the rest cleared.
    for (int r = 0; r < TLBProtokollStruct::MaxStufen; ++r) {
        if (r < prot.Anzahl)
            StufeZeigen(sgLBBelastung, r + 1, prot.Stufen[r]);
        else
            for (int c = 0; c < 3; ++c)
                Zelle(sgLBBelastung, r + 1, c, {});
    }
    // The replacement supplies only speed and incline; the duration comes from the protocol's own
    // recovery.
    TLBStufe erholung = prot.Stufen[TLBProtokollStruct::StufeErholungVorgabe];
    erholung.Geschwindigkeit = prot.Stufen[TLBProtokollStruct::StufeErholung].Geschwindigkeit;
    erholung.Steigung = prot.Stufen[TLBProtokollStruct::StufeErholung].Steigung;
    // A recovery typed that does not read stays as typed (for the dialog to
    // tell), but where the protocol's own is asked for.
    std::optional<QString> getippt[2];
    // The texts must be saved before StufeZeigen overwrites the row. Each column is judged alone:
    // with "abc" as speed and "2" as incline, "abc" is put back while the incline shows the stored
    // value.
    for (int c = 0; c < 2; ++c)
        if (bErholungBehalten && !sgLBErholung->Leer(1) && !sgLBErholung->Zahl(1, c))
            getippt[c] = sgLBErholung->item(1, c)->text();
    StufeZeigen(sgLBErholung, 1, erholung);
    for (int c = 0; c < 2; ++c)
        if (getippt[c])
            Zelle(sgLBErholung, 1, c, *getippt[c]);
}

// Takes over the recovery typed for the checked protocol. Speed is rounded to one decimal and
// incline to none, so 5.26 and 2.4 become 5.3 and 2.
void TfrLastprofil::sgLBErholungExit()
{
    // A text that is no number of its column stays as typed and nothing is
    // stored: the dialog tells it when it is read.
    const auto lesen = [this](int col, int n) -> std::optional<double> {
        const std::optional<double> v = sgLBErholung->Zahl(1, col);
        // The rounded number goes back into the cell, so the grid shows what is stored. This
        // happens per column, even when the other column does not read and nothing is stored.
        if (v)
            Zelle(sgLBErholung, 1, col, Zahl(Runden(n, *v)));
        return v ? std::optional<double>(Runden(n, *v)) : std::nullopt;
    };
    const std::optional<double> v = lesen(0, 1);
    const std::optional<double> m = lesen(1, 0);
    Zelle(sgLBErholung, 1, 2, "...");
    // Both numbers are needed; storing one alone would pair it with the other's old value.
    if (!v || !m)
        return;
    TRadioButton* const knoepfe[] = {rbLBBruce, rbLBModBruce, rbLBNaughton, rbLBEllestad,
                                     rbLBBalke};
    // If none of the five protocol buttons is checked, as with the free form, the loop ends
    // without storing anything.
    for (int p = 0; p < LBProtokollAnzahl; ++p)
        if (knoepfe[p]->Checked() && LastProfil) {
            TLBStufe& ersatz =
                LastProfil->LBProtokolle[std::size_t(p)].Stufen[TLBProtokollStruct::StufeErholung];
            ersatz.Geschwindigkeit = *v;
            ersatz.Steigung = *m;
            return;
        }
}

void TfrLastprofil::sbtnFRFreiAufwaertsClick()
{
    // Moving a row needs an open table; otherwise the click does nothing. The -1 moves it one
    // place up, the +1 in the next method one place down.
    if (rxmdFRFreiLast->Active())
        ZeileVerschieben(*rxmdFRFreiLast, *rxmdFRFreiLastStufenNr, -1);
}

void TfrLastprofil::sbtnFRFreiAbwaertsClick()
{
    if (rxmdFRFreiLast->Active())
        ZeileVerschieben(*rxmdFRFreiLast, *rxmdFRFreiLastStufenNr, +1);
}

// Meant to run once per frame: connections to lambdas add up, so a second call would make every
// handler run twice per signal.
void TfrLastprofil::Verdrahten()
{
    using H = void (TfrLastprofil::*)();
    // Switching within a group sends toggled twice, off for the old button and on for the new one.
    // Reacting only to the one switched on runs the handler once per change.
    const auto wahl = [this](std::initializer_list<TRadioButton*> knoepfe, H h) {
        for (TRadioButton* b : knoepfe)
            connect(b, &QRadioButton::toggled, this, [this, h](bool an) {
                if (an)
                    (this->*h)();
            });
    };
    wahl({rbFahrradErgo, rbLaufbandErgo, rbIPNTest}, &TfrLastprofil::ArtBelastungClick);
    wahl({rbtnStufe, rbtnRampe, rbtnFRFrei}, &TfrLastprofil::TypClicked);
    wahl({rbtnE1Absolut, rbtnE1Relativ}, &TfrLastprofil::E1Clicked);
    wahl({rbtnE2Relativ}, &TfrLastprofil::E2Clicked);
    wahl({rbtnE2Absolut, rbLBE2Abs, rbLBE2Rel}, &TfrLastprofil::LBE2Click);
    wahl({rbLBE1Abs, rbLBE1Rel}, &TfrLastprofil::LBE1Click);
    wahl({rbLBBruce, rbLBModBruce, rbLBNaughton, rbLBEllestad, rbLBBalke, rbLBFrei},
         &TfrLastprofil::rbLBBelProfilClick);
    wahl({rbtnKeineLBD, rbtnBDLLSEnde, rbtnLBDMin, rbtnLBDFrei, rbtnEBDFrei},
         &TfrLastprofil::LBDClick);
    wahl({rbtnKeineEBD, rbtnEBDMin}, &TfrLastprofil::BDEClicked);
    wahl({rbtnLKeinLaktat, rbtnLEndeLaktat, rbtnLLaktatMin, rbtnEKeinLaktat, rbtnErholungLaktat},
         &TfrLastprofil::LLaktatClick);

    // Unlike the radio buttons, a box calls its handler in both directions, because clearing it
    // has to disable or hide its field too.
    const auto box = [this](TCheckBox* b, H h) {
        connect(b, &QCheckBox::toggled, this, [this, h] { (this->*h)(); });
    };
    box(cbxAGHF, &TfrLastprofil::cbxAGHFClick);
    box(cbxAGSystole, &TfrLastprofil::cbxAGSystoleClick);
    box(cbxAGDiastole, &TfrLastprofil::cbxAGDiastoleClick);
    for (TCheckBox* b : {cbxAGST, cbxAGVES, cbxAGVTach})
        box(b, &TfrLastprofil::cbxAGSTClick);
    box(cbxErgospirometrie, &TfrLastprofil::cbxErgospirometrieClick);
    box(cbxErgospirometrieLB, &TfrLastprofil::cbxErgospirometrieLBClick);
    connect(csedALM, &TIntSpinEdit::valueChanged, this, [this] { csedALMChange(); });
    connect(csedAWLB, &TIntSpinEdit::valueChanged, this, [this] { csedAWLBChange(); });

    const auto knopf = [this](QToolButton* b, H h) {
        connect(b, &QToolButton::clicked, this, [this, h] { (this->*h)(); });
    };
    knopf(sbtnLBEVorgabe, &TfrLastprofil::sbtnLBEVorgabeClick);
    knopf(sbtnFRFreiAufwaerts, &TfrLastprofil::sbtnFRFreiAufwaertsClick);
    knopf(sbtnFRFreiAbwaerts, &TfrLastprofil::sbtnFRFreiAbwaertsClick);
    const auto aktion = [this](QAction* a, H h) {
        connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); });
    };
    aktion(acImportFRFreiLast, &TfrLastprofil::acImportFRFreiLastExecute);
    aktion(acExportFRFreiLast, &TfrLastprofil::acExportFRFreiLastExecute);
    aktion(acImportLBDFrei, &TfrLastprofil::acImportLBDFreiExecute);
    aktion(acExportLBDFrei, &TfrLastprofil::acExportLBDFreiExecute);
    aktion(acImportEBDFrei, &TfrLastprofil::acImportEBDFreiExecute);
    aktion(acExportEBDFrei, &TfrLastprofil::acExportEBDFreiExecute);

    // The recovery grid is left when the focus goes from it (or its cell
    // editor) to anything else.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* alt, QWidget* neu) {
        const auto drin = [this](QWidget* w) {
            return w && (w == sgLBErholung || sgLBErholung->isAncestorOf(w));
        };
        // Moving between the grid and its cell editor is not leaving it. neu is null when the
        // focus goes to no widget of the program, and that counts as leaving, so the typed
        // recovery is stored then too.
        if (drin(alt) && !drin(neu))
            sgLBErholungExit();
    });

    // A new row follows the current one; the grid goes to its second column.
    const auto zweiteSpalte = [](TZuzOVGrid* grid, TMemoryTable& t) {
        // RecNo counts from 1 and model rows from 0, so record 3 is row 2. The table is held by
        // reference and has to outlive the returned function.
        return [grid, &t] {
            if (QAbstractItemModel* model = grid->model())
                grid->setCurrentIndex(model->index(t.RecNo() - 1, 1));
        };
    };
    NeueZeilenRegel(
        *rxmdFRFreiLast, *rxmdFRFreiLastStufenNr,
        {{rxmdFRFreiLastAnstiegszeit, 0}, {rxmdFRFreiLastLast, 0}, {rxmdFRFreiLastDauer, 0}},
        zweiteSpalte(dbgFRLPFrei, *rxmdFRFreiLast));
    NeueZeilenRegel(*rxmdFreiLBD, *rxmdFreiLBDNr, {{rxmdFreiLBDZeitpunkt, -1}},
                    zweiteSpalte(dbgFreiLBD, *rxmdFreiLBD));
    NeueZeilenRegel(*rxmdFreiEBD, *rxmdFreiEBDNr, {{rxmdFreiEBDZeitpunkt, -1}},
                    zweiteSpalte(dbgFreiEBD, *rxmdFreiEBD));
}
