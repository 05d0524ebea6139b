#pragma once
// The anamnesis dialog: diagnoses, medication, echocardiography and
// exercise ECG of a patient. It shows the dialog state of the anamnesis
// record (TPatADatFelder), which runs the reactions of every tick; each
// control changed by the user goes into that state and the dialog shows it
// again.

#include <QPlainTextEdit>

#include <map>

#include "db/edit/RecordDialogs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "records/PatADatFelder.h"
#include "records/PatientDialogs.h"

class QAbstractButton;
class TCaptionPanel;
class TLabel;
class TSpinEdit;

class TfmPatADat : public TForm, public IRecordDialog, public IPatADatDialog {
    Q_OBJECT

public:
    explicit TfmPatADat(QWidget* parent = nullptr);
    ~TfmPatADat() override;

    TCaptionPanel* jvcpnDiagnosen;
    TCaptionPanel* jvcpMedikamente;
    TCaptionPanel* jvcpUntersuchungen;
    QWidget* pnButtons;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnHelp;
    TBitBtn* bbtnUndo;

    TDBObject* dboObjekt = nullptr;  // the anamnesis record, not owned

    void SetdbObjekt(TDBObject* record) override { dboObjekt = record; }
    TPatADatFelder& Felder() override { return felder_; }
    void FelderAnzeigen() override;

    // Clears the controls (through the state, reactions included).
    virtual void FelderLoeschen();
    // The state's summaries.
    std::string GetasDiagnosen() const { return felder_.GetasDiagnosen(); }
    std::string GetasMedikation() const { return felder_.GetasMedikation(); }
    std::string GetasUntersuchungen() const { return felder_.GetasUntersuchungen(); }

    // The control of a state entry.
    QAbstractButton* Control(const TFeldCheck& c) const { return checks_.at(&c); }
    TSpinEdit* Control(const TFeldSpin& s) const { return spins_.at(&s); }
    QPlainTextEdit* Control(const TFeldMemo& m) const { return memos_.at(&m); }

    void FormShow() override;
    void bbtnUndoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateDiagnosen(QWidget* panel);
    void CreateMedikamente(QWidget* panel);
    void CreateUntersuchungen(QWidget* panel);
    void CreateButtons();
    QWidget* Make(TFeldCheck& c, QWidget* parent);
    QWidget* Make(TFeldSpin& s, QWidget* parent);
    QWidget* Make(TFeldMemo& m, QWidget* parent);
    QWidget* Make(TFeldLabel& l, QWidget* parent);

    TPatADatFelder felder_;
    int breite_ = 0;  // what the controls need of the width
    std::map<const TFeldCheck*, QAbstractButton*> checks_;
    std::map<const TFeldSpin*, TSpinEdit*> spins_;
    std::map<const TFeldMemo*, QPlainTextEdit*> memos_;
    std::map<const TFeldLabel*, TLabel*> labels_;
    bool anzeigen_ = false;  // the controls are being set from the state
};
