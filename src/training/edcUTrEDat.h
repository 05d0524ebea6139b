#pragma once
// One row of tbUTrEDat_: the results of one rehabilitation training (as
// recorded or as edited) with the findings texts and the Borg rating,
// edited in the training findings dialog "TfmTrEDat".

#include "db/record/object/edcDBObject.h"

class TForm;
class TUntersuchung;

class TUTrEDat : public TDBObject {
public:
    TUTrEDat();
    ~TUTrEDat() override;

    TForm* fmEdit = nullptr;                  // findings dialog while Edit runs
    TUntersuchung* usUntersuchung = nullptr;  // owning training; not owned

    // The dialog's last modal result, 0 when it never closed.
    int Edit() override;
    // The linked controls, "BefundetAm" and the Borg rating in the list of
    // its scale (the configured one when the rating is on none).
    void EditFelderFuellen() override;
    // "BefundetAm" (unreadable: shown, false, nothing read), the rating
    // from the visible list, then the linked controls.
    bool EditFelderLesen() override;
};
