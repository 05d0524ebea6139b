#pragma once
// A paragraph's place in a text laid out on paper, as its format gives it
// and Qt's editor shows it: its lines' left edges and widths (the left
// indent, the first line's own, the right indent; each line keeping a
// quarter of the text's width at least), the space above it (the larger
// of its space before and the space after the paragraph above; none above
// the text's first) and the distance of its lines (line spacing), all at
// the paper's scale.

class QTextBlockFormat;
class QTextLine;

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
    // How far below the top of a line's place its box lies, how far the
    // next line's place lies below, and how high the paragraph ends below
    // the place of its last line.
    double Shift(const QTextLine& line) const;
    double Advance(const QTextLine& line) const;
    double Height(const QTextLine& line) const;

private:
    double LineHeight(const QTextLine& line) const;

    double left_ = 0, first_ = 0, right_ = 0, width_ = 0;
    double before_ = 0, after_ = 0;
    double scale_ = 1;
    int lineHeightType_ = 0;
    double lineHeight_ = 0;
};
