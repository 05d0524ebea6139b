#include "controls/QuickRep.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPixmap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "controls/paper/PaperText.h"
#include "controls/TextLines.h"
#include "controls/VEviveer.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"

namespace {

constexpr double kMmPerInch = 25.4;
// The report is laid out once, on paper: in pixels of this resolution,
// with the fonts' metrics at it. Every device, the preview's too, draws
// that layout scaled to its own resolution, so that a printer, the PDF file
// and the preview break lines and pages alike.
constexpr double kPaperDpi = 1200;
constexpr double kPxPerMm = kPaperDpi / kMmPerInch;
// The end of a text continued on a following page, and the heading of its
// rest there after the text's own heading.
constexpr const char* kFortsetzungMarke = "Fortsetzung auf der nächsten Seite";
constexpr const char* kFortsetzung = " (Fortsetzung)";
// Rests on a following page: the first heading below the band's top, a
// heading's text below the heading, the space after a text's rest. The
// first of them is also the room a detail band keeps below its lowest
// element when a grown page header takes from its height.
constexpr double kRestTopMm = 2.1;
constexpr double kHeadingToTextMm = 4.5;
constexpr double kAfterRestMm = 2.0;

QPaintDevice* Paper()
{
    static QImage paper = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kPaperDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &paper;
}

// The font that draws `font` in its paper size through a painter whose
// coordinates are paper pixels: the painter sizes a font by its device's
// resolution, before it scales.
QFont DeviceFont(QFont font, const QPainter& painter)
{
    font.setPointSizeF(font.pointSizeF() * kPaperDpi / painter.device()->logicalDpiY());
    return font;
}

double LineHeight(const QFont& font)
{
    return QFontMetricsF(font, Paper()).height();
}

}  // namespace

