/*
 * Runs one print job at a time on a QPrinter, through a QPainter that exists only between BeginDoc
 * and EndDoc or Abort. The constructor decides once whether there is a device, and a null printer_
 * afterwards turns the job methods into no-ops. DriverParams reads the page in device dots,
 * SetupPrinter derives the page size and the painter transform from those dots and the margins,
 * and SetFontSize fits the point size to that transform. BeginDoc runs the three in this order,
 * NewPage repeats the last two, and ClosePrinting clears the job state for both ways of ending.
 */
#include "controls/VEviveer.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"

namespace {

// An empty result means output to the installed printers. The constructor is the only caller, so a
// changed setting takes effect with the next component created.
std::string ConfiguredPdfFile()
{
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(kVEviveKey) && reg.ValueExists(kVEvivePdfFile))
            return reg.ReadString(kVEvivePdfFile);
    } catch (const std::exception&) {
        // an unreadable settings file means no PDF output
    }
    return {};
}

// v * num / den on 64 bits, truncated toward zero, cut to 32 bits.
int Scale(int v, int num, int den)
{
    // The 64-bit product keeps large values from overflowing before the division: 1000000 * 2540
    // is already beyond 32 bits. A zero denominator gives 0.
    return den == 0 ? 0 : int(int64_t(v) * num / den);
}

std::unique_ptr<TStringList> ToStringList(const QStringList& names)
{
    auto list = std::make_unique<TStringList>();
    for (const QString& name : names)
        list->Add(name.toStdString());
    return list;
}

}  // namespace

TVEvive::TVEvive(TComponent* owner)
    : TComponent(owner),
      TVersionMembers(TVersionInfo("VEvive", "1.08.050", "15.06.2007")),
      pdfFile_(ConfiguredPdfFile())
{
    // The device has to be set up before SelectPrinter, which uses printer_ without a check.
    // Resolution and page size keep their initial values here until SetCurrentPrinter or BeginDoc
    // calls DriverParams.
    printerCount_ = PrintersInstalled();
    if (printerCount_ > 0) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!pdfFile_.empty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(QString::fromStdString(pdfFile_));
        }
        canvas_ = &printerCanvas_;
        SelectPrinter(-1);
    } else {
        ownCanvas_ = std::make_unique<TCanvas>();
        canvas_ = ownCanvas_.get();
    }
}

TVEvive::~TVEvive()
{
    // An open job is ended while the printer it draws on still exists; a QPainter must not outlive
    // its device.
    if (painter_ && painter_->isActive())
        painter_->end();
}

// A configured PDF file hides the installed printers: the list then has the single entry PDF, so
// index 0 is its only valid index.
QStringList TVEvive::PrinterNames() const
{
    if (!pdfFile_.empty())
        return {QStringLiteral("PDF")};
    return QPrinterInfo::availablePrinterNames();
}

int TVEvive::PrintersInstalled() const
{
    // A failing printer query counts as no printer, so the constructor falls back to the
    // component's own canvas.
    try {
        return int(uint16_t(PrinterNames().size()));
    } catch (...) {
        return 0;
    }
}

void TVEvive::SelectPrinter(int index)
{
    const QStringList names = PrinterNames();
    // -1 asks for the default printer. If its name is not in the list, as with the PDF entry,
    // indexOf gives -1 and the first entry is taken.
    if (index == -1)
        index = std::max(0, int(names.indexOf(QPrinterInfo::defaultPrinterName())));
    if (index < 0 || index >= names.size())
        throw EPrinter("Druckerindex außerhalb des gültigen Bereichs");
    if (pdfFile_.empty())
        printer_->setPrinterName(names[index]);
    currentPrinter_ = index;
}

void TVEvive::SetCurrentPrinter(int index)
{
    if (!printer_)
        return;
    SelectPrinter(index);
    DriverParams();
}

