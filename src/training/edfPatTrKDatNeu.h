#pragma once
// The training-parameter editor "Trainingskenndaten": one page per training
// programme (the tabs hidden; a programme bar chooses the page), the
// ergometry page with the load-profile frame and the performance-test
// panel, the free load table and the page of free training with ECG.

#include <memory>

#include "db/ZuzOVIntf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QLabel;
class QWidget;
class TCheckBox;
class TComboBox;
class TCSpinEdit;
class TDataSource;
class TJvSpinEdit;
class TLabel;
class TMemoryField;
class TMemoryTable;
class TPageControl;
class TPatTrKDat;
class TStream;
class TTabSheet;
class TfrLastprofil;

// What the ergometry page shows.
enum class TErgometrieArt { Fahrrad, Laufband, IPN, OeBH };

class TfmPatTrKDatNeu : public TForm {
    Q_OBJECT

public:
    explicit TfmPatTrKDatNeu(QWidget* parent = nullptr);
    ~TfmPatTrKDatNeu() override;

    TAnwendung awTyp = awKeine;
    bool bSynchron = false;    // page synchronisation
    bool bUmrechnen = false;   // m/s and km/h convert into each other
    TPatTrKDat* PatTrKDat = nullptr;  // the record edited, not owned

    virtual void SetawTyp(TAnwendung typ) { awTyp = typ; }

    TBitBtn *bbtnSave, *bbtnOK, *bbtnCancel;
    QWidget* CategoryButtons1;  // the programme bar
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
    // Freies Lastprofil
    TCheckBox* cbxBDMLastStufe;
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

    // The ergometry page of a kind: its picture, title and panel, the
    // frame's ergometer button and page.
    void ErgometrieZeigen(TErgometrieArt art);
    // Blob "FreiesProfil" into the table and the free-ECG duration (the
    // record's default without a trailer, else 15); null does nothing.
    void FreiesProfilAusStream(TStream* stream);
    // The cleaned table and the duration into the blob, replacing it.
    void FreiesProfilInStream(TStream* stream);
    // Empty steps removed, the rest numbered 1..n.
    void FreiesProfilBereinigen();

private:
    void CreatePulsSeiten();
    void CreateLastSeiten();
    void CreateLaufbandSeiten();
    void CreateErgometrie();
    void CreateTabelle();
};
