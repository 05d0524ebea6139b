/*
 * Small helpers without state of their own that work directly on the controls and records handed
 * to them.
 */
#include "dialogs/BefundTeile.h"

#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcUntersuchung.h"

void BefundetSchalten(bool befundet, std::initializer_list<QWidget*> controls, TEdit* am)
{
    for (QWidget* control : controls)
        control->setEnabled(befundet);
    // An existing date is kept, and clearing the box does not remove it.
    if (befundet && Trim(am->Text()).empty())
        am->SetText(DateTimeToStr(Now()));
}

bool HatText(std::initializer_list<TRichEdit*> edits)
{
    for (TRichEdit* edit : edits)
        if (!edit->toPlainText().isEmpty())
            return true;
    return false;
}

void BefundDrucken(TDBObject* record, TUntersuchung* u, IZuzOV* facade)
{
    // The fields are read first so that the printout can include what was just typed.
    if (record)
        record->EditFelderLesen();
    if (u && facade)
        facade->BefundDrucken(VarToStr(u->FKName("FKPatient")->vWert), u);
}
