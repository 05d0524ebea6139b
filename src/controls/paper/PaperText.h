#pragma once
// A findings text laid out on paper: its runs of paragraphs (LaidOutText.h)
// and its tables (PaperTable.h) one below the other, each table after the
// space after the paragraph above it and before the space before the
// paragraph below it; the empty paragraphs Qt keeps beside a table, which
// the editor shows as nothing, left out. A text without tables is laid out
// as one run.

#include <memory>
#include <vector>

#include "controls/paper/LaidOutText.h"
#include "controls/paper/PaperLines.h"

class QFont;
class QPaintDevice;
class QTextDocument;

// Characters `from` to `to` of `text` as a text of their own: with their
// formats, their first paragraph's too, the pictures and items kept
// unshown they hold and the text's default font and tab stops.
std::unique_ptr<QTextDocument> TextPart(const QTextDocument& text, int from, int to);

class TPaperText : public TPaperLines {
public:
    // `text` in `font` where it names none, `width` pixels of `paper` wide,
    // no line of a picture nor a line of a table higher than `tallest`
    // (TLaidOutText, TPaperTable), its letters drawn at `drawn` of their
    // size; what its first and last lines reach out of their places, and
    // its lines' first glyphs' ink, kept where `kept` says so (TKept).
    TPaperText(const QTextDocument& text, const QFont& font, double width, QPaintDevice* paper,
               double tallest, double drawn = 1, TKept kept = {});
    ~TPaperText() override;

    int Count() const override;
    double Top(int i) const override;
    double Bottom(int i) const override;
    double Rise(int i) const override;
    bool HoldsPicture(int i) const override;
    bool Overruns() const override;
    void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const override;
    // How high its lines reach, blank lines at its end too (px).
    double Height() const { return height_; }

private:
    struct TPiece {
        std::unique_ptr<TPaperLines> lines;
        double top;  // px, from the text's top
        int first;   // its first line's number in the text
    };
    // The piece line i is of.
    const TPiece& PieceOf(int i) const;

    std::vector<TPiece> pieces_;
    int count_ = 0;
    double height_ = 0;
};
