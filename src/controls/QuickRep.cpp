#include "controls/QuickRep.h"

#include <QAbstractTextDocumentLayout>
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
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "controls/TextLines.h"
#include "controls/VEviveer.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Rtf.h"

namespace {

constexpr double kMmPerInch = 25.4;
// The end of a text continued on a following page, and the heading of its
// rest there after the text's own heading.
constexpr const char* kFortsetzungMarke = "Fortsetzung auf der nächsten Seite";
constexpr const char* kFortsetzung = " (Fortsetzung)";
// Rests on a following page: the first heading below the band's top, a
// heading's text below the heading, the space after a text's rest.
constexpr double kRestTopMm = 2.1;
constexpr double kHeadingToTextMm = 4.5;
constexpr double kAfterRestMm = 2.0;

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

// Room left between a label's column and the next one or the band's edge.
constexpr double kColumnGapMm = 2.0;
// Labels are laid out as on paper on every device, the preview's included:
// with the font metrics of this resolution, scaled to the device's.
constexpr double kPaperDpi = 1200;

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

// Where a label draws: its font, its lines and their box (device px).
struct TLabelPlace {
    TLabelPlace(const TQRLabel& label, double scale)
        : label(&label), font(label.Font.ToQFont()), scale(scale)
    {
        const QFontMetricsF metrics(font, Paper());
        lineHeight = metrics.height() * scale;
        ascent = metrics.ascent() * scale;
        descent = metrics.descent() * scale;
    }
    double Width(const QString& line) const
    {
        return QFontMetricsF(font, Paper()).horizontalAdvance(line) * scale;
    }

    const TQRLabel* label;
    QFont font;
    double scale;  // device px per paper px
    double lineHeight, ascent, descent;
    QStringList lines;
    QRectF box;
};

// The right edge (mm in the band) of a left-aligned label's column: the
// left edge of the next column to its right, or the band's edge.
double ColumnRight(const TQRLabel& label, const std::vector<const TQRLabel*>& labels,
                   double bandWidth)
{
    double right = bandWidth;
    for (const TQRLabel* other : labels)
        if (!other->AlignRight && other->Left > label.Left)
            right = std::min(right, other->Left);
    return right;
}

// Whether the band holds the labels of a column from `first` on, each on
// one line, the first not above `y`. Only the lower half of the last
// line's descent, white but for descenders, may reach past its bottom.
bool Holds(const std::vector<TLabelPlace>& column, std::size_t first, double y, double bandHeight,
           double pxPerMm)
{
    for (std::size_t i = first; i < column.size(); ++i)
        y = std::max(y, column[i].label->Top * pxPerMm) + column[i].lineHeight;
    return y - column.back().descent / 2 <= bandHeight;
}

// Lays out the labels of one column, top to bottom: each label keeps its
// place unless the one above took more lines, and wraps within `width`
// as far as the band leaves room for those below it.
void StackColumn(std::vector<TLabelPlace>& column, const QRectF& band, double width, double pxPerMm)
{
    std::sort(column.begin(), column.end(), [](const TLabelPlace& a, const TLabelPlace& b) {
        return a.label->Top < b.label->Top;
    });
    double y = 0;
    for (std::size_t i = 0; i < column.size(); ++i) {
        TLabelPlace& place = column[i];
        const QString text = QString::fromStdString(place.label->Caption);
        const double room = width / place.scale;
        const double top = std::max(y, place.label->Top * pxPerMm);
        int most = int(BreakLines(text, place.font, Paper(), room).size());
        while (most > 1 &&
               !Holds(column, i + 1, top + most * place.lineHeight, band.height(), pxPerMm))
            --most;
        place.lines = BreakLines(text, place.font, Paper(), room, most);
        double widest = 0;
        for (const QString& line : place.lines)
            widest = std::max(widest, place.Width(line));
        const double left = place.label->AlignRight ? band.right() - widest
                                                    : band.left() + place.label->Left * pxPerMm;
        place.box = {left, band.top() + top, widest, place.lines.size() * place.lineHeight};
        y = top + place.box.height();
    }
}

// Whether two labels share a column: the same left edge, neither aligned
// to the band's right edge.
bool SameColumn(const TQRLabel& a, const TQRLabel& b)
{
    return &a == &b || (!a.AlignRight && !b.AlignRight && a.Left == b.Left);
}

// The labels of a band in their columns: a label's column reaches from its
// left edge to the next column; a right-aligned label has the band's width.
std::vector<TLabelPlace> PlaceLabels(const std::vector<const TQRLabel*>& labels, const QRectF& band,
                                     double pxPerMm)
{
    const double scale = pxPerMm * kMmPerInch / kPaperDpi;
    std::vector<TLabelPlace> places;
    for (const TQRLabel* label : labels) {
        if (std::any_of(places.begin(), places.end(),
                        [label](const TLabelPlace& p) { return SameColumn(*p.label, *label); }))
            continue;
        std::vector<TLabelPlace> column;
        for (const TQRLabel* member : labels)
            if (SameColumn(*member, *label))
                column.emplace_back(*member, scale);
        const double right = ColumnRight(*label, labels, band.width() / pxPerMm) - kColumnGapMm;
        const double width = label->AlignRight ? band.width() : (right - label->Left) * pxPerMm;
        StackColumn(column, band, width, pxPerMm);
        places.insert(places.end(), column.begin(), column.end());
    }
    return places;
}

// Its lines one below the other on white, each whole on one line, in the
// paper's glyph widths: a paper-sized font scaled to the device.
void DrawLabel(QPainter& painter, const TLabelPlace& place)
{
    painter.save();
    painter.fillRect(place.box, Qt::white);
    painter.setPen(Qt::black);
    QFont font = place.font;
    font.setPointSizeF(font.pointSizeF() / place.scale);
    painter.setFont(font);
    for (int i = 0; i < place.lines.size(); ++i) {
        const QString& line = place.lines[i];
        const double x =
            place.label->AlignRight ? place.box.right() - place.Width(line) : place.box.left();
        painter.save();
        painter.translate(x, place.box.top() + i * place.lineHeight + place.ascent);
        painter.scale(place.scale, place.scale);
        painter.drawText(QPointF(0, 0), line);
        painter.restore();
    }
    painter.restore();
}

// The band's elements in their order, its labels in their columns.
void DrawElements(QPainter& painter, const TQRBand& band, const QRectF& rect, double pxPerMm)
{
    std::vector<const TQRLabel*> labels;
    for (const auto& element : band.Elements)
        if (const auto* label = dynamic_cast<const TQRLabel*>(element.get()))
            labels.push_back(label);
    const std::vector<TLabelPlace> places = PlaceLabels(labels, rect, pxPerMm);
    for (const auto& element : band.Elements) {
        const auto place = std::find_if(places.begin(), places.end(), [&](const TLabelPlace& p) {
            return p.label == element.get();
        });
        if (place != places.end())
            DrawLabel(painter, *place);
        else
            element->Draw(painter, rect, pxPerMm);
    }
}

}  // namespace

