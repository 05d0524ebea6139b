#pragma once
// Number parsing for text typed into edits: "," or "." is the decimal mark
// whatever the user's separator. The StrTo forms never fail (no number
// gives 0); the TryStrTo forms tell whether the text is a number.

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TEDTools : public TComponent, public TVersionMembers {
public:
    explicit TEDTools(TComponent* owner);

    // The text as a number truncated toward zero; values beyond the int
    // range are clamped to it.
    int StrToIntEx(const std::string& text) const;
    // The value is kept at double precision.
    double StrToFloatEx(const std::string& text) const;
    // The same readings; false, value untouched, when the text is no number.
    bool TryStrToIntEx(const std::string& text, int& value) const;
    bool TryStrToFloatEx(const std::string& text, double& value) const;

private:
};
