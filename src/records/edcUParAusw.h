#pragma once
// One row of tbUParAusw_: the evaluation of an ECG-type examination, with
// the findings texts, who signed them and when, and the display settings.
// It is edited in the findings dialog "TfmParAusw".

#include "db/record/object/edcDBObject.h"

class TForm;
class TUntersuchung;

class TUParAusw : public TDBObject {
public:
    TUParAusw();
    ~TUParAusw() override;

    TForm* fmParAusw = nullptr;               // findings dialog while Edit runs
    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned

    // The findings dialog's modal result, 0 when it never closed; a dialog
    // that cannot be created raises.
    int Edit() override;
    // Besides the linked controls, "BefundetAm" into and out of
    // edBefundetAm: empty for the date 0. An unreadable date is shown in the
    // error box and gives false before any value changes.
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;
};
