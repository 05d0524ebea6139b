#pragma once
// A rich text laid out once on paper, for a report to draw it on every
// device at the device's scale: its lines, each at its paragraph's indents
// and spacing (PaperParagraph.h) inside the text's width, a tab on any of
// them drawn where it was laid out, at the paragraph's own tab stops or the
// document's default ones (PaperTabStops.h).

#include <QPointF>
#include <QTextBlock>

#include <memory>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;
class QTextDocument;
class TPaperTabStops;

class TLaidOutText {
public:
    // `text` in `font` where it names none, `width` pixels of `paper` wide.
    TLaidOutText(const QTextDocument& text, const QFont& font, double width, QPaintDevice* paper);
    ~TLaidOutText();

    // Its lines, blank lines at its end left out.
    int Count() const { return static_cast<int>(lines_.size()); }
    // The top and bottom of line i's box (px, from the text's top).
    double Top(int i) const { return lines_[i].top; }
    double Bottom(int i) const { return lines_[i].bottom; }
    // Whether a line may go past the width all the same (a character wider
    // than it, or a tab drawn off its place where lines would not settle):
    // its report cuts it at its frame.
    bool Overruns() const { return overruns_; }
    // Lines `first` to `last` - 1, the text's height `origin` at `at`: each
    // of them whole, and nothing of the lines around them.
    void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const;

private:
    struct Line {
        QTextBlock block;  // of doc_
        int index;
        double top, bottom;
    };
    std::unique_ptr<QTextDocument> doc_;
    std::unique_ptr<TPaperTabStops> tabs_;
    std::vector<Line> lines_;
    bool overruns_ = false;
};
