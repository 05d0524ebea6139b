#pragma once
// The training-parameter editor "Trainingskenndaten": one page per training
// programme (the tabs hidden; the programme bar CategoryButtons1 chooses the
// page, with advice on the IDE tests), the ergometry page with the
// load-profile frame and the performance-test panel, the free load table,
// the page of free training with ECG, undo and the heart-rate calculator.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "db/record/object/ZuzOVIntf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QAction;
class QLabel;
class QToolButton;
class QWidget;
class TCategoryButtons;
class TCheckBox;
class TComboBox;
class TCSpinEdit;
class TDataSource;
class TJvSpinEdit;
class TEdit;
class TLabel;
class TMemo;
class TMemoryField;
class TMemoryTable;
class TPageControl;
class TPatTrKDat;
class TStream;
class TTabSheet;
class TfrLastprofil;
class TZuzOVGrid;
class TZuzOVNavigator;

// What the ergometry page shows.
enum class TErgometrieArt { Fahrrad, Laufband, IPN, OeBH };

class TfmPatTrKDatNeu : public TForm {
    Q_OBJECT

public:
    explicit TfmPatTrKDatNeu(QWidget* parent = nullptr);
    ~TfmPatTrKDatNeu() override;

    TAnwendung awTyp = awKeine;
    bool bSynchron = false;           // page synchronisation
    bool bUmrechnen = false;          // m/s and km/h convert into each other
    TPatTrKDat* PatTrKDat = nullptr;  // the record edited, not owned

    virtual void SetawTyp(TAnwendung typ) { awTyp = typ; }

    bool bLILastReduktionErlaubt = false;  // the load-impulse page's panel pnLILG shown

    TBitBtn *bbtnSave, *bbtnOK, *bbtnCancel, *bbtnHelp, *bbtnUndo, *bbtnHFCalc;
    TCategoryButtons* CategoryButtons1;  // the programme bar
    TPageControl* pcProgramme;
    TTabSheet *tsPulsSteadyState, *tsPulsImpuls, *tsPulsRampeIntervall, *tsLastKonstant,
        *tsLastImpuls, *tsLastRampeIntervall, *tsLaufband, *tsIDEA, *tsIDEB, *tsLBPSS, *tsLastFrei,
        *tsStairKonstant, *tsErgometrie, *tsFreiEKG;

    // Puls Steady State
    TCheckBox* cbxPSSIDE;
    TJvSpinEdit *fsePSSIDE, *csePSSAP1Last, *csePSSAP2LastAnstieg, *csePSSTPDauer, *csePSSTPHF,
        *csePSSTPRampe, *csePSSAGHF, *csePSSLGLast, *csePSSBD, *csePSSAGSys, *csePSSAGDia;
    TComboBox* cbxHFBest;
    // Impuls (pulsgesteuert), Rampen-Intervall (pulsgesteuert), Konstantlast
    TJvSpinEdit *csePITPIntervall1, *csePITPIntervall2, *csePRITPLastAnstieg, *cseLKTPLast;
    // Laufband
    TJvSpinEdit *fseA1Vms, *fseA1Vkmh, *fseA1M, *fseA2dVms, *fseA2dVkmh, *fseA2dM, *fseTPVms,
        *fseTPVkmh, *fseTPM;
    // Laufband Puls Steady State
    TJvSpinEdit *fseLBPSSA1Vkmh, *fseLBPSSA2dVkmh, *fseLBPSSMaxVms, *fseLBPSSMaxVkmh,
        *cseLBPSSHFMin, *cseLBPSSHFMax;
    TJvSpinEdit* cseLBTPDauer;
    TEdit* edLBStrecke;  // treadmill distance of the training phase, m
    QWidget* pnLILG;     // load reduction of the load-impulse page
    // Freies Lastprofil
    TCheckBox* cbxBDMLastStufe;
    TMemo* memHin;  // legend of the step kinds
    TZuzOVGrid* dbgLPFrei;
    TZuzOVNavigator* DBNavigator1;
    QToolButton *sbtnAufwaerts, *sbtnAbwaerts;
    // Stair Konstantgang
    TJvSpinEdit *fseSTKGAP1Gang, *fseSTKGAP2GangAnstieg, *fseSTKGTPGang, *cseSTKGTPRelGRed;
    // Ergometrie
    QLabel *imgFRErgo, *imgLBErgo, *imgIPN, *imgOeBHLT;
    TLabel *lbFRErgo, *lbLBErgo, *lbIPN, *lbOeBHLT;
    QWidget* pnOEBH;
    TCSpinEdit *csedALW, *csedStufenhoehe, *csedStufenDauer, *csedMaxLast, *csedAGHF;
    TCheckBox* cbxAGHF;
    TfrLastprofil* frLastprofil;
    // Freies Training mit EKG-Überwachung
    TJvSpinEdit* cseFreiEKGTPDauer;