void TQRLabel::Draw(QPainter& painter, const QRectF& band, double pxPerMm) const
{
    DrawLabel(painter, PlaceLabels({this}, band, pxPerMm).front());
}

// --- Rich text ---------------------------------------------------------------------------

namespace {

// A rich text laid out on a device: its lines, each with the top and
// bottom of its box (px, from the text's top), blank lines at its end left
// out.
class TLaidOutText {
public:
    TLaidOutText(const TQRRichText& text, QPaintDevice* device, double pxPerMm)
        : doc_(text.Document().clone())
    {
        doc_->documentLayout()->setPaintDevice(device);
        doc_->setDefaultFont(text.Font.ToQFont());
        doc_->setDocumentMargin(0);
        doc_->setTextWidth(text.Width * pxPerMm);
        std::size_t shown = 0;
        for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QRectF box = layout->lineAt(i).rect().translated(layout->position());
                lines_.push_back({layout, i, box.top(), box.bottom()});
            }
            if (!block.text().trimmed().isEmpty())
                shown = lines_.size();
        }
        lines_.resize(shown);
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    double Top(int i) const { return lines_[i].top; }
    double Bottom(int i) const { return lines_[i].bottom; }
    // Lines `first` to `last` - 1, the text's height `origin` at `at`: each
    // of them whole, and nothing of the lines around them.
    void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
    {
        painter.save();
        painter.setPen(Qt::black);
        painter.translate(at.x(), at.y() - origin);
        for (int i = first; i < last; ++i) {
            const QTextLayout& layout = *lines_[i].layout;
            layout.lineAt(lines_[i].index).draw(&painter, layout.position());
        }
        painter.restore();
    }

private:
    struct Line {
        const QTextLayout* layout;  // the block's, owned by doc_
        int index;
        double top, bottom;
    };
    std::unique_ptr<QTextDocument> doc_;
    std::vector<Line> lines_;
};

