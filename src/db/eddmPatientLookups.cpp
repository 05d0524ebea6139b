// The data module's look-ups: one query each, opened, read and closed.

#include "db/eddmPatient.h"
#include "db/eddmPatientNamed.h"

#include "db/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ui/MessageBox.h"

namespace {

void ShowLookupError(const std::exception& e)
{
    MessageBox(e.what(), "", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace

// Lazily builds one query and reuses it for later calls. Generator steps lie outside transaction
// control, so a rollback does not give a number back and gaps can occur. A result of 0 means the
// look-up failed and its message was already shown.
int TdmPat::GetNewCCID()
{
    if (!ibquCCID) {
        ibquCCID = Named<TIBQuery>(this, "ibquCCID");
        ibquCCID->SetDatabase(ibdbQuillstore);
        ibquCCID->SetTransaction(ibtaDefault);
        ibquCCID->SQL().SetText("select gen_id(genCCID_,1) from rdb$Database");
    }
    int number = 0;
    try {
        ibquCCID->Open();
        number = static_cast<int>(ibquCCID->FieldByName("GEN_ID")->AsInt64());
        ibquCCID->Close();
    } catch (const std::exception& e) {
        // Closed here too, so that the next call does not open a query still open.
        ibquCCID->Close();
        ShowLookupError(e);
        number = 0;
    }
    return number;
}
