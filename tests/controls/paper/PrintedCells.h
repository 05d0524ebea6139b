#pragma once
// The cells of a printed page's tables as their blue lines draw them
// (WithBlueLines), read coarsely and, where a letter's ink comes near a
// line, finely; and whether a letter's ink, as its glyph draws it, stays
// inside its cell where the cell is cut, to a printer's dot.

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "PaperTablesFixture.h"
#include "PrintedInk.h"
#include "support/PdfRendered.h"

#ifdef ORVANO_HAVE_POPPLER

// How far a letter's ink may reach past the middle of its cell's line,
// where its cell is cut (mm): a dot of a printer of 300 dpi, the coarsest
// the report prints at, which rounds the cut's edge and the letter's to
// its dots, and a pixel where the line is read finely (kFineDpi).
constexpr double kLineMm = 25.4 / 300 + kFineMm;
constexpr double kFar = 1e9;

// The cell a point of the page lies in, as its blue lines draw it (mm):
// the lines left and right of it, above and below it, and where its left
// line ends, which a row parted at a page's foot is cut at; such a part
// has no line across below it, its right line ending there too. Read
// coarsely (CellAt): the lines' pixels nearest to the point.
struct TCellBox {
    double left, right, top, bottom;
    bool parted = false;
};

// The lines of a page (its blue lines), read coarsely on the page
// rendered at a resolution (`image` at `dpi`), and read again finely where
// a letter's ink lies near them: the page around them rendered at
// kFineDpi, each line once.
class TPageLines {
    TPageLines(const poppler::page& page, TBlueLines coarse, double dpi)
        : page_(page),
          coarse_(std::move(coarse)),
          dpi_(dpi),
          coarseMm_(0.15 + 25.4 / dpi),
          doubtMm_(25.4 / dpi / 2),
          endDoubtMm_(25.4 / dpi),
          innerDoubtMm_(25.4 / dpi / 2 + kFineMm)
    {
    }

public:
    TPageLines(const poppler::page& page, const QImage& image, double dpi)
        : TPageLines(page, TBlueLines(image, dpi), dpi)
    {
    }
    // The page rendered at `dpi` here.
    TPageLines(const poppler::page& page, double dpi)
        : TPageLines(page,
                     WithRenderedPage(page, dpi, {},
                                      [&](const QImage& image) { return TBlueLines(image, dpi); }),
                     dpi)
    {
    }

    const TBlueLines& Coarse() const { return coarse_; }

    TCellBox CellAt(QPointF at) const
    {
        const TBlueLines& lines = coarse_;
        TCellBox box{lines.Nearest(at.x(), at.y(), -1, 0), lines.Nearest(at.x(), at.y(), 1, 0),
                     lines.Nearest(at.x(), at.y(), 0, -1), lines.Nearest(at.x(), at.y(), 0, 1)};
        if (box.left > -kFar) {
            const auto [from, to] = lines.Through(box.left, at.y());
            box.top = std::max(box.top, from);
            box.parted = box.bottom > to + coarseMm_ && box.right < kFar &&
                         std::abs(lines.Through(box.right, at.y()).second - to) <= coarseMm_;
            box.bottom = std::min(box.bottom, to);
        }
        return box;
    }

    // Where the cell of a letter whose ink is `ink` (`cell` around it) is
    // cut (mm): the middles of its lines, and where its left line ends
    // where the cell ends there; read finely on the sides where `ink`
    // comes nearer to them than a coarse reading tells apart, or on every
    // side where `fine`.
    TCellBox CutAt(const QRectF& ink, const TCellBox& cell, bool fine = false)
    {
        const QPointF at = ink.center();
        const auto middle = [&](double edge, int dx, int dy, double ink) {
            if (std::abs(edge) >= kFar)
                return edge;
            if (fine || (ink - edge) * (dx + dy) > kLineMm - doubtMm_)
                return FineMiddle(at, dx, dy, edge);
            return dx != 0 ? coarse_.Middle(edge, at.y(), dx, 0)
                           : coarse_.Middle(at.x(), edge, 0, dy);
        };
        TCellBox cut{middle(cell.left, -1, 0, ink.left()), middle(cell.right, 1, 0, ink.right()),
                     middle(cell.top, 0, -1, ink.top()), middle(cell.bottom, 0, 1, ink.bottom()),
                     cell.parted};
        if (cell.left > -kFar) {
            const auto [from, to] = coarse_.Through(cell.left, at.y());
            if (cell.top == from)
                cut.top =
                    from - ink.top() > kLineMm - endDoubtMm_ ? FineEnd(cell.left, from, -1) : from;
            if (cell.bottom == to)
                cut.bottom =
                    ink.bottom() - to > kLineMm - endDoubtMm_ ? FineEnd(cell.left, to, 1) : to;
        }
        return cut;
    }

