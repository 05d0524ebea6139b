#pragma once
// One row of tbURTABef_: the written findings of a rehabilitation training
// evaluation, edited in the findings dialog "TfmParAusw".

#include "db/record/object/edcDBObject.h"

class TForm;
class TUntersuchung;

class TRTAuswBef : public TDBObject {
public:
    TRTAuswBef();
    ~TRTAuswBef() override;

    TForm* fmEdit = nullptr;                  // findings dialog while Edit runs
    TUntersuchung* usUntersuchung = nullptr;  // owning evaluation; not owned

    // As every findings record: the dialog's last modal result, 0 when it
    // never closed; "BefundetAm" empty for 0, unreadable keeps it open.
    int Edit() override;
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;
};
