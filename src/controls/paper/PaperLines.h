#pragma once
// The lines of a text laid out on paper, as a report parts them into
// pages: each drawn whole on one page, from its top to its bottom.

#include <QPointF>

class QPainter;

class TPaperLines {
public:
    virtual ~TPaperLines() = default;

    virtual int Count() const = 0;
    // The top and bottom of what line i draws (px, from the text's top).
    virtual double Top(int i) const = 0;
    virtual double Bottom(int i) const = 0;
    // How far what line i draws rises above its top where it is the first
    // line drawn (px): cut there where the line above is drawn too.
    virtual double Rise(int) const { return 0; }
    // Whether line i holds a picture (the line before it goes to its page
    // with it).
    virtual bool HoldsPicture(int i) const = 0;
    // Whether a line may go past the text's width all the same: its report
    // cuts it at its frame.
    virtual bool Overruns() const = 0;
    // Lines `first` to `last` - 1, the text's height `origin` at `at`.
    virtual void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const = 0;
};

// Whether lines of `lines` that end before line `next` leave the line
// before it behind alone: the line leading to a picture goes with it.
inline bool LeadsToPicture(const TPaperLines& lines, int next)
{
    return next > 0 && next < lines.Count() && lines.HoldsPicture(next) &&
           !lines.HoldsPicture(next - 1);
}
