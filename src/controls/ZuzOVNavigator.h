#pragma once
// Data-aware navigator whose button pictures come in three colour sets.
// A new navigator shows the standard buttons; a colour change loads that
// colour's pictures into every button, hidden ones included.

#include <map>
#include <string>

#include "platform/rtl/Version.h"
#include "platform/ui/DBNavigator.h"

class TStringList;

enum _TExtNavButtonColor { nbcBlack, nbcBlue, nbcRed };

class TZuzOVNavigator : public TDBNavigator {
    Q_OBJECT

public:
    explicit TZuzOVNavigator(QWidget* parent = nullptr);

    _TExtNavButtonColor NavButtonColor() const { return colour_; }
    void SetNavButtonColor(_TExtNavButtonColor colour);
    // Name of the picture a button shows; empty for the standard one.
    std::string GlyphName(TNavigateBtn button) const;

    virtual std::string GetasVersion() const { return version_.asVersion(); }
    virtual std::string GetasVersionDate() const { return version_.asVersionDate(); }
    virtual std::string GetasVersionName() const { return version_.asVersionName(); }
    virtual std::string GetasVersionString() const { return version_.asVersionString(); }
    virtual void SetasVersion(const std::string&) {}
    virtual void SetasVersionDate(const std::string&) {}
    virtual void SetasVersionName(const std::string&) {}
    virtual void SetasVersionString(const std::string&) {}

private:
    _TExtNavButtonColor colour_ = nbcBlack;
    std::map<TNavigateBtn, std::string> glyphNames_;
    TVersionInfo version_;
};