int TVEvive::UnitsPerInch(TScaling scaling)
{
    switch (scaling) {
    case pscMil: return 1000;
    case pscMetric10: return 254;
    case pscMetric100: return 2540;
    default: return 1;
    }
}

// DotVal turns logical units into dots and ScaleVal turns dots into logical units. Both truncate,
// so a round trip can lose a little; in dot scaling the value passes unchanged.
int TVEvive::DotValX(int value) const
{
    return scaling_ == pscDot ? value : Scale(value, resX_, unitsPerInch_);
}
int TVEvive::DotValY(int value) const
{
    return scaling_ == pscDot ? value : Scale(value, resY_, unitsPerInch_);
}
int TVEvive::ScaleValX(int value) const
{
    return scaling_ == pscDot ? value : Scale(value, unitsPerInch_, resX_);
}
int TVEvive::ScaleValY(int value) const
{
    return scaling_ == pscDot ? value : Scale(value, unitsPerInch_, resY_);
}

void TVEvive::SetScaling(TScaling scaling)
{
    if (printing_)
        return;
    // The margins go through dots, the measure both units share, so the old unit must still be set
    // for these lines. At 300 dpi a margin of 200 in pscMetric10 is 236 dots, which becomes 1998
    // in pscMetric100.
    const int left = DotValX(MarginLeft), right = DotValX(MarginRight);
    const int top = DotValY(MarginTop), bottom = DotValY(MarginBottom);
    scaling_ = scaling;
    unitsPerInch_ = UnitsPerInch(scaling);
    MarginLeft = ScaleValX(left);
    MarginRight = ScaleValX(right);
    MarginTop = ScaleValY(top);
    MarginBottom = ScaleValY(bottom);
}

TMapExtents TVEvive::MapExtents(int resolution, int unitsPerInch)
{
    if (resolution <= 0)
        throw EPrinter("Ungültige Druckerauflösung");
    // Window units correspond to viewport dots, and only their ratio counts. Halving both keeps
    // the window within 16 bits: 300 dpi with 2540 units gives 60960 to 7200, then 30480 to 3600,
    // still 300 / 2540 dots per unit.
    int window = (7200 / resolution) * unitsPerInch;
    int viewport = 7200;
    while (window > 32767) {
        window /= 2;
        viewport /= 2;
    }
    return {window, viewport};
}

// Rereads the device metrics in dots, one resolution serving both axes. The fields are a snapshot:
// a new orientation reaches them only with the next call, at the latest in BeginDoc.
void TVEvive::DriverParams()
{
    if (!printer_)
        return;
    resX_ = resY_ = printer_->resolution();
    const QPageLayout layout = printer_->pageLayout();
    const QRect full = layout.fullRectPixels(resX_);
    const QRect paint = layout.paintRectPixels(resX_);
    physWidth_ = full.width();
    physHeight_ = full.height();
    printWidth_ = paint.width();
    printHeight_ = paint.height();
    offsetX_ = paint.left() - full.left();
    offsetY_ = paint.top() - full.top();
}

void TVEvive::SetupPrinter()
{
    if (!printer_)
        return;
    if (scaling_ == pscDot) {
        pageWidth_ = physWidth_ - MarginLeft - MarginRight - 1;
        pageHeight_ = physHeight_ - MarginTop - MarginBottom - 1;
        return;
    }
    // The margins are taken off in dots and the rest is converted back. With 4960 dots at 600 dpi
    // and margins of 200 in pscMetric10, each margin is 472 dots, 4015 dots remain, and the page
    // width is 1699.
    pageWidth_ =
        Scale(physWidth_ - DotValX(MarginLeft) - DotValX(MarginRight) - 1, unitsPerInch_, resX_);
    pageHeight_ =
        Scale(physHeight_ - DotValY(MarginTop) - DotValY(MarginBottom) - 1, unitsPerInch_, resY_);
    if (!painter_)
        return;
    // Isotropic mapping: one scale for both axes, the smaller one.
    const TMapExtents x = MapExtents(resX_, unitsPerInch_);
    const TMapExtents y = MapExtents(resY_, unitsPerInch_);
    const double scale = std::min(double(x.Viewport) / x.Window, double(y.Viewport) / y.Window);
    QTransform transform;
    // The painter's origin is the corner of the printable area, not of the paper, so the
    // unprintable offset comes off the margin: 472 dots of margin with an offset of 100 shift by
    // 372. Translating before scaling keeps the shift in dots.
    transform.translate(Scale(MarginLeft, resX_, unitsPerInch_) - offsetX_,
                        Scale(MarginTop, resY_, unitsPerInch_) - offsetY_);
    transform.scale(scale, scale);
    painter_->setTransform(transform);
}

