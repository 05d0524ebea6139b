#pragma once
// The patient master-data dialog "Patient": the fields of one patient in
// two columns (the right one in the extended view, kept per workstation),
// the generated external ID, the birth-date check and the anamnesis button.

#include "db/edit/RecordDialogs.h"
#include "dialogs/PatientMaske.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QLabel;

class TfmPatient : public TForm, public TPatientMaske, public IRecordDialog {
    Q_OBJECT

public:
    explicit TfmPatient(QWidget* parent = nullptr);
    ~TfmPatient() override;

    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnHelp;
    QWidget* pnTrevik;
    QLabel* Image2;

    void SetdbObjekt(TDBObject* record) override;
    void ErweitertAnzeigen() override;

    // Caption, generated external ID, settings, extended view, rhythm row.
    void FormShow() override;
    // OK closes only when the patient's required fields are filled.
    bool CloseQuery() override;

protected:
    void DiagnostikSpeichern(TPatADat& anamnese) override;

private:
    // The generator's next number as an external ID; nothing when it fails.
    void ErzeugeExtId();
};
