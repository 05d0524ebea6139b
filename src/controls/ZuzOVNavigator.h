#pragma once
// Data-aware navigator whose button pictures come in three colour sets.
// A new navigator shows the standard buttons; a colour change loads that
// colour's pictures into every button, hidden ones included.

#include <map>
#include <string>

#include "platform/rtl/VersionMembers.h"
#include "platform/ui/DBNavigator.h"

enum _TExtNavButtonColor { nbcBlack, nbcBlue, nbcRed };

class TZuzOVNavigator : public TDBNavigator, public TVersionMembers {
    Q_OBJECT

public:
    explicit TZuzOVNavigator(QWidget* parent = nullptr);

    _TExtNavButtonColor NavButtonColor() const { return colour_; }
    void SetNavButtonColor(_TExtNavButtonColor colour);
    // Name of the picture a button shows; empty for the standard one.
    std::string GlyphName(TNavigateBtn button) const;

private:
    _TExtNavButtonColor colour_ = nbcBlack;
    std::map<TNavigateBtn, std::string> glyphNames_;
};
