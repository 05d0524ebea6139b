#pragma once
// One row of tbUParAusw_: the evaluation of an ECG-type examination, with
// the findings texts, who signed them and when, and the display settings.

#include "db/edcDBObject.h"

class TfmParAusw;
class TUntersuchung;

class TUParAusw : public TDBObject {
public:
    TUParAusw();
    ~TUParAusw() override;

    TfmParAusw* fmParAusw = nullptr;          // findings dialog while it is shown
    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
};
