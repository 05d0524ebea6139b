/*
 * Sets up the dialog's buttons around the shared controls and passes the question whether it may
 * close from CloseQuery to FormCloseQuery.
 */
#include "rehab/edfmRTAuswPar.h"

#include "rehab/edcRTAuswPar.h"

TfmRTAuswPar::TfmRTAuswPar(QWidget* parent) : TForm(parent)
{
    setObjectName("fmRTAuswPar");
    SetCaption("Neue Reha-Trainings-Auswertung");
    CreateControls(this);
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnHelp->hide();
    CenterOnScreen();
}

TfmRTAuswPar::~TfmRTAuswPar() = default;

void TfmRTAuswPar::FormCloseQuery(bool& CanClose)
{
    // Evaluated left to right, so MussFelderChecken runs only after OK and with a record set.
    CanClose = !RTAuswPar || ModalResult() != mrOk || RTAuswPar->MussFelderChecken();
}

bool TfmRTAuswPar::CloseQuery()
{
    bool canClose = true;
    FormCloseQuery(canClose);
    return canClose;
}
