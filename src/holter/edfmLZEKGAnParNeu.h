#pragma once
// "Analyse-Einstellungen": the modal dialog of the Holter analysis settings
// (channels, heart-rate limits, pauses, prematurity, the event kinds to
// list, the limits of the automatic strips and, where asked, the corrected
// begin of the recording). The facade fills it, shows it and reads it back.

#include <array>
#include <cstdint>
#include <string>

#include "holter/HolterSets.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QGroupBox;
class QTabWidget;
class QWidget;
class TCheckBox;
class TComboBox;
class TDateEdit;
class TFloatSpinEdit;
class TLabel;
class TMaskEdit;
class TMultiCheckBox;
class TRadioGroup;

// A check box of the event page and the event kinds it stands for; the
// atrial-fibrillation boxes count only while the library analysis is chosen.
struct TLZEKGEreignisBox {
    const char* name;
    std::array<uint8_t, 3> arten;  // 0 ends the list
    bool bNurHES;
};
extern const std::array<TLZEKGEreignisBox, 24> kLZEKGEreignisBoxen;

// Whether the box is checked for the set: one of its kinds is in it (and,
// for a library-only box, the library analysis is chosen).
bool EreignisBoxGesetzt(const TLZEKGEreignisBox& box, const TEKGEreignisArten& arten, bool bHES);
// Adds the kinds of a checked box to the set.
void EreignisBoxLesen(const TLZEKGEreignisBox& box, bool bGesetzt, bool bHES,
                      TEKGEreignisArten& arten);

class TfmLZEKGAnParNeu : public TForm {
    Q_OBJECT

public:
    explicit TfmLZEKGAnParNeu(QWidget* parent = nullptr);
    ~TfmLZEKGAnParNeu() override;

    QTabWidget* PageControl1;
    // "Analyse-Parameter"
    QWidget* tsAnalyseParameter;
    QGroupBox* gbAuswertung;
    TLabel* lbKanalAnzahl;
    TFloatSpinEdit* cedKanalAnzahl;
    TLabel* lbAnKanal;
    TComboBox* cbxAnKanal;
    TLabel* lbRefKanal;
    TComboBox* cbxRefKanal;
    QGroupBox* gbHerzfrequenz;
    TFloatSpinEdit* cedTachySchlaege;
    TFloatSpinEdit* cedTachyKardie;
    TFloatSpinEdit* cedBradySchlaege;
    TFloatSpinEdit* cedBradyKardie;
    TFloatSpinEdit* cedVTach;
    TFloatSpinEdit* cedSTach;
    QGroupBox* gbRhythmus;
    TFloatSpinEdit* cedPause1Dauer;
    TFloatSpinEdit* cedPause2Dauer;
    TFloatSpinEdit* cedPause3Dauer;
    TMultiCheckBox* cbKeineSVESAusw;
    TFloatSpinEdit* cedSVorzeitProzent;
    TFloatSpinEdit* cedVVorzeitProzent;
    TRadioGroup* rgAnalyseArt;  // "Standard", "HES"; never shown
    // "Ereignisse"
    QWidget* tsEreignisse;
    QGroupBox* GroupBox2;
    TCheckBox* cbxRRMin;
    TCheckBox* cbxRRMax;
    TCheckBox* cbxHFmin;
    TCheckBox* cbxHFMax;
    TCheckBox* cbxTachykardie;
    TCheckBox* cbxBradykardie;
    TCheckBox* cbxPause;
    TCheckBox* cbxRRIrreg;  // no event kind; hidden
    QGroupBox* gbSV;
    TCheckBox* cbxSVES;
    TCheckBox* cbxSVESPaar;
    TCheckBox* cbxSVTach;
    TCheckBox* cbxSTachHFMax;
    TCheckBox* cbxSTachLMax;
    QGroupBox* gbVentrikulaer;
    TCheckBox* cbxVES;
    TCheckBox* cbxCouplet;
    TCheckBox* cbxVTach;
    TCheckBox* cbxVTachHFMax;
    TCheckBox* cbxVTachLenMax;
    TCheckBox* cbxBigeminus;
    TCheckBox* cbxTrigeminus;
    TCheckBox* cbxQuadrigeminus;
    TCheckBox* cbxFrueheVES;  // no event kind; hidden
    TCheckBox* cbxRonT;       // no event kind; hidden
    QGroupBox* GroupBox1;     // hidden
    TMultiCheckBox* mcbxVVFF;
    TMultiCheckBox* mcbxVFF;
    QGroupBox* GroupBox3;
    TMultiCheckBox* mcbxPatEvent;
    TCheckBox* cbxSchrittmacher;  // hidden
    TBitBtn* bbtnAlle;
    TBitBtn* bbtnKeine;
    // "Autom. Streifen": its tab is hidden
    QWidget* tsStreifen;
    TFloatSpinEdit* cedMaxAnzahlStreifen;
    TFloatSpinEdit* cedMaxAnzahlSTStreifen;
    TFloatSpinEdit* cedMaxAnzahlProIntervall;
    TFloatSpinEdit* cedMaxAnzahlGlBezProIntervall;
    TFloatSpinEdit* cedMaxAnzahlGlBez;
    TFloatSpinEdit* cedMinAbstandGlBez;
    // Below the pages
    TCheckBox* cbxVorgabe;
    QGroupBox* gbAufzBeginn;
    TDateEdit* dedBeginn;
    TMaskEdit* medBeginnUhrzeit;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;

