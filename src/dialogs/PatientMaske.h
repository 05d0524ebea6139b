#pragma once
// The controls and the behaviour that the patient dialog and the patient
// frame share: the master-data fields in a scroll box, the layout per host
// kind, the birth-date check, undo, emptying and the anamnesis button.

#include <string>

#include "records/PatientDialogs.h"

class IZuzOV;
class QToolButton;
class QWidget;
class TButton;
class TComboBox;
class TComboEdit;
class TDateEdit;
class TEdit;
class TIBDatabase;
class TLabel;
class TMemo;
class TPatADat;
class TPatient;
class TScrollBox;

class TPatientMaske : public virtual IPatientMaske {
public:
    TScrollBox* ScrollBox1;
    // Left column.
    TLabel* Label1;
    TEdit* edIntID;
    TLabel *lbExtID, *lbFallNr;
    TEdit* edExtID;
    TLabel *lbName, *lbHName;
    TEdit* edName;
    TLabel *lbVorname, *lbHVorname;
    TEdit* edVorname;
    TLabel *lbGeburtsname, *lbTiername;
    TEdit* edGebName;
    TLabel* Label6;
    TComboBox* cbxGeschlecht;
    TLabel* Label7;
    TDateEdit* jvdedGebDatum;
    TLabel* lbDateFormat;  // the frame names it lblDateFormat
    TLabel* Label8;
    TEdit* edAktAlter;
    TLabel *lbGeburtsort, *lbTierArt;
    TEdit* edGeburtsort;
    TLabel *Label10, *Label11, *Label12, *Label13, *Label14;
    TEdit *edStrasse, *edPLZ, *edWohnort, *edTelefon, *edFax;
    TLabel *Label19, *Label25, *Label20, *Label26;
    TEdit *edAktGewicht, *edAktGroesse;
    TLabel* lbDiabetikerTyp;
    TEdit* edDiabetikerTyp;
    TLabel* lbIDEp;
    TEdit* edIDEp;
    TLabel* lbStation;
    TEdit* edKassenNr;
    TLabel* Label2;
    TComboEdit* cedZuweiser;
    TEdit* edZwSur;  // hidden: the referrer's key
    TLabel *lbl2, *lbAufnahme;
    TDateEdit *jvdedAufnahme, *jvdedEntlassung;
    TLabel* lbl4;
    TEdit* edAuftragsNummer;
    TLabel *Label27, *lbLetzteU;
    TButton* bbtnParameter;
    QToolButton* sbtnErweitert;
    // Right column.
    TLabel *Label15, *Label17, *Label18, *Label22, *Label23;
    TEdit *edVersicherungsNr, *edKasse, *edVStatus, *edEthnik, *edMuttersprache;
    TLabel *Label24, *lbl3;
    TMemo *memBemerkung, *memBemerkung2;
    TLabel* lbRhythmus;
    TComboBox* cbxRhythmus;
    TLabel* lbDiagnostik;
    TMemo* memDiagnostik;
    TButton* bbtnDiagnostik;
    TLabel* lbPosition;
    TComboBox* cobPosition;

    TAnwendung awTyp = awKeine;
    bool bGenExtId = false;
    TPatient* patient = nullptr;  // not owned

    void Init(TAnwendung kind) override;
    void SetbGenExtId(bool generate) override;
    void SetPatient(TPatient* p) override { patient = p; }
    void FelderLoeschen() override;

    // Handlers.
    void sbtnErweitertClick() { ErweitertAnzeigen(); }
    // The patient's training prescription at the patient's dialog position:
    // for a new patient its editor alone (stored with the patient later),
    // for a stored one edited and saved.
    void bbtnParameterClick();
    // The birth date checked and the age shown; 15127 for a text that is
    // not a date, a date after today or before 1890.
    void edGebDatumExit();
    void bbtnUndoClick();
    // The referrer book, read again, in its dialog on the key in edZwSur;
    // the book, which the user may have changed, is saved through the
    // facade, and once it is stored edZwSur holds the chosen key and
    // cedZuweiser its match code (both empty for none). A store that fails
    // is tried again while the user asks for it; a book that could not be
    // stored, and a chosen referrer another workstation deleted meanwhile
    // (the user is told), leave both as they were. Needs the patient's data
    // module to be owned by the facade; nothing happens while the book
    // cannot be read (the read shows its error), so no empty book replaces
    // the stored one.
    void cedZuweiserButtonClick();
    void bbtnDiagnostikClick();

    // The facade owning the patient's data module, or null.
    IZuzOV* Facade() const;
    // The patient's database, or null.
    TIBDatabase* Datenbank() const;

protected:
    // kind: "Dlg" or "Frame", the first key of the stored view.
    explicit TPatientMaske(const char* kind) : kind_(kind) {}
    ~TPatientMaske() = default;

    // The scroll box with every control, on owner.
    void CreateControls(QWidget* owner);
    // "SysPar" and "ShowRhythmusInPatForm" from the settings.
    void LeseAnzeigeEinstellungen();
    // The stored extended view; errors are shown (not while the connection
    // is interrupted) and give false.
    bool ErweitertGespeichert();
    // Stores the view of sbtnErweitert; errors are shown (as above).
    void ErweitertSpeichern();
    // The rhythm row follows "ShowRhythmusInPatForm".
    void RhythmusZeigen();
    // Saves the anamnesis of a stored patient after its dialog.
    virtual void DiagnostikSpeichern(TPatADat& anamnese) = 0;

    QWidget* owner_ = nullptr;
    std::string asSysPar;
    bool bShowRhythmus = false;

private:
    void CreateLeft(QWidget* box);
    void CreateRight(QWidget* box);
    void Connect();

    const char* kind_;
};
