#pragma once
// A rich text laid out once on paper, for a report to draw it on every
// device at the device's scale: its lines, each at its paragraph's indents
// and spacing (PaperParagraph.h) inside the text's width, a tab on any of
// them drawn where it was laid out, at the paragraph's own tab stops or the
// document's default ones (PaperTabStops.h); its pictures scaled down to
// fit (PaperPictures.h). Spaces before a line's first letter that the line
// cannot hold with it are left out (PaperGivingWay.h).

#include <QPointF>
#include <QTextBlock>

#include <limits>
#include <memory>
#include <vector>

#include "controls/paper/PaperLines.h"

class QFont;
class QPaintDevice;
class QPainter;
class QTextDocument;
class TPaperParagraph;
class TPaperTabStops;

// What a text's lines keep that they would draw out of their places: at
// its first and its last line, what lines of exact spacing reach out of
// them; each line set left, its first glyph's ink before its start (where
// the room beside the text for it gave way), drawn right of it as far as
// the blank after its last glyph's ink.
struct TKept {
    bool first = false, last = false;
    bool firstInk = false;
};

class TLaidOutText : public TPaperLines {
public:
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    // `text` in `font` where it names none, `width` pixels of `paper` wide.
    // Its pictures are scaled down, their proportions kept, to the width of
    // their lines, and so that a line holding one is no higher than
    // `tallest` pixels, nor, where the line above it holds none and is not
    // high itself, the two lines together (a page that holds the picture's
    // line can hold the line that leads to it too).
    // Where `kept` says so, what its first line of exact spacing reaches
    // above its place, or its last line below it, is not cut: the text
    // starts that much lower, or ends that much lower (a table's cell,
    // whose row grows to hold it; elsewhere the text's place is where it
    // starts and ends); and its lines keep their first glyphs' ink (TKept).
    TLaidOutText(const QTextDocument& text, const QFont& font, double width, QPaintDevice* paper,
                 double tallest = kNoLimit, TKept kept = {});
    ~TLaidOutText() override;

    // Its lines, blank lines at its end left out.
    int Count() const override { return static_cast<int>(lines_.size()); }
    // The top and bottom of what line i draws (px, from the text's top):
    // its box, cut to its place where it reaches out of it.
    double Top(int i) const override { return lead_ + lines_[i].top; }
    double Bottom(int i) const override { return lead_ + lines_[i].bottom; }
    // Where its first end is kept, what a line of exact spacing reaches
    // above its place (kept where it is drawn first).
    double Rise(int i) const override;
    bool HoldsPicture(int i) const override { return lines_[i].picture; }
    // Whether a line may go past the width all the same (a character wider
    // than it, or a tab drawn off its place where lines would not settle).
    bool Overruns() const override { return overruns_; }
    // Each of the lines whole (a line cut to its place as far as that), and
    // nothing of the lines around them. Their pictures are decoded for it
    // (at kPrintPictureDpi of their size on paper) and released after.
    void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const override;
    // How high its lines reach, blank lines at its end too (px).
    double Height() const { return height_; }

private:
    struct Line {
        QTextBlock block;  // of doc_
        int index;
        double top, bottom;
        bool cut;      // to its place, from top to bottom
        bool picture;  // holds one
        double rise;   // how far up it draws above `top`, not cut (px)
        double shift;  // how far right it is drawn of where it is laid out (px)
        double reach;  // how far down it draws, not cut (px)
    };

    void Collect(const std::vector<TPaperParagraph>& paragraphs);
    bool LowerHighPictureLines(double dpi);

    std::unique_ptr<QTextDocument> doc_;
    std::unique_ptr<TPaperTabStops> tabs_;
    std::vector<Line> lines_;
    double tallest_;
    TKept kept_;
    double lead_ = 0;  // what its first line rises above its place, kept (px)
    bool overruns_ = false;
    double height_ = 0;
};
