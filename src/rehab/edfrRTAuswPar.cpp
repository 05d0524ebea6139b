/*
 * Builds the shared controls into an embeddable widget and routes OK and Cancel through
 * RunShowingErrors to the callbacks OnOK and OnCancel; an unset callback makes its click do
 * nothing.
 */
#include "rehab/edfrRTAuswPar.h"

#include "platform/ui/MessageBox.h"

TfrRTAuswPar::TfrRTAuswPar(QWidget* parent, TRTAuswPar* record) : QWidget(parent)
{
    setObjectName("frRTAuswPar");
    CreateControls(this);
    RTAuswPar = record;
    bbtnOK->OnClick = [this] { RunShowingErrors([this] { bbtnOKClick(); }); };
    bbtnCancel->OnClick = [this] { RunShowingErrors([this] { bbtnCancelClick(); }); };
}

TfrRTAuswPar::~TfrRTAuswPar() = default;

void TfrRTAuswPar::bbtnOKClick()
{
    if (OnOK)
        OnOK(this);
}

void TfrRTAuswPar::bbtnCancelClick()
{
    if (OnCancel)
        OnCancel(this);
}
