#pragma once
// Font and drawing surface of the printer component. A font keeps its size
// in points and its height in device units (negative: character height
// without leading) in step through its pixels per inch, as the stored
// print layouts expect. The canvas draws through a QPainter while one is
// attached and measures text without one.

#include <QColor>
#include <QFont>

#include <string>
#include <vector>

class QPainter;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// a * b / c rounded half away from zero, 0 for c == 0.
int MulDiv(int a, int b, int c);

class TFont {
public:
    static constexpr int ScreenPixelsPerInch = 96;

    std::string Name = "Arial";
    QColor Color = Qt::black;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;

    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }
    // Points: -Height * 72 / PixelsPerInch.
    int Size() const;
    void SetSize(int size);
    // Changing it keeps the height; set the size again to recompute it.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

    // Colour, height, name, pitch, size and style, in this order.
    void Assign(const TFont& other);
    // The font with |Height| as its pixel size.
    QFont ToQFont() const;

private:
    int pixelsPerInch_ = ScreenPixelsPerInch;
    int height_ = -MulDiv(8, ScreenPixelsPerInch, 72);
};

class TCanvas {
public:
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    // Draws text with its top-left corner at (x, y); nothing without painter.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    // The lines `text` takes where `width` is the room: broken between words
    // (inside a word only where it is wider alone).
    std::vector<std::string> WrappedLines(const std::string& text, int width) const;
    int TextHeight(const std::string& text) const;

    QPainter* Painter() const { return painter_; }
    void SetPainter(QPainter* painter) { painter_ = painter; }

private:
    TFont font_;
    QPainter* painter_ = nullptr;  // owned by whoever attached it
};
