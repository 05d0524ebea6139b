#pragma once
// A word processor's shape (\shp, or a group of shapes \shpgrp), read along
// with the group that keeps it (RtfCarriedGroup.h). What it shows is its
// picture: that of its property `pib` ({\sp{\sn pib}{\sv {\pict ...}}}), or,
// where that holds no data, of its picture fill (`fillBlip`), at the size
// its own words give it (\shpleft, \shpright, \shptop, \shpbottom), else
// at the picture's own. Its other properties, its text and its result for
// older readers are none of what it shows; a shape without a picture shows
// nothing.

#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/rtf/RtfPicture.h"

class TRtfShape {
public:
    // A group inside it opens; one inside it closes.
    void Open() { ++depth_; }
    void Close();
    void Word(std::string_view word, bool hasParam, int param);
    // Text inside it (a property's name, a picture's hex digits), and raw
    // bytes (\binN).
    void Text(std::string_view text);
    void Binary(std::string_view bytes);

    // Whether it has a picture to show.
    bool ShowsPicture() const { return Picture() != nullptr; }
    // Its picture as shown, decoded within the budget (none: only
    // measured); nothing without one.
    TShownPicture Shown(TPictureBudget* budget) const;

private:
    // The picture of a property being read (its fill's, else its pib's),
    // and the depth of the group of its \pict word.
    struct TReading {
        bool fill;
        int depth;
    };

    const TRtfPicture* Picture() const;
    void StartPicture();
    // The picture being read, where its own words and data are read.
    TRtfPicture* Reading();

    int depth_ = 0;        // groups open inside it
    int nameDepth_ = -1;   // of the property name (\sn) being read
    std::string name_;     // the last property name read
    int valueDepth_ = -1;  // of the property value (\sv) being read
    std::string valueOf_;  // the property whose value is read
    std::optional<TRtfPicture> pib_, fill_;
    std::optional<TReading> reading_;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};
