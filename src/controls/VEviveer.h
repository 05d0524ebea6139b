#pragma once
// Prints text pages in physical units: a unit of measure, margins in that
// unit, logical (0, 0) at the top-left margin corner, font sizes in points.
// Prints on the installed printers; when the setting PdfFile under
// HKEY_CURRENT_USER\SOFTWARE\Kestrel\VEvive names a file, into that PDF
// file instead. With neither, every printer operation is a no-op and the
// canvas is the component's own.

#include <QRect>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "controls/Canvas.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VersionMembers.h"

class QPainter;
class QPrinter;
class TStringList;

ORVANO_DECLARE_EXCEPTION(EPrinter, Exception);

enum TScaling : uint8_t { pscDot, pscMil, pscMetric10, pscMetric100 };
enum TVEviveerOrientation { xpoPortrait, xpoLandscape };
enum TVEviveerCapability { xpcCopies, xpcOrientation, xpcCollation };
using TVEviveerCapabilities = std::set<TVEviveerCapability>;

// Settings key and value naming the PDF file that takes the output.
inline constexpr const char* kVEviveKey = "\\SOFTWARE\\Kestrel\\VEvive";
inline constexpr const char* kVEvivePdfFile = "PdfFile";

// Window and viewport extents of the device mapping for one axis.
struct TMapExtents {
    int Window;
    int Viewport;
};

class TVEvive : public TComponent, public TVersionMembers {
public:
    explicit TVEvive(TComponent* owner);
    ~TVEvive() override;

    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;

    TScaling Scaling() const { return scaling_; }
    // Ignored while printing; the margins keep their physical size.
    void SetScaling(TScaling scaling);
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    TCanvas* Canvas() const { return canvas_; }

    TFont& Font() { return canvas_->Font(); }
    void SetFont(const TFont& font);
    bool GetAborted() const;
    int GetCopies() const;
    void SetCopies(int copies);
    std::string GetTitle() const;
    void SetTitle(const std::string& title);
    TVEviveerOrientation GetOrientation() const;
    void SetOrientation(TVEviveerOrientation orientation);

    bool GetPrinterAvailable() const { return printerCount_ != 0; }
    bool GetPrinting() const;
    int GetMinMarginLeft() const;
    int GetMinMarginRight() const;
    int GetMinMarginTop() const;
    int GetMinMarginBottom() const;
    TVEviveerCapabilities GetPrinterCapabilities() const;
    // Null without printer; owned by the component.
    const TStringList* GetFonts();
    const TStringList* GetPrinters();
    // The printer device; null without printer.
    QPrinter* GetHandle() const { return printer_.get(); }
    int GetPageNumber() const;
    int GetCurrentPrinter() const { return currentPrinter_; }
    void SetCurrentPrinter(int index);

    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Abort();
    void SetFontSize(int size);
    void SelectFont(const TFont& font);
    static QRect XBounds(int left, int top, int width, int height);
    // The installed printers, or 1 for the PDF file of the settings.
    int PrintersInstalled() const;

    int DotValX(int value) const;
    int DotValY(int value) const;
    int ScaleValX(int value) const;
    int ScaleValY(int value) const;
    static int UnitsPerInch(TScaling scaling);
    static TMapExtents MapExtents(int resolution, int unitsPerInch);

    void DriverParams();
    void SetupPrinter();
    void ClosePrinting();

private:
    QStringList PrinterNames() const;
    void SelectPrinter(int index);

    std::string pdfFile_;
    TScaling scaling_ = pscDot;
    int pageWidth_ = 0, pageHeight_ = 0;
    int printerCount_ = 0;
    int resX_ = 300, resY_ = 300;
    int physWidth_ = 0, physHeight_ = 0;
    int printWidth_ = 0, printHeight_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    int unitsPerInch_ = 1;
    std::unique_ptr<TFont> savedFont_;
    int fontSize_ = 0;
    bool printing_ = false;
    bool aborted_ = false;
    int currentPrinter_ = 0;
    int pageNumber_ = 1;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    TCanvas printerCanvas_;
    std::unique_ptr<TCanvas> ownCanvas_;
    TCanvas* canvas_ = nullptr;
    std::unique_ptr<TStringList> fonts_, printers_;
};
