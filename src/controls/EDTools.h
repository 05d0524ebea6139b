#pragma once
// Number parsing for text typed into edits: never fails, errors give 0.

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TEDTools : public TComponent, public TVersionMembers {
public:
    explicit TEDTools(TComponent* owner);

    // The text as a number with the user's decimal separator, truncated
    // toward zero; values beyond the int range are clamped to it.
    int StrToIntEx(const std::string& text) const;
    // The first "." counts as a decimal mark whatever the user's separator;
    // the value is kept at double precision.
    double StrToFloatEx(const std::string& text) const;

private:
};