    // The free load table.
    std::unique_ptr<TMemoryTable> rxmdFreiLast;
    TMemoryField *rxmdFreiLastStufenNr, *rxmdFreiLastAnstiegszeit, *rxmdFreiLastLast,
        *rxmdFreiLastDauer, *rxmdFreiLastStufenArt;
    std::unique_ptr<TDataSource> dsFreiLast;

    // A spin edit of the programme pages by name; raises when there is none.
    TJvSpinEdit* Spin(const char* name) const;

    // Selects the whole text of a spin edit of the form.
    virtual void SpinEditMarkieren(QObject* sender);
    // Step-kind rules of the free table's current row: only the first step
    // may rest (0), only the last a later one recovery (2).
    virtual void StufenArtPruefen();
    // The treadmill distance and the load-impulse panel.
    virtual void LBStreckeAnzeigen();
    // Plain edits and memos emptied, combo boxes without selection; the
    // spin edits of the pages and the frame keep their values.
    virtual void EditFelderLeeren();

    void FormShow() override;
    // "LILastReduktionErlaubt" from the settings (written as false when
    // missing); errors leave the flag.
    void LadeEinstellungen();
    // The programme of a category's button: its page, with advice on the
    // IDE tests and the ergometry kind.
    void CategoryButtons1ButtonClicked(int kategorie, int knopf);
    // New record: emptied; stored record: filled again.
    void bbtnUndoClick();
    // With result 1 the record's required fields decide.
    bool CloseQuery() override;
    // The calculator's alarm and training heart rates into every page.
    void bbtnHFCalcClick();

    // The ergometry page of a kind: its picture, title and panel, the
    // frame's ergometer button and page.
    void ErgometrieZeigen(TErgometrieArt art);

    // Page handlers: the page's values of shared quantities into the other
    // pages (nothing while bSynchron is off).
    void csePSSChange();
    void csePIChange();
    void csePRIChange();
    void cseLKChange();
    void cseLIChange();
    void cseLRIChange();
    void cseLBChange();
    void cseLBPSSChange();
    void cseFRLPBDChange();
    void tsStairKonstantChange();
    // "gegen Ende jeder Stufe" disables the interval of the free profile.
    void cbxBDMLastStufeClick();
    // A spin edit's key released: Backspace and Delete select all; 0 or
    // less becomes 0.
    void JvSpinEditKeyUp(TJvSpinEdit* spin, int key);
    void JvSpinEditArrowClick(TJvSpinEdit* spin);
    // floor(x * 10^n + 0.5) / 10^n
    static double Runden(int n, double x);

    // The free table: moves, and its text files ("TRF").
    void sbtnAufwaertsClick();
    void sbtnAbwaertsClick();
    // Kind 6 opens, kind 7 saves; "" when cancelled.
    std::string TRFDateiWaehlen(int kind);
    void FreiesProfilExportieren(const std::string& datei);
    void FreiesProfilImportieren(const std::string& datei);
    void acTRBFFreiImportExecute();
    void acTRBFFreiExportExecute();
    QAction *acTRBFFreiImport, *acTRBFFreiExport;

    // Blob "FreiesProfil" into the table and the free-ECG duration (the
    // record's default without a trailer, else 15); null does nothing.
    void FreiesProfilAusStream(TStream* stream);
    // The cleaned table and the duration into the blob, replacing it.
    void FreiesProfilInStream(TStream* stream);
    // Empty steps removed, the rest numbered 1..n.
    void FreiesProfilBereinigen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateSeiten();
    void CreateFreiesProfil();
    // The pages at least that wide; the form grows with them.
    void SeitenVerbreitern(int breite);
    void CreateProgrammLeiste();
    void CreateErgometrie();
    void CreateTabelle();
    void IDEHinweis(bool testA);
    void SynchronisationVerdrahten();
    void FreiesProfilVerdrahten();
    void Synchronisieren(std::size_t seite);
    void Umrechnen(const char* von, const char* nach, double faktor, std::size_t seite);
    void IDEClick(TCheckBox* box);

    std::map<std::string, TJvSpinEdit*> spins_;  // the pages' spin edits by name
};