QFont TQRFont::ToQFont() const
{
    const QString family = QString::fromStdString(Name);
    QFont font(QFontDatabase::hasFamily(family)
                   ? family
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(Size);
    font.setBold(Bold);
    return font;
}

// --- Labels ---------------------------------------------------------------------------

namespace {

// Room left between a label's text and the next text to its right or the
// band's edge.
constexpr double kColumnGapMm = 2.0;

// Where a label draws: its font, its lines and the box of each (paper px
// in its band).
struct TLabelPlace {
    explicit TLabelPlace(const TQRLabel& label) : label(&label), font(label.Font.ToQFont())
    {
        const QFontMetricsF metrics(font, Paper());
        lineHeight = metrics.height();
        ascent = metrics.ascent();
        descent = metrics.descent();
    }
    double Width(const QString& line) const
    {
        return QFontMetricsF(font, Paper()).horizontalAdvance(line);
    }
    double Bottom() const { return boxes.empty() ? 0 : boxes.back().bottom(); }

    const TQRLabel* label;
    QFont font;
    double lineHeight, ascent, descent;
    QStringList lines;
    std::vector<QRectF> boxes;
};

// Whether a line box of a placed label's text stands right of `left` on
// some of the heights from `top` to `bottom`.
bool Beside(const QRectF& box, double left, double top, double bottom)
{
    return box.width() > 0 && box.left() > left && box.top() < bottom && top < box.bottom();
}

// The room (px) of a left-aligned label's line from `top` to `bottom`:
// up to the nearest text of the placed labels to its right on those
// heights, or to the band's edge, less the gap.
double LineRoom(const TLabelPlace& place, double top, double bottom,
                const std::vector<TLabelPlace>& placed, double bandWidth)
{
    const double left = place.label->Left * kPxPerMm;
    double right = bandWidth;
    for (const TLabelPlace& other : placed)
        for (const QRectF& box : other.boxes)
            if (Beside(box, left, top, bottom))
                right = std::min(right, box.left());
    return right - kColumnGapMm * kPxPerMm - left;
}

// Whether a band of height `limit` holds the labels of a column from
// `first` on, each on one line, the first not above `y`. Only the lower
// half of the last line's descent, white but for descenders, may reach
// past its bottom.
bool Holds(const std::vector<TLabelPlace>& column, std::size_t first, double y, double limit)
{
    for (std::size_t i = first; i < column.size(); ++i)
        y = std::max(y, column[i].label->Top * kPxPerMm) + column[i].lineHeight;
    return y - column.back().descent / 2 <= limit;
}

// Lays out the labels of one column, top to bottom: each label keeps its
// place unless the one above took more lines, and each of its lines takes
// the room beside it that the placed labels' texts leave, as far as a
// band of height `limit` leaves room for the labels below it; where it
// has none, its last line ends in an ellipsis.
void StackColumn(std::vector<TLabelPlace>& column, const std::vector<TLabelPlace>& placed,
                 double bandWidth, double limit)
{
    std::sort(column.begin(), column.end(), [](const TLabelPlace& a, const TLabelPlace& b) {
        return a.label->Top < b.label->Top;
    });
    double y = 0;
    for (std::size_t i = 0; i < column.size(); ++i) {
        TLabelPlace& place = column[i];
        const double top = std::max(y, place.label->Top * kPxPerMm);
        const TLineWidth room = [&](int line) {
            const double lineTop = top + line * place.lineHeight;
            return place.label->AlignRight
                       ? bandWidth
                       : LineRoom(place, lineTop, lineTop + place.lineHeight, placed, bandWidth);
        };
        const QString text = QString::fromStdString(place.label->Caption);
        place.lines = BreakLines(text, place.font, Paper(), room);
        int most = int(place.lines.size());
        while (most > 1 && !Holds(column, i + 1, top + most * place.lineHeight, limit))
            --most;
        if (most < place.lines.size())
            place.lines = BreakLines(text, place.font, Paper(), room, most);
        for (int line = 0; line < place.lines.size(); ++line) {
            const double width = place.Width(place.lines[line]);
            const double left =
                place.label->AlignRight ? bandWidth - width : place.label->Left * kPxPerMm;
            place.boxes.emplace_back(left, top + line * place.lineHeight, width, place.lineHeight);
        }
        y = place.Bottom();
    }
}

// The labels of a band of width `bandWidth` (px), laid out from the right:
// the right-aligned ones (each across the band) first, then the columns
// of labels with the same left edge, each taking the room the texts
// already placed to its right leave.
std::vector<TLabelPlace> PlaceLabels(const std::vector<const TQRLabel*>& labels, double bandWidth,
                                     double limit)
{
    std::vector<TLabelPlace> places;
    const auto place = [&](std::vector<TLabelPlace> column) {
        StackColumn(column, places, bandWidth, limit);
        places.insert(places.end(), column.begin(), column.end());
    };
    std::vector<double> lefts;
    for (const TQRLabel* label : labels) {
        if (label->AlignRight)
            place({TLabelPlace(*label)});
        else
            lefts.push_back(label->Left);
    }
    std::sort(lefts.begin(), lefts.end(), std::greater<>());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    for (double left : lefts) {
        std::vector<TLabelPlace> column;
        for (const TQRLabel* label : labels)
            if (!label->AlignRight && label->Left == left)
                column.emplace_back(*label);
        place(std::move(column));
    }
    return places;
}

// Its lines on white, each whole on one line; `origin` the band's corner.
void DrawLabel(QPainter& painter, const TLabelPlace& place, QPointF origin)
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(DeviceFont(place.font, painter));
    for (int i = 0; i < place.lines.size(); ++i) {
        const QRectF box = place.boxes[i].translated(origin);
        painter.fillRect(box, Qt::white);
        painter.drawText(QPointF(box.left(), box.top() + place.ascent), place.lines[i]);
    }
    painter.restore();
}

std::vector<const TQRLabel*> Labels(const TQRBand& band)
{
    std::vector<const TQRLabel*> labels;
    for (const auto& element : band.Elements)
        if (const auto* label = dynamic_cast<const TQRLabel*>(element.get()))
            labels.push_back(label);
    return labels;
}

}  // namespace

void TQRLabel::Draw(QPainter& painter, const QRectF& band) const
{
    DrawLabel(painter, PlaceLabels({this}, band.width(), band.height()).front(), band.topLeft());
}

// --- Rich text ---------------------------------------------------------------------------