void TVEvive::BeginDoc()
{
    if (!printer_)
        return;
    DriverParams();
    painter_ = std::make_unique<QPainter>();
    // A job that cannot start leaves no painter behind and printing_ still false, so a later
    // BeginDoc can try again.
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        throw EPrinter(pdfFile_.empty()
                           ? "Der Druckauftrag kann nicht gestartet werden"
                           : "Die PDF-Datei \"" + pdfFile_ + "\" kann nicht geschrieben werden");
    }
    printerCanvas_.SetPainter(painter_.get());
    // Has to be set before SetFontSize below, which scales the font only while printing_ is true.
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    SetupPrinter();
    // The size is read before the resolution changes and set again after it, so the font keeps its
    // points at the printer's dots per inch. The copy is taken before SetFontSize scales the font,
    // so that ClosePrinting can bring back the unscaled one.
    TFont& font = canvas_->Font();
    const int size = font.Size();
    font.SetPixelsPerInch(resY_);
    font.SetSize(size);
    savedFont_ = std::make_unique<TFont>(font);
    SetFontSize(font.Size());
}

void TVEvive::NewPage()
{
    if (PrintersInstalled() <= 0 || !printing_ || !painter_)
        return;
    if (!printer_->newPage())
        throw EPrinter("Eine neue Seite kann nicht begonnen werden");
    ++pageNumber_;
    // Margins changed since the last page take effect here. The font is set again from fontSize_,
    // which holds the requested points and not the scaled size, so the scaling does not build up
    // from page to page.
    SetupPrinter();
    SetFontSize(fontSize_);
}

void TVEvive::EndDoc()
{
    if (!printer_)
        return;
    if (!painter_)
        throw EPrinter("Es läuft kein Druckauftrag");
    // The result is kept because ClosePrinting destroys the painter; the job state is cleared
    // before a failure is reported.
    const bool ended = painter_->end();
    ClosePrinting();
    if (!ended)
        throw EPrinter("Der Druckauftrag konnte nicht abgeschlossen werden");
}

void TVEvive::Abort()
{
    if (!printer_)
        return;
    if (!painter_)
        throw EPrinter("Es läuft kein Druckauftrag");
    // Stays set after the job has closed, until the next BeginDoc clears it, so a caller can still
    // ask GetAborted.
    aborted_ = true;
    const bool cancelled = printer_->abort();
    if (painter_->isActive())
        painter_->end();
    ClosePrinting();
    // A PDF cannot be cancelled while written: the finished file goes.
    if (!cancelled && !pdfFile_.empty())
        std::filesystem::remove(std::filesystem::path(pdfFile_));
}

void TVEvive::ClosePrinting()
{
    if (printer_ && savedFont_)
        canvas_->Font().Assign(*savedFont_);
    savedFont_.reset();
    printerCanvas_.SetPainter(nullptr);
    painter_.reset();
    printing_ = false;
}

void TVEvive::SetFontSize(int size)
{
    if (!printer_)
        return;
    fontSize_ = size;
    TFont& font = canvas_->Font();
    const int points = std::abs(size);
    // The transform enlarges everything drawn, so the font is set in logical units. 12 points with
    // 2540 units per inch at 600 dpi become size 50; at 600 dots per inch that is about 416 units
    // high, which is 12 / 72 inch.
    font.SetSize(scaling_ != pscDot && printing_
                     ? Scale(points, unitsPerInch_, font.PixelsPerInch())
                     : points);
}