// The part of a text that goes into a height: its lines from `first`, whole
// ones only, and when they are not all, the continuation mark below them.
struct TTextPart {
    int first = 0;
    int count = 0;
    bool continued = false;
    double origin = 0;  // the text's height at the part's top
    double height = 0;  // px taken, the mark included
};

QFont MarkFont(const TQRRichText& text)
{
    QFont font = text.Font.ToQFont();
    font.setItalic(true);
    return font;
}

double LineHeight(const QFont& font, QPaintDevice* device)
{
    return QFontMetricsF(font, device).height();
}

// Lines ending within `limit` below `origin`, from first on.
int Fitting(const TLaidOutText& lines, int first, double origin, double limit)
{
    int n = 0;
    while (first + n < lines.Count() && lines.Bottom(first + n) - origin <= limit)
        ++n;
    return n;
}

TTextPart Place(const TLaidOutText& lines, int first, double origin, double limit,
                double markHeight)
{
    TTextPart part{first, Fitting(lines, first, origin, limit), false, origin, 0};
    if (first + part.count < lines.Count()) {
        part.continued = true;
        part.count = Fitting(lines, first, origin, limit - markHeight);
    }
    const double text = part.count > 0 ? lines.Bottom(first + part.count - 1) - origin : 0;
    part.height = text + (part.continued ? markHeight : 0);
    return part;
}

void DrawPart(QPainter& painter, const TQRRichText& text, const TLaidOutText& lines,
              const TTextPart& part, QPointF at, double pxPerMm)
{
    if (part.count > 0)
        lines.Draw(painter, at, part.origin, part.first, part.first + part.count);
    if (!part.continued)
        return;
    const QFont font = MarkFont(text);
    const double height = LineHeight(font, painter.device());
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(at.x(), at.y() + part.height - height, text.Width * pxPerMm, height),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kFortsetzungMarke));
    painter.restore();
}

// The part of the text in its box on the first page.
TTextPart FirstPagePart(const TQRRichText& text, const TLaidOutText& lines, QPaintDevice* device,
                        double pxPerMm)
{
    return Place(lines, 0, 0, text.Height * pxPerMm, LineHeight(MarkFont(text), device));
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
    RtfToDocument(bytes, *lines_);
}

void TQRRichText::LoadFromStream(TStream& stream)
{
    SetRtf(stream.ReadBytes(stream.Remaining()));
}

std::string TQRRichText::Text() const
{
    return lines_->toPlainText().toStdString();
}

void TQRRichText::Draw(QPainter& painter, const QRectF& band, double pxPerMm) const
{
    const TLaidOutText lines(*this, painter.device(), pxPerMm);
    const TTextPart part = FirstPagePart(*this, lines, painter.device(), pxPerMm);
    DrawPart(painter, *this, lines, part,
             {band.left() + Left * pxPerMm, band.top() + Top * pxPerMm}, pxPerMm);
}

// --- Report ------------------------------------------------------------------------------

TQRBand* TQuickRep::AddBand(std::string name, TQRBandTyp typ, double height, TQRFrameLines frame)
{
    Bands.push_back(std::make_unique<TQRBand>(std::move(name), typ, height, frame));
    return Bands.back().get();
}

double TQuickRep::BandTop(const TQRBand& band) const
{
    if (band.Typ == TQRBandTyp::rbPageFooter)
        return PageHeight - BottomMargin - band.Height;
    double top = TopMargin;
    const auto before = [&band](TQRBandTyp typ) {
        return typ == TQRBandTyp::rbPageHeader && band.Typ == TQRBandTyp::rbDetail;
    };
    for (const auto& other : Bands) {
        if (other.get() == &band)
            break;
        if (other->Typ == band.Typ || before(other->Typ))
            top += other->Height;
    }
    return top;
}

QRectF TQuickRep::BandRect(const TQRBand& band, double pxPerMm) const
{
    return {LeftMargin * pxPerMm, BandTop(band) * pxPerMm, BandWidth * pxPerMm,
            band.Height * pxPerMm};
}

const TQRBand* TQuickRep::DetailBand() const
{
    for (const auto& band : Bands)
        if (band->Typ == TQRBandTyp::rbDetail)
            return band.get();
    return nullptr;
}