    TDateTime dtBeginn;         // the recording begin
    int nPlsbMinHF = 0;         // plausibility limits of the heart rate,
    int nPlsbMaxHF = 0;         // from the Holter settings when shown
    bool bHESMoeglich = false;  // the library analysis may be chosen

    void SetzeAnalyseParameter(int nKanalAnzahl, int nAnalyseKanal, int nReferenzKanal,
                               int nTachySchlaege, int nBradySchlaege, int nTachyHF, int nBradyHF,
                               int nVTachHF, int nSTachHF, double dPause1, double dPause2,
                               double dPause3, bool bKeineSAusw, double dVVorzeitProzent,
                               double dSVorzeitProzent, bool bBeginnZeigen, TDateTime dtAufzBeginn,
                               bool bHES, bool bHESVerfuegbar);
    // Integers are truncated; a channel is its item index + 1. An unreadable
    // begin is shown in the error box and leaves dtAufzBeginn as it was.
    // bHES is written only when the library analysis is available.
    void LeseAnalyseParameter(int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal,
                              int& nTachySchlaege, int& nBradySchlaege, int& nTachyHF,
                              int& nBradyHF, int& nVTachHF, int& nSTachHF, double& dPause1,
                              double& dPause2, double& dPause3, bool& bKeineSAusw,
                              double& dVVorzeitProzent, double& dSVorzeitProzent,
                              bool& bBeginnZeigen, TDateTime& dtAufzBeginn, bool& bHES);
    void SetzeEreignisArten(const TEKGEreignisArten& arten);
    TEKGEreignisArten LeseEreignisArten() const;
    void SetzeStreifenParameter(int nStrMax, int nStrMaxST, int nStrMaxProInt,
                                int nStrMaxGlBezProInt, int nStrMaxGlBez, int nStrMinAbstGlBez);
    void LeseStreifenParameter(int& nStrMax, int& nStrMaxST, int& nStrMaxProInt,
                               int& nStrMaxGlBezProInt, int& nStrMaxGlBez,
                               int& nStrMinAbstGlBez) const;
    void SetzeVorgabe(bool bGesetzt, bool bZeigen);
    bool GetbVorgabe() const;

    // Handlers.
    void FormShow() override;
    void rgAnalyseArtClick();
    void cbKeineSVESAuswClick();
    void cedTachyKardieExit();
    void cedBradyKardieExit();
    void bbtnAlleClick();
    void bbtnKeineClick();
    // OK: refused, in one box by the fields' labels, while a parameter
    // holds what is no value the analysis takes; then the begin's check.
    void bbtnOKClick();

private:
    // The parameters whose text is no value of them, one a line.
    std::string ParameterProbleme() const;
    void CreatePageAnalyse();
    void CreatePageEreignisse();
    void CreatePageStreifen();
    void CreateBottom();
    void ConnectHandlers();
    bool HESGewaehlt() const;
    // The edit's value truncated, limited to the plausibility limits that are set.
    void HFBegrenzen(TFloatSpinEdit* edit);
    // The date text, a blank and the time text.
    std::string BeginnText() const;
};