void TVEvive::SelectFont(const TFont& font)
{
    if (!printer_)
        return;
    // Takes over height, name, pitch and style one by one and leaves the rest of the canvas font
    // alone. SetFontSize then has the last word on the size, scaled for the running job; SetFont
    // assigns without that scaling.
    TFont& target = canvas_->Font();
    target.SetHeight(-std::abs(font.Height()));
    target.Name = font.Name;
    target.Pitch = font.Pitch;
    target.Style = font.Style;
    SetFontSize(font.Size());
}

void TVEvive::SetFont(const TFont& font)
{
    canvas_->Font().Assign(font);
}

QRect TVEvive::XBounds(int left, int top, int width, int height)
{
    // Both corners are given as points and QRect counts them as inside. XBounds(10, 20, 100, 50)
    // ends at (110, 70), and its width() is 101.
    return QRect(QPoint(left, top), QPoint(left + width, top + height));
}

bool TVEvive::GetAborted() const
{
    return printer_ && aborted_;
}

bool TVEvive::GetPrinting() const
{
    // Asks the device for its state; the internal guards in SetScaling, NewPage and SetFontSize
    // use printing_ instead.
    return printer_ && printer_->printerState() == QPrinter::Active;
}

int TVEvive::GetCopies() const
{
    return printer_ ? printer_->copyCount() : 1;
}

void TVEvive::SetCopies(int copies)
{
    if (printer_)
        printer_->setCopyCount(copies);
}

std::string TVEvive::GetTitle() const
{
    return printer_ ? printer_->docName().toStdString() : std::string();
}

void TVEvive::SetTitle(const std::string& title)
{
    if (printer_)
        printer_->setDocName(QString::fromStdString(title));
}

TVEviveerOrientation TVEvive::GetOrientation() const
{
    return printer_ && printer_->pageLayout().orientation() == QPageLayout::Landscape ? xpoLandscape
                                                                                      : xpoPortrait;
}

void TVEvive::SetOrientation(TVEviveerOrientation orientation)
{
    if (printer_)
        printer_->setPageOrientation(orientation == xpoLandscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
}

int TVEvive::GetMinMarginLeft() const
{
    return ScaleValX(offsetX_);
}
int TVEvive::GetMinMarginRight() const
{
    // What the printable width and the left offset leave of the paper: 4960 - 4760 - 100 is 100
    // dots, or 42 in pscMetric10 at 600 dpi.
    return ScaleValX(physWidth_ - printWidth_ - offsetX_);
}
int TVEvive::GetMinMarginTop() const
{
    return ScaleValY(offsetY_);
}
int TVEvive::GetMinMarginBottom() const
{
    return ScaleValY(physHeight_ - printHeight_ - offsetY_);
}

TVEviveerCapabilities TVEvive::GetPrinterCapabilities() const
{
    if (!printer_)
        return {};
    TVEviveerCapabilities caps{xpcOrientation, xpcCollation};
    if (printer_->supportsMultipleCopies())
        caps.insert(xpcCopies);
    return caps;
}

const TStringList* TVEvive::GetFonts()
{
    if (!printer_)
        return nullptr;
    // The list is rebuilt on each call, which destroys the previous one, so a pointer from an
    // earlier call must not be kept. GetPrinters works the same way.
    fonts_ = ToStringList(QFontDatabase::families());
    return fonts_.get();
}

const TStringList* TVEvive::GetPrinters()
{
    if (!printer_)
        return nullptr;
    printers_ = ToStringList(PrinterNames());
    return printers_.get();
}

int TVEvive::GetPageNumber() const
{
    return printer_ ? pageNumber_ : 1;
}
