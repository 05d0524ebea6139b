#pragma once
// One row of tbArchivParAusw_: the findings of an archived examination.
// They are shown in the findings dialog "TfmParAusw", not edited there.

#include "db/record/object/edcDBObject.h"

class TForm;
class TUntersuchung;

class TArchivParAusw : public TDBObject {
public:
    TArchivParAusw();
    ~TArchivParAusw() override;

    TForm* fmParAusw = nullptr;               // findings dialog while Edit runs
    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned

    // Shows the findings once, read-only except "Pathologisch", and answers
    // the dialog's modal result; the record reads nothing back. A dialog
    // that cannot be created raises.
    int Edit() override;
    // Those of the evaluation record, "BefundetAm" included.
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;
};