namespace {

// The part of a text that goes into a height: its lines from `first`, whole
// ones only, and when they are not all, the continuation mark below them.
struct TTextPart {
    int first = 0;
    int count = 0;
    bool continued = false;
    double origin = 0;  // the text's height at the part's top
    double height = 0;  // px taken, the mark included
    bool cut = false;   // its one line higher than that, cut above the mark
};

// The text laid out on paper in its box's width, no line of a picture nor
// of a table higher than `tallest` (px).
std::unique_ptr<TPaperText> LaidOut(const TQRRichText& text, double tallest)
{
    return std::make_unique<TPaperText>(text.Document(), text.Font.ToQFont(), text.Width * kPxPerMm,
                                        Paper(), tallest);
}

QFont MarkFont(const TQRRichText& text)
{
    QFont font = text.Font.ToQFont();
    font.setItalic(true);
    return font;
}

double MarkHeight(const TQRRichText& text)
{
    return LineHeight(MarkFont(text));
}

// Lines ending within `limit` below `origin`, from first on.
int Fitting(const TPaperLines& lines, int first, double origin, double limit)
{
    int n = 0;
    while (first + n < lines.Count() && lines.Bottom(first + n) - origin <= limit)
        ++n;
    return n;
}

// The lines from `first` that go into `limit` below `origin`, with the
// continuation mark below them when not all do; the line leading to a
// picture that does not go in not among them, unless it is their only
// one and the part may not be empty.
TTextPart Place(const TPaperLines& lines, int first, double origin, double limit, double markHeight,
                bool mayBeEmpty)
{
    TTextPart part{first, Fitting(lines, first, origin, limit), false, origin, 0};
    if (first + part.count < lines.Count()) {
        part.continued = true;
        part.count = Fitting(lines, first, origin, limit - markHeight);
        if (part.count > 0 && LeadsToPicture(lines, first + part.count) &&
            (part.count > 1 || mayBeEmpty))
            --part.count;
    }
    const double text = part.count > 0 ? lines.Bottom(first + part.count - 1) - origin : 0;
    part.height = text + (part.continued ? markHeight : 0);
    return part;
}

// The part's lines at `at` and the continuation mark, in the band `band`.
void DrawPart(QPainter& painter, const TQRRichText& text, const TPaperLines& lines,
              const TTextPart& part, QPointF at, const QRectF& band)
{
    const QFont font = MarkFont(text);
    const double height = LineHeight(font);
    if (part.count > 0) {
        painter.save();
        // A line wider than the text all the same (a character wider than
        // its box) is cut at the band's frame, not at the paper's edge.
        if (lines.Overruns())
            painter.setClipRect(band, Qt::IntersectClip);
        // A line higher than the room all the same is cut above the mark.
        if (part.cut)
            painter.setClipRect(QRectF(band.left(), at.y(), band.width(),
                                       part.height - (part.continued ? height : 0)),
                                Qt::IntersectClip);
        lines.Draw(painter, at, part.origin, part.first, part.first + part.count);
        painter.restore();
    }
    if (!part.continued)
        return;
    painter.save();
    painter.setFont(DeviceFont(font, painter));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(at.x(), at.y() + part.height - height, text.Width * kPxPerMm, height),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kFortsetzungMarke));
    painter.restore();
}

// The part of the text in its box on the first page.
TTextPart FirstPagePart(const TQRRichText& text, const TPaperLines& lines)
{
    return Place(lines, 0, 0, text.Height * kPxPerMm, MarkHeight(text), false);
}

void DrawFirstPart(QPainter& painter, const TQRRichText& text, const TPaperLines& lines,
                   const QRectF& band)
{
    DrawPart(painter, text, lines, FirstPagePart(text, lines),
             {band.left() + text.Left * kPxPerMm, band.top() + text.Top * kPxPerMm}, band);
}

}  // namespace

TQRRichText::TQRRichText(std::string name, double left, double top, double width, double height)
    : TQRElement(std::move(name), left, top),
      Width(width),
      Height(height),
      lines_(std::make_unique<QTextDocument>())
{
}

TQRRichText::~TQRRichText() = default;

void TQRRichText::SetRtf(std::string_view bytes)
{
    // Its pictures decoded where they are printed (LaidOutText.h).
    RtfToDocument(bytes, *lines_, TPictureBudget::None());
}

void TQRRichText::LoadFromStream(TStream& stream)
{
    SetRtf(stream.ReadBytes(stream.Remaining()));
}

std::string TQRRichText::Text() const
{
    return ShownText(*lines_).toStdString();
}

void TQRRichText::Draw(QPainter& painter, const QRectF& band) const
{
    DrawFirstPart(painter, *this, *LaidOut(*this, Height * kPxPerMm), band);
}

// --- Page layout -------------------------------------------------------------------------

