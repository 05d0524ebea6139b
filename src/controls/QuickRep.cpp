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

}  // namespace

QFont TQRFont::ToQFont() const
{
    const QString family = QString::fromStdString(Name);
    QFont font(QFontDatabase::hasFamily(family) ? family : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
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
    const QRectF wrapped = metrics.boundingRect(QRectF(left, top, room, 1e6), Qt::TextWordWrap, text);
    return {left, top, room, wrapped.height()};
}

void TQRLabel::Draw(QPainter& painter, const QRectF& band, double pxPerMm) const
{
    const QRectF bounds = Bounds(painter, band, pxPerMm);
    painter.save();
    painter.setFont(Font.ToQFont());
    painter.fillRect(bounds, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Caption));
    painter.restore();
}

// --- Rich text ---------------------------------------------------------------------------

TQRRichText::TQRRichText(std::string name, double left, double top, double width, double height)
    : TQRElement(std::move(name), left, top), Width(width), Height(height),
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
    const std::unique_ptr<QTextDocument> doc(lines_->clone());
    doc->documentLayout()->setPaintDevice(painter.device());
    doc->setDefaultFont(Font.ToQFont());
    doc->setDocumentMargin(0);
    const double width = Width * pxPerMm, height = Height * pxPerMm;
    doc->setTextWidth(width);
    // Only lines that fit whole: the cut lies below the last of them.
    double cut = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF at = doc->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const double bottom = at.y() + layout->lineAt(i).rect().bottom();
            if (bottom > height)
                break;
            cut = std::max(cut, bottom);
        }
    }
    if (cut <= 0)
        return;
    painter.save();
    painter.translate(band.left() + Left * pxPerMm, band.top() + Top * pxPerMm);
    const QRectF shown(0, 0, width, std::max(0.0, cut - 0.5));
    painter.setClipRect(shown);
    doc->drawContents(&painter, shown);
    painter.restore();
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

void TQuickRep::RenderPage(QPainter& painter, double dpi) const
{
    const double pxPerMm = dpi / kMmPerInch;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.25 * pxPerMm));
    for (const auto& band : Bands) {
        const QRectF rect(LeftMargin * pxPerMm, BandTop(*band) * pxPerMm, BandWidth * pxPerMm,
                          band->Height * pxPerMm);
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
}

QImage TQuickRep::PageImage(double dpi) const
{
    const double pxPerMm = dpi / kMmPerInch;
    QImage image(int(std::lround(PageWidth * pxPerMm)), int(std::lround(PageHeight * pxPerMm)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, dpi);
    return image;
}

void TQuickRep::Print() const
{
    const std::unique_ptr<TVEvive> printer = MakeComponent<TVEvive>();
    if (!printer->GetPrinterAvailable())
        throw EPrinter("Es ist kein Drucker eingerichtet");
    if (PrinterIndex >= 0)
        printer->SetCurrentPrinter(PrinterIndex);
    QPrinter& device = *printer->GetHandle();
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    device.setFullPage(true);
    printer->SetTitle(Title);
    printer->BeginDoc();
    try {
        RenderPage(*printer->Canvas()->Painter(), device.resolution());
    } catch (...) {
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}

void TQuickRep::Preview() const
{
    TQRPreview preview(PageImage(96));
    preview.ShowModal();
}

TQRPreview::TQRPreview(const QImage& page, QWidget* parent) : TForm(parent)
{
    setObjectName("QRPreview");
    SetCaption("Vorschau");
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    imgSeite = new QLabel(scroll);
    imgSeite->setObjectName("imgSeite");
    imgSeite->setPixmap(QPixmap::fromImage(page));
    scroll->setWidget(imgSeite);
    layout->addWidget(scroll);
    resize(std::min(page.width() + 40, 1200), std::min(page.height() + 40, 900));
}
