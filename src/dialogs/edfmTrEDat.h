#pragma once
// The findings dialog of one training's results: comment, medication,
// findings and diagnosis as rich texts, the Borg rating on the classic or
// the modified scale, whether and by whom and when the findings were signed,
// and whether the result is pathological. Text modules, printing through
// the host and undo; a fixed layout.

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

class TfmTrEDat : public TForm, public IRecordDialog {
    Q_OBJECT

public:
    explicit TfmTrEDat(QWidget* parent = nullptr);
    ~TfmTrEDat() override;

    TScrollBox* ScrollBox1;
    QGroupBox* gbKommentar;
    TRichEdit* redKommentar;
    QGroupBox* gbMedikation;
    TRichEdit* redMedikation;
    QGroupBox* gbBefund;
    TRichEdit* redBefund;
    QGroupBox* gbDiagnose;
    TRichEdit* redDiagnose;
    QGroupBox* gbBorg;
    TComboBox* cbxBorgOrg;
    TComboBox* cbxBorgMod;
    TCheckBox* cbxBefundet;
    TCheckBox* cbxPathologisch;
    TLabel* lbAm;
    TEdit* edBefundetAm;
    TLabel* lbDurch;
    TEdit* edBefundetDurch;
    TBitBtn* bbtnHelp;
    TBitBtn* bbtnPrint;
    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    QMenu* pmTextbausteine;
    QAction* miTextBausteine;

    TDBObject* dboObjekt = nullptr;  // the training-results record, not owned
    TRichEdit* redAktiv = nullptr;   // text box whose context menu opened last
    bool bGeaendert = false;         // changed by the user

    void SetdbObjekt(TDBObject* record) override { dboObjekt = record; }

    // Empties the edits and takes the combo boxes' selection; rich edits and
    // check boxes keep their state.
    virtual void FelderLoeschen();
    // "am" and "durch" enabled exactly when "Befundet" is checked; a checked
    // box puts the current date and time into an empty "am".
    virtual void BefundetAktualisieren();
    // Undo with a change, print with a text; the dialog never runs it.
    virtual void ButtonsAktualisieren();
    // The training owning the record, and its facade; null when none.
    TUntersuchung* GetUntersuchung() const;
    IZuzOV* GetedbAkt() const;

    // Handlers.
    void FormShow() override;
    bool CloseQuery() override;
    void cbxBefundetClick();
    void cbxPathologischClick();
    void redKommentarKeyDown();
    void redContextPopup(TRichEdit* edit);
    void miTextBausteineClick();
    void bbtnPrintClick();
    void bbtnUndoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateTextBoxes();
    void CreateBorg();
    void CreateSigning();
    void CreateButtons();
    void ConnectHandlers();
};
