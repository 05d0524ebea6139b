#pragma once
// The heart-rate calculator "Herzfrequenz-Rechner": a training heart rate by
// the Karvonen, Lagerström, Hottenrott or ACSM formula and an alarm heart
// rate as slope x HFmax + offset. The choices are kept in the settings
// between uses (read at creation, written when the form goes).

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class TComboBox;
class TEdit;
class TLabel;
class TPageControl;
class TPatient;
class TTabSheet;

class TfmHFCalc : public TForm {
    Q_OBJECT

public:
    explicit TfmHFCalc(QWidget* parent = nullptr);
    // Writes the choices back.
    ~TfmHFCalc() override;

    TPatient* Patient = nullptr;  // not owned; may be null
    int nTHF = 0;
    int nAlarmHF = 0;
    int nAlter = 0;
    bool bWeiblich = true;
    int nHFmax = 0;
    float fSteigung = 0;
    int nOffset = 0;

    TPageControl* pcFormel;
    TTabSheet *tsKarvonen, *tsLagerstroem, *tsHottenrott, *tsACSM;
    TComboBox *cbxKarvonen, *cbxLStrom1, *cbxLStrom2, *cbxLFi, *cbxTZi, *cbxGFi, *cbxACSM;
    TLabel* lbGFi;
    TEdit *edHFmax, *edRP, *edSteigung, *edOff;
    TButton *Button1, *Button2;
    TLabel *lbTHF, *lbAlarmHF;
    TBitBtn *bbtnOK, *bbtnCancel;

    // Sex and age of the patient (none: not male, age 0), then Berechnen.
    void FormShow() override;
    // Both results from the inputs; a slope that is no number raises
    // EConvertError and leaves the results.
    void Berechnen();
    void Button1Click();
    void Button2Click();
    // The two Lagerström lists exclude each other.
    void cbxLStrom1Change();
    void cbxLStrom2Change();

    // Single precision, positive halves up, negatives cut towards zero.
    static float Runden(int n, float x);

private:
    // The choices from the settings (missing values written with their
    // defaults), and back.
    void Lesen();
    void Schreiben();
};
