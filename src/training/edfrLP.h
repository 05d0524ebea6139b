#pragma once
// The load-profile editor frame: one load profile's ergometer, load plan,
// recovery phases, treadmill protocol, alarm limits and blood-pressure and
// lactate plans on the pages of pcLP, and its three free tables in memory.
// A record binds itself to the frame (LastProfil) and fills and reads it.

#include <QWidget>

#include <memory>
#include <string>

class QGroupBox;
class QPainter;
class TCheckBox;
class TCSpinEdit;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TEdit;
class TFloatSpinEdit;
class TLabel;
class TLastProfil;
class TMemo;
class TMemoryField;
class TMemoryTable;
class TPageControl;
class TRadioButton;
class TSpinEdit;
class TStream;
class TTabSheet;

class TfrLastprofil : public QWidget {
    Q_OBJECT

public:
    explicit TfrLastprofil(QWidget* parent = nullptr);
    ~TfrLastprofil() override;

    bool bAllgemeinAnzeigen = true;
    // The bound record, not owned; it unbinds itself when it goes.
    TLastProfil* LastProfil = nullptr;

    TPageControl* pcLP;
    TTabSheet *tsAllgemein, *tsProfil, *tsFRFreiBelastung, *tsErholung, *tsLBProfil,
        *tsLBFreiBelastung, *tsLBFreiErholung, *tsAlarmgrenzen, *tsBlutdruckMessung, *tsBDFrei,
        *tsLaktatMessung;

    // "Allgemein"
    TRadioButton *rbFahrradErgo, *rbLaufbandErgo, *rbIPNTest;
    TEdit* edBezeichnung;
    TMemo* mBeschreibung;
    // "Profil" (bicycle)
    TRadioButton *rbtnStufe, *rbtnRampe, *rbtnFRFrei;
    TCheckBox* cbxErgospirometrie;
    QGroupBox *gbAnfangslast, *gbStufe, *gbRampe, *gbMaxLast;
    TCSpinEdit *csedALW, *csedALM, *csedStufenhoehe, *csedStufenDauer, *csedRampensteigung,
        *csedMaxLast;
    // "FR Frei Belastung"
    TDBGrid* dbgFRLPFrei;
    TDBNavigator* dbnavFRFrei;
    // "Erholphasen"
    TRadioButton *rbtnE1Absolut, *rbtnE1Relativ, *rbtnE2Absolut, *rbtnE2Relativ;
    TCSpinEdit *csedE1Watt, *csedE1Prozent, *csedE1Dauer, *csedE2Watt, *csedE2Prozent,
        *csedE2Dauer;
    // "Profil" (treadmill)
    TRadioButton *rbLBBruce, *rbLBModBruce, *rbLBNaughton, *rbLBEllestad, *rbLBBalke, *rbLBFrei;
    TCheckBox* cbxErgospirometrieLB;
    TCSpinEdit* csedAWLB;
    // "LB Frei Belastung"
    TFloatSpinEdit *fsedLBAnfangV, *fsedLBStufeV, *fsedLBVMax;
    TSpinEdit *sedLBAnfangM, *sedLBAnfangDauer, *sedLBStufeM, *sedLBStufeDauer, *sedLBMMax;
    // "LB Frei Erholung"
    TRadioButton *rbLBE1Abs, *rbLBE1Rel, *rbLBE2Abs, *rbLBE2Rel;
    TFloatSpinEdit *fsedLBE1VAbs, *fsedLBE2VAbs;
    TSpinEdit *sedLBE1MAbs, *sedLBE1VRel, *sedLBE1MRel, *sedLBE1Dauer;
    TSpinEdit *sedLBE2MAbs, *sedLBE2VRel, *sedLBE2MRel, *sedLBE2Dauer;
    // "Alarmgrenzen"
    TCheckBox *cbxAGHF, *cbxAGSystole, *cbxAGDiastole, *cbxAGST, *cbxAGVES, *cbxAGVTach;
    TCSpinEdit *csedAGHF, *csedAGSys, *csedAGDias, *csedAGST, *csedAGVESMin;
    // "Blutdruckmessung"
    TRadioButton *rbtnKeineLBD, *rbtnBDLLSEnde, *rbtnLBDMin, *rbtnLBDFrei;
    TCSpinEdit* csedLBDMin;
    QGroupBox* gbBDErholung;
    TRadioButton *rbtnKeineEBD, *rbtnEBDMin, *rbtnEBDFrei;
    TCSpinEdit* csedEBDMin;
    TRadioButton *rbtnBDMManuell, *rbtnBDMAuto;
    // "Blutdruckmessung frei"
    QGroupBox *gbLBDFrei, *gbEBDFrei;
    TDBGrid *dbgFreiLBD, *dbgFreiEBD;
    TDBNavigator *dbnavFreiLBD, *dbnavFreiEBD;
    // "Laktatmessung"
    TRadioButton *rbtnLKeinLaktat, *rbtnLEndeLaktat, *rbtnLLaktatMin;
    TCSpinEdit* csedLLaktatMin;
    TRadioButton *rbtnEKeinLaktat, *rbtnErholungLaktat;
    TCSpinEdit* csedELaktatMin;
    QGroupBox* gbLaktatArt;
    TRadioButton *rbtnLaktatManuell, *rbtnLaktatAuto;
    QGroupBox* gbLBAutoStop;
    TCheckBox* cbxLBAutoStop;

    // The free tables and their fields.
    std::unique_ptr<TMemoryTable> rxmdFRFreiLast, rxmdFreiLBD, rxmdFreiEBD;
    TMemoryField *rxmdFRFreiLastStufenNr, *rxmdFRFreiLastAnstiegszeit, *rxmdFRFreiLastLast,
        *rxmdFRFreiLastDauer;
    TMemoryField *rxmdFreiLBDNr, *rxmdFreiLBDZeitpunkt, *rxmdFreiEBDNr, *rxmdFreiEBDZeitpunkt;
    std::unique_ptr<TDataSource> dsFRFreiLast, dsFreiLBD, dsFreiEBD;

    // Brings the pages and controls in line with the choices made.
    void KontrollenAnpassen();
    void SetbAllgemeinAnzeigen(bool show);

    // The blobs into their tables, and the cleaned tables into the blobs
    // (replacing their content). A null stream does nothing. A count the
    // blob cannot hold loads no rows.
    void FRFreiLastAusStream(TStream* stream);
    void FRFreiLastInStream(TStream* stream);
    void FreiLBDAusStream(TStream* stream);
    void FreiLBDInStream(TStream* stream);
    void FreiEBDAusStream(TStream* stream);
    void FreiEBDInStream(TStream* stream);
    void FRFreiLastBereinigen();
    void FreiLBDBereinigen();
    void FreiEBDBereinigen();

    // No lactate under load means none in recovery; the recovery minutes
    // follow their button.
    void LLaktatClick();
    // The tab of tabIndex: the active one bold in maroon.
    void pcLPDrawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active);

private:
    void CreateAllgemein();
    void CreateProfil();
    void CreateErholung();
    void CreateLaufband();
    void CreateAlarmgrenzen();
    void CreateBlutdruck();
    void CreateLaktat();
    void CreateTabellen();
};