namespace {

// A band on the page (paper px) with its labels laid out.
struct TBandPlace {
    const TQRBand* band;
    QRectF rect;
    std::vector<TLabelPlace> labels;
};

// The height (mm) a detail band keeps at least: to its lowest element's
// bottom and the room below it.
double DetailMinimum(const TQRBand& band)
{
    double bottom = 0;
    for (const auto& element : band.Elements) {
        if (const auto* text = dynamic_cast<const TQRRichText*>(element.get()))
            bottom = std::max(bottom, text->Top + text->Height);
        else
            bottom =
                std::max(bottom, element->Top + LineHeight(element->Font.ToQFont()) / kPxPerMm);
    }
    return std::min(band.Height, bottom + kRestTopMm);
}

// A page header grown to its labels (mm), at most to `limit`: below its
// lowest line as much room as above its highest label.
double GrownHeight(const TQRBand& band, const std::vector<TLabelPlace>& labels, double limit)
{
    double above = band.Height, bottom = 0;
    for (const TLabelPlace& place : labels) {
        above = std::min(above, place.label->Top);
        bottom = std::max(bottom, place.Bottom() / kPxPerMm);
    }
    return std::clamp(bottom + above, band.Height, std::max(band.Height, limit));
}

// The top (mm) of the page's footers; without one, the bottom margin.
double FooterTop(const TQuickRep& report)
{
    double top = report.PageHeight - report.BottomMargin;
    for (const auto& band : report.Bands)
        if (band->Typ == TQRBandTyp::rbPageFooter)
            top = std::min(top, report.PageHeight - report.BottomMargin - band->Height);
    return top;
}

// How far (mm) the page headers may grow together: as far as the detail
// bands, given no more than their elements need, leave room above the
// footer.
double HeaderGrowth(const TQuickRep& report)
{
    double taken = report.TopMargin;
    for (const auto& band : report.Bands)
        if (band->Typ == TQRBandTyp::rbDetail)
            taken += DetailMinimum(*band);
        else if (band->Typ == TQRBandTyp::rbPageHeader)
            taken += band->Height;
    return std::max(0.0, FooterTop(report) - taken);
}

// A band at `top` of `height` (mm) across the page's band width, with its
// labels laid out.
TBandPlace BandAt(const TQuickRep& report, const TQRBand& band, double top, double height,
                  std::vector<TLabelPlace> labels)
{
    return {&band,
            {report.LeftMargin * kPxPerMm, top * kPxPerMm, report.BandWidth * kPxPerMm,
             height * kPxPerMm},
            std::move(labels)};
}

// The page's bands: the page headers from the top margin, each grown to
// its labels as far as the page leaves room; the detail bands below them,
// ending at the footer (never above their elements); the footers at the
// bottom margin.
std::vector<TBandPlace> LayOut(const TQuickRep& report)
{
    const double width = report.BandWidth * kPxPerMm;
    double growth = HeaderGrowth(report);
    double top = report.TopMargin;
    std::vector<TBandPlace> places;
    for (const auto& band : report.Bands) {
        if (band->Typ != TQRBandTyp::rbPageHeader)
            continue;
        const double limit = band->Height + growth;
        std::vector<TLabelPlace> labels = PlaceLabels(Labels(*band), width, limit * kPxPerMm);
        const double height = GrownHeight(*band, labels, limit);
        places.push_back(BandAt(report, *band, top, height, std::move(labels)));
        growth -= height - band->Height;
        top += height;
    }
    for (const auto& band : report.Bands) {
        if (band->Typ == TQRBandTyp::rbPageHeader)
            continue;
        double bandTop = report.PageHeight - report.BottomMargin - band->Height;
        double height = band->Height;
        if (band->Typ == TQRBandTyp::rbDetail) {
            bandTop = top;
            height =
                std::max(DetailMinimum(*band), std::min(band->Height, FooterTop(report) - top));
            top += height;
        }
        places.push_back(BandAt(report, *band, bandTop, height,
                                PlaceLabels(Labels(*band), width, height * kPxPerMm)));
    }
    return places;
}

const TBandPlace* DetailPlace(const std::vector<TBandPlace>& bands)
{
    for (const TBandPlace& place : bands)
        if (place.band->Typ == TQRBandTyp::rbDetail)
            return &place;
    return nullptr;
}

void DrawFrame(QPainter& painter, const TBandPlace& place, double devicePx)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(devicePx, 0.25 * kPxPerMm));
    const QRectF& rect = place.rect;
    const TQRFrameLines& frame = place.band->Frame;
    painter.save();
    painter.setPen(pen);
    if (frame.Top)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.Bottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (frame.Left)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.Right)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

// A text's rest on a following page: its heading's top and the part below.
struct TRest {
    int page;  // 1 the first following page
    const TQRRichText* text;
    double headingTop;  // px in the detail band
    TTextPart part;
};

