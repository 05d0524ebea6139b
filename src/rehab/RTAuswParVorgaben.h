#pragma once
// Defaults of a new evaluation's parameters from the training module's
// settings (root HKEY_LOCAL_MACHINE).

#include <string>

struct TRTAuswParVorgaben {
    int nBeginnOffset = 0;  // "RTADefBeginnOffset": first day, days before today
    int nEndeOffset = 0;    // "RTADefEndeOffset": last day, days before today
    std::string asArten;    // "RTADefArten": the training kinds
};

// Reads the two offsets and, with bArten, the kinds; a missing value is
// written with its default (28, 0, every kind), one that cannot be read
// keeps its default. A key that cannot be opened gives offsets 0 and no
// kinds.
TRTAuswParVorgaben RTAuswParVorgabenLesen(bool bArten);