    // Where the lines around the cell of a letter whose ink is `ink` (`cell`
    // around it) end towards it (mm): their inner edges, read finely on the
    // sides where whether the ink reaches `reach` past them is more than a
    // coarse reading tells; beyond the page where no line closes the cell
    // (where its left line ends: a row parted at a page's foot).
    TCellBox InnerAt(const QRectF& ink, const TCellBox& cell, double reach)
    {
        const QPointF at = ink.center();
        const double px = 25.4 / dpi_;
        const auto inner = [&](double line, int dx, int dy, double ink) {
            if (std::abs(line) >= kFar)
                return line;
            const double coarse = line - (dx + dy) * px / 2;
            if (std::abs((ink - coarse) * (dx + dy) - reach) > innerDoubtMm_)
                return coarse;
            return FineInner(at, dx, dy, coarse);
        };
        const auto closed = [&](double edge, int dy) {
            return std::abs(edge - coarse_.Nearest(at.x(), at.y(), 0, dy)) <= coarseMm_ ? edge
                                                                                        : dy * kFar;
        };
        return {inner(cell.left, -1, 0, ink.left()), inner(cell.right, 1, 0, ink.right()),
                inner(closed(cell.top, -1), 0, -1, ink.top()),
                inner(closed(cell.bottom, 1), 0, 1, ink.bottom()), cell.parted};
    }

    // How wide the line nearest to the ink's middle in the direction (`dx`,
    // `dy`) is, read finely (mm); 0 where none is.
    double WidthAt(const QRectF& ink, int dx, int dy)
    {
        const auto [strip, inside] = StripThrough(ink.center(), dx);
        const double near = strip.lines.Nearest(inside.x(), inside.y(), dx, dy);
        if (std::abs(near) >= kFar)
            return 0;
        return 2 * std::abs(strip.lines.Middle(inside.x(), inside.y(), dx, dy) - near) + kFineMm;
    }

private:
    // The inner edge of the line nearest to `at` in the direction (`dx`,
    // `dy`) (read coarsely at `near`), read finely.
    double FineInner(QPointF at, int dx, int dy, double near)
    {
        const auto [strip, inside] = StripThrough(at, dx);
        const double found = strip.lines.Nearest(inside.x(), inside.y(), dx, dy);
        return std::abs(found) < kFar ? strip.OnPage(found - (dx + dy) * kFineMm / 2, dx) : near;
    }

    // The middle of the line nearest to `at` in the direction (`dx`, `dy`)
    // (its pixel nearest read coarsely at `near`), read finely.
    double FineMiddle(QPointF at, int dx, int dy, double near)
    {
        const auto [strip, inside] = StripThrough(at, dx);
        const double found = strip.lines.Middle(inside.x(), inside.y(), dx, dy);
        return std::abs(found) < kFar ? strip.OnPage(found, dx) : near;
    }

    // A row of the page (or a column) read finely through `at`, its first
    // pixel at `origin` (mm).
    struct TStrip {
        TBlueLines lines;
        QPointF origin, at;
        // Where a place across it (`dx`: across a row) stands on the page.
        double OnPage(double mm, int dx) const { return mm + (dx != 0 ? origin.x() : origin.y()); }
    };

    // The row of the page read finely through `at` (`dx`: else its column)
    // and where `at` stands in it.
    std::pair<const TStrip&, QPointF> StripThrough(QPointF at, int dx)
    {
        const TStrip& strip = StripAt(at, dx != 0);
        return {strip, (dx != 0 ? QPointF(at.x(), strip.at.y()) : QPointF(strip.at.x(), at.y())) -
                           strip.origin};
    }

