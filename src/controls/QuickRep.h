#pragma once
// A banded report laid out in millimetres: a page header, a detail and a
// page footer band with optional frame lines, labels that size themselves
// to their text (wrapped where they meet the text beside them, drawn on
// white) and rich-text boxes of fixed size. A page header grows to its
// labels and moves the detail band down, which then ends at the footer. A
// text longer than its box ends there with the mark "Fortsetzung auf der
// nächsten Seite"; its rest follows on pages of their own, with the header
// and footer of the first, in the detail band's frame below its heading
// and " (Fortsetzung)". Fonts not installed fall back to the system's
// sans-serif font. The report is laid out on paper, in the fonts' metrics
// at 1200 dpi, and every device draws that layout scaled: printed through
// the printer component (its printer list and its PDF file setting),
// previewed in a modal window, or rendered into images, it breaks its
// lines and pages alike.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Form.h"

class QFont;
class QLabel;
class QPainter;
class QTextDocument;
class TStream;
class TVEvive;

enum class TQRBandTyp { rbPageHeader, rbDetail, rbPageFooter };

// Font of an element: family, size in points, bold.
struct TQRFont {
    std::string Name = "MS Sans Serif";
    double Size = 8;
    bool Bold = false;
    // The font to draw with; a family not installed becomes sans-serif.
    QFont ToQFont() const;
};

class TQRElement {
public:
    TQRElement(std::string name, double left, double top)
        : Name(std::move(name)), Left(left), Top(top)
    {
    }
    virtual ~TQRElement() = default;
    TQRElement(const TQRElement&) = delete;
    TQRElement& operator=(const TQRElement&) = delete;

    std::string Name;
    double Left, Top;  // millimetres within the band
    TQRFont Font;

    // Draws the element in the band; the painter's coordinates and the
    // band's are pixels of the paper's 1200 dpi.
    virtual void Draw(QPainter& painter, const QRectF& band) const = 0;
};

// A label as wide as its text, drawn on white. The labels of a band with
// the same left edge form a column; each line of a label reaches to the
// text of the labels to its right on its height (or to the band's right
// edge), and a text wider than that wraps, the labels below it in the
// column moving down by the lines it adds. Where a band has no room for
// them even grown as far as the page allows, the last line ends in an
// ellipsis. Right-aligned labels end at the band's right edge.
class TQRLabel : public TQRElement {
public:
    using TQRElement::TQRElement;
    std::string Caption;
    bool AlignRight = false;

    // Draws the label as the only one of its band.
    void Draw(QPainter& painter, const QRectF& band) const override;
};

// A rich text of fixed size; only the lines that fit whole are drawn, and
// when not all fit, the continuation mark below them.
class TQRRichText : public TQRElement {
public:
    TQRRichText(std::string name, double left, double top, double width, double height);
    ~TQRRichText() override;

    double Width, Height;  // millimetres
    // The heading above the box, repeated above the text's rest on a
    // following page (the element's name without one).
    const TQRLabel* Caption = nullptr;

    // The text as an RTF document, or plain text without an RTF header.
    void SetRtf(std::string_view bytes);
    // Reads the stream from its position to its end.
    void LoadFromStream(TStream& stream);
    std::string Text() const;
    const QTextDocument& Document() const { return *lines_; }
    void Draw(QPainter& painter, const QRectF& band) const override;

private:
    std::unique_ptr<QTextDocument> lines_;
};

struct TQRFrameLines {
    bool Top = false, Left = false, Right = false, Bottom = false;
};

class TQRBand {
public:
    TQRBand(std::string name, TQRBandTyp typ, double height, TQRFrameLines frame)
        : Name(std::move(name)), Typ(typ), Height(height), Frame(frame)
    {
    }

    std::string Name;
    TQRBandTyp Typ;
    double Height;  // millimetres
    TQRFrameLines Frame;
    std::vector<std::unique_ptr<TQRElement>> Elements;  // drawn in this order

    template <class Element, class... Args>
    Element* Add(Args&&... args)
    {
        auto element = std::make_unique<Element>(std::forward<Args>(args)...);
        Element* raw = element.get();
        Elements.push_back(std::move(element));
        return raw;
    }
};

class TQuickRep {
public:
    // A4 landscape, millimetres.
    double PageWidth = 297, PageHeight = 210;
    double LeftMargin = 30, TopMargin = 15, RightMargin = 15, BottomMargin = 10;
    double BandWidth = 252.1;
    std::string Title = "Report";
    // Index into the printer component's printers; -1 the default printer.
    int PrinterIndex = -1;
    std::vector<std::unique_ptr<TQRBand>> Bands;

    TQRBand* AddBand(std::string name, TQRBandTyp typ, double height, TQRFrameLines frame);
    // Where the band lies on the page (millimetres) as laid out: the
    // header from the top margin, grown to its labels as far as the page
    // leaves room; the detail below it, ending at the footer but not above
    // its elements; the footer at the bottom margin. Empty for a band not
    // of the report.
    QRectF BandRect(const TQRBand& band) const;

    // The number of pages: 1, and the pages the rests of the detail band's
    // texts take; the same on every device.
    int PageCount() const;
    // Draws page `page` (0 the first) at `dpi`; the painter's origin is the
    // paper's corner.
    void RenderPage(QPainter& painter, double dpi, int page = 0) const;
    // Draws every page, calling `newPage` before each after the first.
    void RenderPages(QPainter& painter, double dpi, const std::function<void()>& newPage) const;
    QImage PageImage(double dpi, int page = 0) const;
    std::vector<QImage> PageImages(double dpi) const;
    // Prints the pages on the chosen printer (or the printer component's PDF
    // file); printer errors raise EPrinter.
    void Print() const;
    // The same through `printer`, at its device's resolution.
    void Print(TVEvive& printer) const;
    // Shows the pages in a modal window.
    void Preview() const;
};

// The preview window of a report: its pages one below the other.
class TQRPreview : public TForm {
    Q_OBJECT

public:
    explicit TQRPreview(const std::vector<QImage>& pages, QWidget* parent = nullptr);
    QLabel* imgSeite;
};
