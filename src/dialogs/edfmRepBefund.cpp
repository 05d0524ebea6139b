/*
 * Sets up the bands of the findings report in qrBefund and places labels and rich texts on them at
 * fixed positions. Only the four headings of the body get their final words here; the other labels
 * wait to be filled.
 */
#include "dialogs/edfmRepBefund.h"

namespace {

// The caption starts as the label's own name, so a label nobody fills prints that name.
TQRLabel* Label(TQRBand* band, const char* name, double left, double top, bool bold = false)
{
    TQRLabel* label = band->Add<TQRLabel>(name, left, top);
    label->Caption = name;
    label->Font.Bold = bold;
    return label;
}

}  // namespace

TfmRepBefund::TfmRepBefund(QWidget* parent) : TForm(parent)
{
    setObjectName("fmRepBefund");
    SetCaption("Report");
    resize(1024, 742);

    QRBand2 =
        qrBefund.AddBand("QRBand2", TQRBandTyp::rbPageHeader, 17.2, {true, true, true, false});
    qrlbKlinikName = Label(QRBand2, "qrlbKlinikName", 2.6, 1.9);
    qrlbKlinikStrasse = Label(QRBand2, "qrlbKlinikStrasse", 2.6, 6.3);
    qrlbKlinikOrt = Label(QRBand2, "qrlbKlinikOrt", 2.6, 10.8);
    qrlbKlinikTelefon = Label(QRBand2, "qrlbKlinikTelefon", 54.5, 1.9);
    qrlbPatientenname = Label(QRBand2, "qrlbPatientenname", 125.7, 1.9, true);
    qrlbPatientenGeburtsdatum = Label(QRBand2, "qrlbPatientenGeburtsdatum", 125.7, 6.3, true);
    qrlbGroesse = Label(QRBand2, "qrlbGroesse", 125.7, 10.8, true);
    qrlbUDatum = Label(QRBand2, "qrlbUDatum", 182.8, 1.9);
    qrlbPatientenID = Label(QRBand2, "qrlbPatientenID", 182.8, 6.3);
    qrlbUArt = Label(QRBand2, "qrlbUArt", 182.8, 10.8);

    QRBand1 = qrBefund.AddBand("QRBand1", TQRBandTyp::rbDetail, 158.8, {true, true, true, true});
    // Each heading stands 4.5 above its text, for example 36.0 and 40.5; move the two together.
    QRLabel1 = Label(QRBand1, "QRLabel1", 2.6, 2.1, true);
    qrrtKommentar = QRBand1->Add<TQRRichText>("qrrtKommentar", 2.6, 6.6, 246.1, 29.9);
    QRLabel2 = Label(QRBand1, "QRLabel2", 2.6, 36.0, true);
    qrrtBefund = QRBand1->Add<TQRRichText>("qrrtBefund", 2.6, 40.5, 246.1, 26.5);
    QRLabel3 = Label(QRBand1, "QRLabel3", 2.6, 67.7, true);
    qrrtMedikation = QRBand1->Add<TQRRichText>("qrrtMedikation", 2.6, 72.2, 246.1, 29.9);
    QRLabel4 = Label(QRBand1, "QRLabel4", 2.6, 101.6, true);
    qrrtDiagnose = QRBand1->Add<TQRRichText>("qrrtDiagnose", 2.6, 106.1, 246.1, 29.9);
    // Ties each text to the heading above it, so the pairs have to match the positions set before.
    qrrtKommentar->Caption = QRLabel1;
    qrrtBefund->Caption = QRLabel2;
    qrrtMedikation->Caption = QRLabel3;
    qrrtDiagnose->Caption = QRLabel4;
    QRLabel1->Caption = "Kommentar";
    QRLabel2->Caption = "Befund";
    QRLabel3->Caption = "Medikation";
    QRLabel4->Caption = "Diagnose";

    QRBand3 = qrBefund.AddBand("QRBand3", TQRBandTyp::rbPageFooter, 5.3, {});
    qrlbVersion = Label(QRBand3, "qrlbVersion", 0, 0.8);
    qrlbVersion->AlignRight = true;
    // Replaces the whole font, so size and weight are set here too.
    qrlbVersion->Font = {"Arial", 6, false};
}

TfmRepBefund::~TfmRepBefund() = default;
