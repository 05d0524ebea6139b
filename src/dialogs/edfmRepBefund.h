#pragma once
// The print layout of an examination's findings: one landscape A4 page with
// the clinic's and the patient's particulars in the header, the four
// findings texts in the body and a version line in the footer; a text
// longer than its box is continued on the pages that follow. The form is
// never shown; whoever fills it prints or previews qrBefund.

#include "controls/QuickRep.h"
#include "platform/ui/Form.h"

class TfmRepBefund : public TForm {
    Q_OBJECT

public:
    explicit TfmRepBefund(QWidget* parent = nullptr);
    ~TfmRepBefund() override;

    TQuickRep qrBefund;
    TQRBand* QRBand2;  // page header
    TQRBand* QRBand1;  // detail
    TQRBand* QRBand3;  // page footer

    TQRLabel* qrlbKlinikName;
    TQRLabel* qrlbKlinikStrasse;
    TQRLabel* qrlbKlinikOrt;
    TQRLabel* qrlbKlinikTelefon;
    TQRLabel* qrlbPatientenname;
    TQRLabel* qrlbPatientenGeburtsdatum;
    TQRLabel* qrlbGroesse;
    TQRLabel* qrlbUDatum;
    TQRLabel* qrlbPatientenID;
    TQRLabel* qrlbUArt;
    TQRLabel* QRLabel1;
    TQRRichText* qrrtKommentar;
    TQRLabel* QRLabel2;
    TQRRichText* qrrtBefund;
    TQRLabel* QRLabel3;
    TQRRichText* qrrtMedikation;
    TQRLabel* QRLabel4;
    TQRRichText* qrrtDiagnose;
    TQRLabel* qrlbVersion;
};