// The report laid out on paper once: its bands, the detail band's texts
// and the pages their rests take.
class TPages {
public:
    explicit TPages(const TQuickRep& report)
        : pageWidth_(report.PageWidth * kPxPerMm), bands_(LayOut(report))
    {
        const TBandPlace* detail = DetailPlace(bands_);
        if (!detail)
            return;
        const double height = detail->rect.height();
        for (const auto& element : detail->band->Elements)
            if (const auto* text = dynamic_cast<const TQRRichText*>(element.get()))
                texts_.emplace_back(text, LaidOut(*text, RestRoom(height) - MarkHeight(*text)));
        PlaceRests(height);
    }

    int Count() const { return 1 + (rests_.empty() ? 0 : rests_.back().page); }

    // Page `page` on a painter whose origin is the paper's corner.
    void Draw(QPainter& painter, double dpi, int page) const
    {
        painter.save();
        painter.scale(dpi / kPaperDpi, dpi / kPaperDpi);
        for (const TBandPlace& place : bands_) {
            if (page == 0 || place.band->Typ != TQRBandTyp::rbDetail)
                DrawElements(painter, place);
            DrawFrame(painter, place, kPaperDpi / dpi);
        }
        for (const TRest& rest : rests_)
            if (rest.page == page)
                DrawRest(painter, rest);
        painter.restore();
    }

private:
    const TPaperLines& Lines(const TQRRichText& text) const
    {
        for (const auto& [element, lines] : texts_)
            if (element == &text)
                return *lines;
        throw std::logic_error("text not of the detail band");
    }

    // The room (px) for a text's lines on a following page of its own, of
    // a detail band `bandHeight` high.
    static double RestRoom(double bandHeight)
    {
        return bandHeight - (2 * kRestTopMm + kHeadingToTextMm) * kPxPerMm;
    }

    // The rests of the texts, one after the other below their headings on
    // the pages after the first.
    void PlaceRests(double bandHeight)
    {
        const double top = kRestTopMm * kPxPerMm;
        const double bottom = bandHeight - kRestTopMm * kPxPerMm;
        int page = 0;
        double y = bottom;  // no following page yet
        for (const auto& [text, lines] : texts_) {
            const TTextPart onFirst = FirstPagePart(*text, *lines);
            const double mark = MarkHeight(*text);
            for (int next = onFirst.first + onFirst.count;
                 onFirst.continued && next < lines->Count();) {
                const double textTop = y + kHeadingToTextMm * kPxPerMm;
                TTextPart part =
                    Place(*lines, next, lines->Top(next), bottom - textTop, mark, y > top);
                if (part.count == 0 && y > top) {
                    ++page;
                    y = top;
                    continue;
                }
                if (part.count == 0)  // a line higher than a page: cut
                    part = {next, 1, next + 1 < lines->Count(), lines->Top(next), bottom - textTop,
                            true};
                rests_.push_back({page, text, y, part});
                next += part.count;
                y = part.continued ? bottom : textTop + part.height + kAfterRestMm * kPxPerMm;
            }
        }
    }

    // The band's elements in their order, its labels as laid out, its
    // texts' first parts.
    void DrawElements(QPainter& painter, const TBandPlace& place) const
    {
        for (const auto& element : place.band->Elements) {
            const auto label =
                std::find_if(place.labels.begin(), place.labels.end(),
                             [&](const TLabelPlace& p) { return p.label == element.get(); });
            const auto* text = dynamic_cast<const TQRRichText*>(element.get());
            if (label != place.labels.end())
                DrawLabel(painter, *label, place.rect.topLeft());
            else if (text && place.band->Typ == TQRBandTyp::rbDetail)
                DrawFirstPart(painter, *text, Lines(*text), place.rect);
            else
                element->Draw(painter, place.rect);
        }
    }

    // Below its heading with " (Fortsetzung)", within the detail band.
    void DrawRest(QPainter& painter, const TRest& rest) const
    {
        const QRectF& body = DetailPlace(bands_)->rect;
        const TQRRichText& text = *rest.text;
        TQRLabel heading(text.Name, text.Caption ? text.Caption->Left : text.Left,
                         rest.headingTop / kPxPerMm);
        heading.Caption = (text.Caption ? text.Caption->Caption : text.Name) + kFortsetzung;
        heading.Font = text.Caption ? text.Caption->Font : TQRFont{};
        heading.Draw(painter, body);
        painter.save();
        // A line higher than the band is cut at its bottom.
        painter.setClipRect(QRectF(0, body.top(), pageWidth_, body.height()));
        DrawPart(painter, text, Lines(text), rest.part,
                 {body.left() + text.Left * kPxPerMm,
                  body.top() + rest.headingTop + kHeadingToTextMm * kPxPerMm},
                 body);
        painter.restore();
    }

