/*
 * Ties dialog class names to factories, so that code knowing only a name can open the matching
 * dialog. Each factory call creates a new dialog, which the caller owns through the returned
 * unique_ptr.
 */
#include "dialogs/DialogRegistry.h"

#include <memory>

#include "db/edit/RecordDialogs.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmParAusw.h"
#include "dialogs/edfmPatADat.h"
#include "dialogs/edfmTrEDat.h"
#include "dialogs/edfmuAuswahl.h"
#include "dialogs/edfrPatient.h"

void RegisterRecordDialogs()
{
    RegisterRecordDialog("TfmParAusw", [] { return std::make_unique<TfmParAusw>(); });
    RegisterRecordDialog("TfmPatient", [] { return std::make_unique<TfmPatient>(); });
    RegisterRecordDialog("TfmPatADat", [] { return std::make_unique<TfmPatADat>(); });
    RegisterRecordDialog("TfmTrEDat", [] { return std::make_unique<TfmTrEDat>(); });
    RegisterPatientFrameDialog();
    // The call returns a reference to the hook, and the assignment replaces what it held.
    XDTUntersuchungsAuswahl() = XDTUntersuchungsAuswahlZeigen;
}