int TQuickRep::DrawRests(QPainter& painter, double pxPerMm, int page) const
{
    const TQRBand* band = DetailBand();
    if (!band)
        return 0;
    QPaintDevice* device = painter.device();
    const QRectF body = BandRect(*band, pxPerMm);
    const double top = kRestTopMm * pxPerMm;
    const double bottom = body.height() - kRestTopMm * pxPerMm;
    int pages = 0;
    double y = bottom;  // no following page yet
    for (const auto& element : band->Elements) {
        const auto* text = dynamic_cast<const TQRRichText*>(element.get());
        if (!text)
            continue;
        const TLaidOutText lines(*text, device, pxPerMm);
        const TTextPart onFirst = FirstPagePart(*text, lines, device, pxPerMm);
        const double mark = LineHeight(MarkFont(*text), device);
        TQRLabel heading(text->Name, text->Caption ? text->Caption->Left : text->Left, 0);
        heading.Caption = (text->Caption ? text->Caption->Caption : text->Name) + kFortsetzung;
        heading.Font = text->Caption ? text->Caption->Font : TQRFont{};
        for (int next = onFirst.first + onFirst.count; onFirst.continued && next < lines.Count();) {
            const double textTop = y + kHeadingToTextMm * pxPerMm;
            TTextPart part = Place(lines, next, lines.Top(next), bottom - textTop, mark);
            if (part.count == 0 && y > top) {
                ++pages;
                y = top;
                continue;
            }
            if (part.count == 0)  // a line higher than a page: cut
                part = {next, 1, next + 1 < lines.Count(), lines.Top(next), bottom - textTop};
            if (pages == page) {
                heading.Top = y / pxPerMm;
                heading.Draw(painter, body, pxPerMm);
                painter.save();
                painter.setClipRect(body);  // a cut line ends at the band
                DrawPart(painter, *text, lines, part,
                         {body.left() + text->Left * pxPerMm, body.top() + textTop}, pxPerMm);
                painter.restore();
            }
            next += part.count;
            y = part.continued ? bottom : textTop + part.height + kAfterRestMm * pxPerMm;
        }
    }
    return pages;
}

int TQuickRep::PageCount(QPainter& painter, double dpi) const
{
    return 1 + DrawRests(painter, dpi / kMmPerInch, 0);
}

void TQuickRep::RenderPage(QPainter& painter, double dpi, int page) const
{
    const double pxPerMm = dpi / kMmPerInch;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.25 * pxPerMm));
    for (const auto& band : Bands) {
        const QRectF rect = BandRect(*band, pxPerMm);
        if (page == 0 || band->Typ != TQRBandTyp::rbDetail)
            DrawElements(painter, *band, rect, pxPerMm);
        painter.save();
        painter.setPen(pen);
        if (band->Frame.Top)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (band->Frame.Bottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (band->Frame.Left)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (band->Frame.Right)
            painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.restore();
    }
    if (page > 0)
        DrawRests(painter, pxPerMm, page);
}

QImage TQuickRep::BlankPage(double dpi) const
{
    const double pxPerMm = dpi / kMmPerInch;
    QImage image(int(std::lround(PageWidth * pxPerMm)), int(std::lround(PageHeight * pxPerMm)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QImage TQuickRep::PageImage(double dpi, int page) const
{
    QImage image = BlankPage(dpi);
    QPainter painter(&image);
    RenderPage(painter, dpi, page);
    return image;
}

std::vector<QImage> TQuickRep::PageImages(double dpi) const
{
    std::vector<QImage> pages{BlankPage(dpi)};
    int count = 0;
    {
        QPainter painter(&pages.front());
        count = PageCount(painter, dpi);
        RenderPage(painter, dpi, 0);
    }
    for (int page = 1; page < count; ++page) {
        pages.push_back(BlankPage(dpi));
        QPainter painter(&pages.back());
        RenderPage(painter, dpi, page);
    }
    return pages;
}

void TQuickRep::Print() const
{
    const std::unique_ptr<TVEvive> printer = MakeComponent<TVEvive>();
    if (!printer->GetPrinterAvailable())
        throw EPrinter("Es ist kein Drucker eingerichtet");
    if (PrinterIndex >= 0)
        printer->SetCurrentPrinter(PrinterIndex);
    QPrinter& device = *printer->GetHandle();
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    device.setFullPage(true);
    printer->SetTitle(Title);
    printer->BeginDoc();
    try {
        const double dpi = device.resolution();
        const int pages = PageCount(*printer->Canvas()->Painter(), dpi);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                printer->NewPage();
            RenderPage(*printer->Canvas()->Painter(), dpi, page);
        }
    } catch (...) {
        printer->Abort();
        throw;
    }
    printer->EndDoc();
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