    double pageWidth_;  // px
    std::vector<TBandPlace> bands_;
    std::vector<std::pair<const TQRRichText*, std::unique_ptr<TPaperText>>> texts_;
    std::vector<TRest> rests_;
};

QImage RenderedPage(const TQuickRep& report, const TPages& pages, double dpi, int page)
{
    const double pxPerMm = dpi / kMmPerInch;
    QImage image(int(std::lround(report.PageWidth * pxPerMm)),
                 int(std::lround(report.PageHeight * pxPerMm)), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.Draw(painter, dpi, page);
    return image;
}

}  // namespace

// --- Report ------------------------------------------------------------------------------

TQRBand* TQuickRep::AddBand(std::string name, TQRBandTyp typ, double height, TQRFrameLines frame)
{
    Bands.push_back(std::make_unique<TQRBand>(std::move(name), typ, height, frame));
    return Bands.back().get();
}

QRectF TQuickRep::BandRect(const TQRBand& band) const
{
    for (const TBandPlace& place : LayOut(*this))
        if (place.band == &band)
            return {place.rect.left() / kPxPerMm, place.rect.top() / kPxPerMm,
                    place.rect.width() / kPxPerMm, place.rect.height() / kPxPerMm};
    return {};
}

int TQuickRep::PageCount() const
{
    return TPages(*this).Count();
}

void TQuickRep::RenderPage(QPainter& painter, double dpi, int page) const
{
    TPages(*this).Draw(painter, dpi, page);
}

void TQuickRep::RenderPages(QPainter& painter, double dpi,
                            const std::function<void()>& newPage) const
{
    const TPages pages(*this);
    for (int page = 0; page < pages.Count(); ++page) {
        if (page > 0)
            newPage();
        pages.Draw(painter, dpi, page);
    }
}

QImage TQuickRep::PageImage(double dpi, int page) const
{
    return RenderedPage(*this, TPages(*this), dpi, page);
}

std::vector<QImage> TQuickRep::PageImages(double dpi) const
{
    const TPages pages(*this);
    std::vector<QImage> images;
    for (int page = 0; page < pages.Count(); ++page)
        images.push_back(RenderedPage(*this, pages, dpi, page));
    return images;
}

void TQuickRep::Print() const
{
    Print(*MakeComponent<TVEvive>());
}

void TQuickRep::Print(TVEvive& printer) const
{
    if (!printer.GetPrinterAvailable())
        throw EPrinter("Es ist kein Drucker eingerichtet");
    if (PrinterIndex >= 0)
        printer.SetCurrentPrinter(PrinterIndex);
    QPrinter& device = *printer.GetHandle();
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    device.setFullPage(true);
    printer.SetTitle(Title);
    printer.BeginDoc();
    try {
        RenderPages(*printer.Canvas()->Painter(), device.resolution(),
                    [&printer] { printer.NewPage(); });
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

void TQuickRep::Preview() const
{
    TQRPreview preview(PageImages(96));
    preview.ShowModal();
}

namespace {

// The pages one below the other, a gap between them.
QImage Stacked(const std::vector<QImage>& pages)
{
    constexpr int kGap = 10;
    int height = 0;
    for (const QImage& page : pages)
        height += page.height() + (height > 0 ? kGap : 0);
    QImage all(pages.front().width(), height, QImage::Format_RGB32);
    all.fill(Qt::gray);
    QPainter painter(&all);
    int top = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, top, page);
        top += page.height() + kGap;
    }
    return all;
}

}  // namespace

TQRPreview::TQRPreview(const std::vector<QImage>& pages, QWidget* parent) : TForm(parent)
{
    setObjectName("QRPreview");
    SetCaption("Vorschau");
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sbSeiten");
    imgSeite = new QLabel(scroll);
    imgSeite->setObjectName("imgSeite");
    const QImage shown = Stacked(pages);
    imgSeite->setPixmap(QPixmap::fromImage(shown));
    scroll->setWidget(imgSeite);
    layout->addWidget(scroll);
    // On a laptop's screen, with room for the window's title bar.
    resize(std::min(shown.width() + 40, 1200), std::min(shown.height() + 40, 700));
}
