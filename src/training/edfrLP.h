#pragma once
// The load-profile editor frame: one load profile's ergometer, load plan,
// recovery phases, treadmill protocol, alarm limits and blood-pressure and
// lactate plans on the pages of pcLP, and its three free tables in memory.
// A record binds itself to the frame (LastProfil) and fills and reads it;
// the frame keeps its controls consistent while the user edits, and
// exchanges the free tables with text files.

#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "training/ZahlenRaster.h"

class QAction;
class QGroupBox;
class QPainter;
class QTableWidget;
class QToolButton;
class TCheckBox;
class TCSpinEdit;
class TDataSource;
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
class TZuzOVGrid;
class TZuzOVNavigator;

class TfrLastprofil : public QWidget {
    Q_OBJECT

public:
    explicit TfrLastprofil(QWidget* parent = nullptr);
    ~TfrLastprofil() override;

    bool bAllgemeinAnzeigen = true;
    bool bImUpdate = false;  // mirroring of ergospirometry and warm-up runs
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
    TZuzOVGrid* dbgFRLPFrei;
    TZuzOVNavigator* dbnavFRFrei;
    QToolButton *sbtnFRFreiAufwaerts, *sbtnFRFreiAbwaerts;
    // "Erholphasen"
    TRadioButton *rbtnE1Absolut, *rbtnE1Relativ, *rbtnE2Absolut, *rbtnE2Relativ;
    TCSpinEdit *csedE1Watt, *csedE1Prozent, *csedE1Dauer, *csedE2Watt, *csedE2Prozent, *csedE2Dauer;
    // "Profil" (treadmill)
    TRadioButton *rbLBBruce, *rbLBModBruce, *rbLBNaughton, *rbLBEllestad, *rbLBBalke, *rbLBFrei;
    TLabel *lbLBBelastung, *lbLBErholung, *lbLBFreiBelastung, *lbLBFreiErholung;
    QTableWidget* sgLBBelastung;
    TZahlenRaster* sgLBErholung;  // the recovery's speed and incline as typed
    QToolButton* sbtnLBEVorgabe;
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
    TZuzOVGrid *dbgFreiLBD, *dbgFreiEBD;
    TZuzOVNavigator *dbnavFreiLBD, *dbnavFreiEBD;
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

    // "Import ..." and "Export ..." of the three tables' pop-up menus.
    QAction *acImportFRFreiLast, *acExportFRFreiLast, *acImportLBDFrei, *acExportLBDFrei,
        *acImportEBDFrei, *acExportEBDFrei;

    // Brings the pages and controls in line with the choices made.
    void KontrollenAnpassen();
    void SetbAllgemeinAnzeigen(bool show);
    // Runs the handlers of load form, recovery phases and alarm limits.
    virtual void KontrollenAktualisieren();
    // The checked protocol's stages and recovery into the two treadmill
    // grids; the recovery as overridden, or the overrides reset to the
    // protocols' recovery first. Nothing without a bound record.
    void LBProtokollAnzeigen(bool bErholungBehalten);
    // floor(x * 10^n + 0.5) / 10^n
    static double Runden(int n, double x);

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

    // Text files of the tables: replace a table by a file's lines, or write
    // the cleaned table into a file.
    void FRFreiLastImport(const std::string& datei);
    void FRFreiLastExport(const std::string& datei);
    void FreiLBDImport(const std::string& datei);
    void FreiLBDExport(const std::string& datei);
    void FreiEBDImport(const std::string& datei);
    void FreiEBDExport(const std::string& datei);
    // The open (0, 2, 4) or save (1, 3, 5) dialog of the free steps, load
    // times or recovery times; "" when cancelled.
    void DateiWaehlen(int nArt, std::string& asDatei);

    // Handlers, as the controls are wired to them.
    void ArtBelastungClick() { KontrollenAnpassen(); }
    void TypClicked() { KontrollenAnpassen(); }
    void E1Clicked() { KontrollenAnpassen(); }
    void E2Clicked();
    void LBE1Click() { KontrollenAnpassen(); }
    void LBE2Click() { KontrollenAnpassen(); }
    void rbLBBelProfilClick() { KontrollenAnpassen(); }
    void LBDClick() { KontrollenAnpassen(); }
    void BDEClicked() { KontrollenAnpassen(); }
    void cbxAGHFClick();
    void cbxAGSystoleClick();
    void cbxAGDiastoleClick();
    void cbxAGSTClick();
    void cbxErgospirometrieClick();
    void cbxErgospirometrieLBClick();
    void csedALMChange();
    void csedAWLBChange();
    void sbtnLBEVorgabeClick() { LBProtokollAnzeigen(false); }
    // The typed recovery speed and incline, rounded, become the checked
    // protocol's override.
    void sgLBErholungExit();
    void sbtnFRFreiAufwaertsClick();
    void sbtnFRFreiAbwaertsClick();
    void acImportFRFreiLastExecute();
    void acExportFRFreiLastExecute();
    void acImportLBDFreiExecute();
    void acExportLBDFreiExecute();
    void acImportEBDFreiExecute();
    void acExportEBDFreiExecute();
    // No lactate under load means none in recovery; the recovery minutes
    // follow their button.
    void LLaktatClick();
    // The tab of tabIndex: the active one bold in maroon.
    void pcLPDrawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The free blood-pressure group fills its page, its grid above its navigator.
    void FreiBDEinpassen();
    void CreateAllgemein();
    void CreateProfil();
    void CreateErholung();
    void CreateLaufband();
    void CreateAlarmgrenzen();
    void CreateBlutdruck();
    void CreateLaktat();
    void CreateTabellen();
    void Verdrahten();
    void ImportExportMenues();
    void ProtokollGrids(QWidget* parent);
    // The bicycle load forms' part of KontrollenAnpassen.
    void BelastungsformAnpassen();
    void LaufbandAnpassen();
    // A file action: choose, then import or export; errors to the
    // application's exception display.
    void DateiAktion(int nArt, void (TfrLastprofil::*aktion)(const std::string&));
    // Controls enabled or disabled together; names are the labels'.
    void Freigeben(std::initializer_list<QWidget*> controls, bool on);
    QWidget* Kontrolle(const char* name) const;
};
