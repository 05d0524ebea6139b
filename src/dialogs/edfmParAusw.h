#pragma once
// The findings dialog shared by the findings records of every examination
// kind: comment, medication, findings and diagnosis as rich texts, whether
// and by whom and when the findings were signed, and whether the result is
// pathological. Text modules, printing through the host, undo and two ways
// of enlarging (one text box to the whole dialog, the dialog to the screen).

#include <string>

#include "db/edit/RecordDialogs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class IZuzOV;
class QAction;
class QGroupBox;
class QMenu;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TRichEdit;
class TScrollBox;
class TUntersuchung;

class TfmParAusw : public TForm, public IRecordDialog {
    Q_OBJECT

public:
    explicit TfmParAusw(QWidget* parent = nullptr);
    ~TfmParAusw() override;

    TScrollBox* ScrollBox1;
    QGroupBox* gbKommentar;
    TRichEdit* redKommentar;
    QGroupBox* gbMedikation;
    TRichEdit* redMedikation;
    QGroupBox* gbBefund;
    TRichEdit* redBefund;
    QGroupBox* gbDiagnose;
    TRichEdit* redDiagnose;
    TCheckBox* cbxBefundet;
    TLabel* lbAm;
    TEdit* edBefundetAm;
    TLabel* lbDurch;
    TEdit* edBefundetDurch;
    TCheckBox* cbxPathologisch;
    TLabel* lbZustand;
    TComboBox* cbxZustand;
    QWidget* panButtons;
    TBitBtn* bbtnHelp;
    TBitBtn* bbtnPrint;
    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    QMenu* pmTextbausteine;
    QAction* miTextBausteine;
    QAction* miLZEKGZus;
    QAction* miAnamDiag;
    QAction* miAnamMedik;
    QAction* miAnamBefund;

    TDBObject* dboObjekt = nullptr;  // the findings record, not owned
    int nKMBDFormMax = 1;            // 0 fixed size, 1 can be maximised, 2 opens maximised
    bool bKMBDFeldMax = true;        // a double click enlarges a text box
    bool bDiagnostikButton = false;  // the anamnesis items of the context menu
    TRichEdit* redAktiv = nullptr;   // text box whose context menu opened last
    bool bGeaendert = false;         // changed by the user since shown, undone or filled

    void SetdbObjekt(TDBObject* record) override { dboObjekt = record; }

    // Settings under HKLM "\SOFTWARE\Kestrel\ZuzOV", written back when missing.
    virtual void LadeEinstellungen();
    // The four text boxes as quadrants of the scroll box.
    virtual void SetzeLayout();
    // "am" and "durch" enabled exactly when "Befundet" is checked; a checked
    // box puts the current date and time into an empty "am".
    virtual void BefundetAktualisieren();
    // Empties the edits and takes the combo box's selection; rich edits and
    // check boxes keep their state.
    virtual void FelderLoeschen();
    // The examination owning the record, and its facade; null when none.
    TUntersuchung* GetUntersuchung() const;
    IZuzOV* GetedbAkt() const;
    void ButtonsAktualisieren();
    // The patient's anamnesis text 1 (diagnoses), 2 (medication) or 3
    // (examinations) in place of the active box's selection.
    void FuegeAnamneseEin(int n);

    // Handlers.
    void FormShow() override;
    bool CloseQuery() override;
    void FormDblClick();
    void panButtonsClick();
    void ScrollBox1Resize();
    void cbxBefundetClick();
    void cbxPathologischClick();
    void redEingabeKeyDown();
    // Opening a text box's context menu makes it the active box.
    void redContextPopup(TRichEdit* edit);
    // Enlarges the box of the edit, or restores the quadrants.
    void redDblClick(TRichEdit* edit);
    void bbtnPrintClick();
    void bbtnUndoClick();
    void bbtnUebernehmenClick();
    void miTextBausteineClick();
    void miLZEKGZusClick();
    void miAnamDiagClick() { FuegeAnamneseEin(1); }
    void miAnamMedikClick() { FuegeAnamneseEin(2); }
    void miAnamBefundClick() { FuegeAnamneseEin(3); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateTextBoxes();
    void CreateSigning();
    void CreateButtons();
    void CreateMenu();
    void ConnectHandlers();
    QGroupBox* BoxOf(TRichEdit* edit) const;
    // Keeps the controls below the boxes at their distance from the bottom.
    void AnchorBottom();
    // Replaces the active box's selection; an empty text changes nothing.
    void InsertText(const std::string& text);

    QGroupBox* enlarged_ = nullptr;  // the box filling the dialog, or null
};
