#pragma once
// A one-page banded report laid out in millimetres: a page header, a detail
// and a page footer band with optional frame lines, labels that size
// themselves to their text (wrapped at the band's right edge, drawn on
// white) and rich-text boxes of fixed size whose text is cut at the box.
// Fonts not installed fall back to the system's sans-serif font. The page
// is drawn by QPainter: printed through the printer component (its printer
// list and its PDF file setting), previewed in a modal window, or rendered
// into an image.

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Form.h"

class QFont;
class QLabel;
class QPainter;
class QRectF;
class QTextDocument;
class TStream;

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
    TQRElement(std::string name, double left, double top) : Name(std::move(name)), Left(left), Top(top) {}
    virtual ~TQRElement() = default;
    TQRElement(const TQRElement&) = delete;
    TQRElement& operator=(const TQRElement&) = delete;

    std::string Name;
    double Left, Top;  // millimetres within the band
    TQRFont Font;

    // Draws the element in the band (device pixels, pxPerMm of the device).
    virtual void Draw(QPainter& painter, const QRectF& band, double pxPerMm) const = 0;
};

// A label as wide as its text; a text reaching past the band's right edge
// wraps there. Right-aligned labels end at the band's right edge.
class TQRLabel : public TQRElement {
public:
    using TQRElement::TQRElement;
    std::string Caption;
    bool AlignRight = false;

    // Where the label draws in the band.
    QRectF Bounds(QPainter& painter, const QRectF& band, double pxPerMm) const;
    void Draw(QPainter& painter, const QRectF& band, double pxPerMm) const override;
};

// A rich text of fixed size; only the lines that fit whole are drawn.
class TQRRichText : public TQRElement {
public:
    TQRRichText(std::string name, double left, double top, double width, double height);
    ~TQRRichText() override;

    double Width, Height;  // millimetres

    // The text as an RTF document, or plain text without an RTF header.
    void SetRtf(std::string_view bytes);
    // Reads the stream from its position to its end.
    void LoadFromStream(TStream& stream);
    std::string Text() const;
    void Draw(QPainter& painter, const QRectF& band, double pxPerMm) const override;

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
    // The band's top on the page: the header at the top margin, the
    // detail below it, the footer at the bottom margin.
    double BandTop(const TQRBand& band) const;

    // Draws the page; the painter's origin is the paper's corner.
    void RenderPage(QPainter& painter, double dpi) const;
    QImage PageImage(double dpi) const;
    // Prints the page on the chosen printer (or the printer component's PDF
    // file); printer errors raise EPrinter.
    void Print() const;
    // Shows the page in a modal window.
    void Preview() const;
};

// The preview window of a report page.
class TQRPreview : public TForm {
    Q_OBJECT

public:
    explicit TQRPreview(const QImage& page, QWidget* parent = nullptr);
    QLabel* imgSeite;
};
