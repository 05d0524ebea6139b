#pragma once
// One row of tbLBDMParAusw_: the findings of a blood-pressure measurement,
// its read-out state and the evaluation (first and last time, phase
// starts, counts and every statistic). The findings are edited in the
// findings dialog "TfmParAusw".

#include "db/record/object/edcDBObject.h"

class TForm;
class TLangzeitBlutdruckMessung;

class TLBDMParAusw : public TDBObject {
public:
    TLBDMParAusw();
    ~TLBDMParAusw() override;

    TForm* fmParAusw = nullptr;                        // findings dialog while Edit runs
    TLangzeitBlutdruckMessung* lbdmMessung = nullptr;  // owning examination; not owned

    // The findings dialog, as every findings record edits it.
    int Edit() override;
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;
};