    // The lines crossing the page along the row of `at` (`down`) or its
    // column, read finely once for the letters of a cell whose top and
    // bottom (left and right edges) are those of the cell around `at`.
    const TStrip& StripAt(QPointF at, bool down)
    {
        const auto key = down ? std::tuple(down, Px(coarse_.Nearest(at.x(), at.y(), 0, -1)),
                                           Px(coarse_.Nearest(at.x(), at.y(), 0, 1)))
                              : std::tuple(down, Px(coarse_.Nearest(at.x(), at.y(), -1, 0)),
                                           Px(coarse_.Nearest(at.x(), at.y(), 1, 0)));
        if (const auto known = strips_.find(key); known != strips_.end())
            return known->second;
        const poppler::rectf page = page_.page_rect();
        const QRectF area =
            down ? QRectF(0, at.y() - kFineMm, page.width() * kMmPerPoint, 2 * kFineMm)
                 : QRectF(at.x() - kFineMm, 0, 2 * kFineMm, page.height() * kMmPerPoint);
        auto [lines, origin] = Fine(area);
        return strips_.emplace(key, TStrip{std::move(lines), origin, at}).first->second;
    }

    // Where the line down the page at `x` starts (`dy` -1) or ends (1),
    // read coarsely at `end`, read finely.
    double FineEnd(double x, double end, int dy)
    {
        const auto key = std::tuple(dy < 0, Px(x), Px(end));
        if (const auto known = ends_.find(key); known != ends_.end())
            return known->second;
        const QRectF area(QPointF(x - coarseMm_, end - 2 * coarseMm_),
                          QPointF(x + coarseMm_, end + 2 * coarseMm_));
        const auto [lines, origin] = Fine(area);
        const double inside = end - dy * coarseMm_ - origin.y();  // on the line
        double found = end, off = coarseMm_;
        for (double line : lines.Across(inside)) {
            const auto [from, to] = lines.Through(line, inside);
            const double reached = (dy < 0 ? from : to) + origin.y();
            if (std::abs(line + origin.x() - x) < off && std::abs(reached - end) < coarseMm_) {
                found = reached;
                off = std::abs(line + origin.x() - x);
            }
        }
        return ends_[key] = found;
    }

    // The lines of the page's part `area` rendered at kFineDpi, and where
    // its first pixel lies on the page (mm).
    std::pair<TBlueLines, QPointF> Fine(const QRectF& area) const
    {
        const double pxPerMm = kFineDpi / 25.4;
        const QPointF origin(int(area.left() * pxPerMm) / pxPerMm,
                             int(area.top() * pxPerMm) / pxPerMm);
        return {WithRenderedPage(page_, kFineDpi, area,
                                 [](const QImage& image) { return TBlueLines(image, kFineDpi); }),
                origin};
    }

    // The coarse pixel of a place on the page (mm).
    long Px(double mm) const { return std::lround(std::floor(mm * dpi_ / 25.4)); }

    const poppler::page& page_;
    TBlueLines coarse_;
    double dpi_;
    // Half a cell's line (3/4 pt) and a pixel: how far a line read coarsely
    // may lie from where it is read (mm). How far the middle of a line may
    // lie on a letter's side of its pixel nearest to the letter read
    // coarsely (mm): half a pixel, its edges rounded to pixels; and how far
    // short of its last pixel the line may end: a pixel. A letter whose ink
    // comes nearer to them than kLineMm and this has its line read finely.
    // How far a line's inner edge read coarsely may lie from where it is
    // read finely: half a pixel, and a fine one.
    double coarseMm_, doubtMm_, endDoubtMm_, innerDoubtMm_;
    std::map<std::tuple<bool, long, long>, TStrip> strips_;
    std::map<std::tuple<bool, long, long>, double> ends_;
};

// How far from the middle of its cell's side line (3/4 pt wide) a letter's
// ink stands at the least where the row has room: the line's inner half
// and most of the gap the cell keeps beside it (0.1 mm), as read finely.
constexpr double kLeastRoomMm = 0.75 / 2 * 25.4 / 72 + 0.09;

// How far the ink of a letter (`cell` around it) stands from the middles
// of its cell's side lines, the nearer's, read finely (mm).
inline double RoomBeside(TPageLines& lines, const QRectF& ink, const TCellBox& cell)
{
    const TCellBox sides = lines.CutAt(ink, cell, true);
    return std::min(ink.left() - sides.left, sides.right - ink.right());
}

// Whether the ink reaches out of `within` by more than kLineMm.
inline bool InkOutside(const QRectF& ink, const QRectF& within)
{
    return ink.left() < within.left() - kLineMm || ink.right() > within.right() + kLineMm ||
           ink.top() < within.top() - kLineMm || ink.bottom() > within.bottom() + kLineMm;
}

#endif
