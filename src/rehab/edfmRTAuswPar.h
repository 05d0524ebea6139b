#pragma once
// The modal dialog "Neue Reha-Trainings-Auswertung" of an evaluation's
// parameters: the shared controls, OK closing only when the record's
// required fields are filled, the help button hidden.

#include "platform/ui/Form.h"
#include "rehab/RTAuswParMaske.h"

class TfmRTAuswPar : public TForm, public TRTAuswParMaske {
    Q_OBJECT

public:
    explicit TfmRTAuswPar(QWidget* parent = nullptr);
    ~TfmRTAuswPar() override;

    void FormCloseQuery(bool& CanClose);
    bool CloseQuery() override;
};
