/*
 * Offers the tests as buttons and returns the choice as the dialog's modal result. The constructor
 * creates the buttons at their designed places, and Breiter then enlarges them to fit their
 * captions. Buttons starts empty, so it has to be filled before the dialog is shown, because
 * FormShow enables the test buttons from it; cancel is not touched there.
 */
#include "training/edfmPTKSimple.h"

#include <algorithm>

#include "controls/MLButton.h"
#include "platform/ui/Named.h"

namespace {

TMultiLineBtn* Knopf(QWidget* parent, const char* name, const char* caption, int x, int y,
                     TModalResult result)
{
    auto* b = Named(new TMultiLineBtn(QString::fromUtf8(caption), parent), name);
    b->setGeometry(x, y, 150, 25);
    b->SetModalResult(result);
    return b;
}

}  // namespace

TfmPatTrKDatSimple::TfmPatTrKDatSimple(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPatTrKDatSimple");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(322, 102);
    // The last argument is the modal result by which the caller tells the tests apart, so these
    // numbers must stay distinct from each other and from mrOk and mrCancel.
    mlbtnPSSFR = Knopf(this, "mlbtnPSSFR", "Puls-Steady-State(Fahrrad)", 8, 8, 6);
    mlbtnLTFR = Knopf(this, "mlbtnLTFR", "Laktat-Test(Fahrrad)", 164, 8, 4);
    mlbtnPSSLB = Knopf(this, "mlbtnPSSLB", "Puls-Steady-State(Laufband)", 8, 39, 7);
    mlbtnLTLB = Knopf(this, "mlbtnLTLB", "Laktat-Test(Laufband)", 164, 39, 5);
    mlbtnIPN = Knopf(this, "mlbtnIPN", "Fitness-Test", 8, 70, mrOk);
    mlbtnCancel = Knopf(this, "mlbtnCancel", "Abbrechen", 164, 70, mrCancel);
    mlbtnCancel->SetCancel(true);
    Breiter();
    Buttons.Clear();
}

void TfmPatTrKDatSimple::Breiter()
{
    // Every caption on one line: the rows as high as a line needs, the
    // columns as wide as the widest caption, the pad larger by what they grew.
    const std::initializer_list<TMultiLineBtn*> knoepfe = {mlbtnPSSFR, mlbtnLTFR, mlbtnPSSLB,
                                                           mlbtnLTLB,  mlbtnIPN,  mlbtnCancel};
    constexpr int kBreite = 150, kHoehe = 25, kMaxBreite = 400;
    int hoehe = kHoehe;
    for (TMultiLineBtn* b : knoepfe)
        hoehe = std::max(hoehe, b->heightForWidth(kMaxBreite));
    int breite = kBreite;
    for (TMultiLineBtn* b : knoepfe)
        while (b->heightForWidth(breite) > hoehe && breite < kMaxBreite)
            ++breite;
    for (TMultiLineBtn* b : knoepfe) {
        // The row comes from the designed position: y of 8, 39 and 70 divided by 31 gives 0, 1 and
        // 2. This holds only while the buttons still stand where the constructor put them, so
        // Breiter is to run once.
        const int zeile = (b->y() - 8) / (kHoehe + 6);
        b->setGeometry(b->x() == 8 ? 8 : 14 + breite, 8 + zeile * (hoehe + 6), breite, hoehe);
    }
    // Two columns and three rows: buttons 170 wide add 2 * 20, making the pad 362.
    setFixedSize(322 + 2 * (breite - kBreite), 102 + 3 * (hoehe - kHoehe));
}

void TfmPatTrKDatSimple::FormShow()
{
    mlbtnPSSFR->setEnabled(PTKSAktiv(Buttons, ptksPSSFahrrad));
    mlbtnPSSLB->setEnabled(PTKSAktiv(Buttons, ptksPSSLaufband));
    mlbtnLTFR->setEnabled(PTKSAktiv(Buttons, ptksLTFahrrad));
    mlbtnLTLB->setEnabled(PTKSAktiv(Buttons, ptksLTLaufband));
    mlbtnIPN->setEnabled(PTKSAktiv(Buttons, ptksIPN));
}
