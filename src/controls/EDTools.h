#pragma once
// Number parsing for text typed into edits: never fails, errors give 0.

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/Version.h"

class TStringList;

class TEDTools : public TComponent {
public:
    explicit TEDTools(TComponent* owner);

    // The text as a number with the user's decimal separator, truncated
    // toward zero; values beyond the int range are clamped to it.
    int StrToIntEx(const std::string& text) const;
    // The first "." counts as a decimal mark whatever the user's separator;
    // the value is kept at double precision.
    double StrToFloatEx(const std::string& text) const;

    virtual std::string GetasVersion() const { return version_.asVersion(); }
    virtual std::string GetasVersionDate() const { return version_.asVersionDate(); }
    virtual std::string GetasVersionName() const { return version_.asVersionName(); }
    virtual std::string GetasVersionString() const { return version_.asVersionString(); }
    virtual void SetasVersion(const std::string&) {}
    virtual void SetasVersionDate(const std::string&) {}
    virtual void SetasVersionName(const std::string&) {}
    virtual void SetasVersionString(const std::string&) {}
    void EVI(TStringList* list, int level) const { version_.EVI(list, level); }

private:
    TVersionInfo version_;
};
