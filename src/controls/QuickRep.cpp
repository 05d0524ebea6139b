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

QRectF TQRLabel::Bounds(QPainter& painter, const QRectF& band, double pxPerMm) const
{
    const QFontMetricsF metrics(Font.ToQFont(), painter.device());
    const QString text = QString::fromStdString(Caption);
    const double width = metrics.horizontalAdvance(text);
    const double top = band.top() + Top * pxPerMm;
    if (AlignRight)
        return {band.right() - width, top, width, metrics.height()};
    const double left = band.left() + Left * pxPerMm;
    const double room = std::max(1.0, band.right() - left);
    if (width <= room)
        return {left, top, width, metrics.height()};
    const QRectF wrapped =
        metrics.boundingRect(QRectF(left, top, room, 1e6), Qt::TextWordWrap, text);
    return {left, top, room, wrapped.height()};
}

void TQRLabel::Draw(QPainter& painter, const QRectF& band, double pxPerMm) const
{
    const QRectF bounds = Bounds(painter, band, pxPerMm);
    painter.save();
    painter.setFont(Font.ToQFont());
    painter.fillRect(bounds, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(Caption));
    painter.restore();
}

// --- Rich text ---------------------------------------------------------------------------

namespace {

// A rich text laid out on a device: the top and bottom of each line (px,
// from the text's top), blank lines at its end left out.
class TLaidOutText {
public:
    TLaidOutText(const TQRRichText& text, QPaintDevice* device, double pxPerMm)
        : doc_(text.Document().clone()), width_(text.Width * pxPerMm)
    {
        doc_->documentLayout()->setPaintDevice(device);
        doc_->setDefaultFont(text.Font.ToQFont());
        doc_->setDocumentMargin(0);
        doc_->setTextWidth(width_);
        std::size_t shown = 0;
        for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            const double y = doc_->documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QRectF line = layout->lineAt(i).rect();
                lines_.push_back({y + line.top(), y + line.bottom()});
            }
            if (!block.text().trimmed().isEmpty())
                shown = lines_.size();
        }
        lines_.resize(shown);
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    double Top(int i) const { return lines_[i].first; }
    double Bottom(int i) const { return lines_[i].second; }
    // The lines from the text's height `origin` to the end of line `last`
    // - 1, that height at `at`. A line ending where the part begins or
    // beginning where it ends is left out (not drawn under the clip).
    void Draw(QPainter& painter, QPointF at, double origin, int last) const
    {
        painter.save();
        painter.translate(at.x(), at.y() - origin);
        const double top = origin > 0 ? origin + 0.5 : 0;
        const QRectF shown(0, top, width_, std::max(0.0, Bottom(last - 1) - top - 0.5));
        painter.setClipRect(shown);
        doc_->drawContents(&painter, shown);
        painter.restore();
    }

private:
    std::unique_ptr<QTextDocument> doc_;
    double width_;
    std::vector<std::pair<double, double>> lines_;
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
        lines.Draw(painter, at, part.origin, part.first + part.count);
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
                DrawPart(painter, *text, lines, part,
                         {body.left() + text->Left * pxPerMm, body.top() + textTop}, pxPerMm);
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
            for (const auto& element : band->Elements)
                element->Draw(painter, rect, pxPerMm);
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
