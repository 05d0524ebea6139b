#pragma once
// A paragraph's place in a text laid out on paper, as its format gives it
// and Qt's editor shows it: its lines' left edges and widths (the left
// indent, the first line's own, the right indent; each line keeping a
// quarter of the text's width at least), the space above it (the larger
// of its space before and the space after the paragraph above; none above
// the text's first) and the distance of its lines (line spacing), all at
// the paper's scale. A line of exact spacing has its place as high as the
// spacing, its baseline four fifths down it, as word processors set it:
// what of its text reaches out of that place is cut off; a line holding a
// picture higher than that grows to hold it. A line of proportional
// spacing below single has its place as high as that share of its height,
// from its top: its descent reaches past it into the line below.

#include <algorithm>

class QTextBlockFormat;

// How high a laid-out line's text reaches above its baseline and below it,
// and its leading (px; as Qt gives them, the leading may be negative).
struct TLineMetrics {
    double ascent = 0, descent = 0, leading = 0;
    // Its box's height, a leading above the text included.
    double Height() const { return ascent + descent + std::max(leading, 0.0); }
};

class TPaperParagraph {
public:
    // A paragraph of `format` in a text `width` device pixels wide, on paper
    // of `scale` device pixels to Qt's unit.
    TPaperParagraph(const QTextBlockFormat& format, double width, double scale);

    // Where line `index` starts (px right of the text's left edge) and how
    // wide it is.
    double Left(int index) const;
    double Width(int index) const;
    // The space between the paragraph and the one above it.
    double SpaceBelow(const TPaperParagraph& above) const;
    // Where a line goes: its box `shift` below the top of its place, the
    // next line's place `advance` below, the paragraph's end `height` below
    // the place of its last line; `clipped` where its box reaches out of
    // its place (to `height` below its top), which it is cut to.
    struct TLinePlace {
        double shift = 0, advance = 0, height = 0;
        bool clipped = false;
    };
    TLinePlace Place(const TLineMetrics& line, bool holdsPicture) const;
    // Whether its lines are spaced closer than single (proportional spacing
    // below 100 %), and how far a line of `line`'s metrics then reaches
    // past its place into the line below; none otherwise.
    bool Close() const;
    double ReachBelow(const TLineMetrics& line) const;

private:
    double LineHeight(const TLineMetrics& line) const;
    TLinePlace ExactPlace(const TLineMetrics& line, bool holdsPicture) const;

    double left_ = 0, first_ = 0, right_ = 0, width_ = 0;
    double before_ = 0, after_ = 0;
    double scale_ = 1;
    int lineHeightType_ = 0;
    double lineHeight_ = 0;
};
