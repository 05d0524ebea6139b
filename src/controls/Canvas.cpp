/*
 * Converts font sizes between points and device units and draws or measures text with the
 * resulting Qt font. Each canvas call builds a fresh QFont from the current TFont, so font changes
 * take effect on the next call.
 */
#include "controls/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "controls/TextLines.h"

// The 64-bit product cannot overflow. Division truncates toward zero, so a remainder of at least
// half moves the quotient outward: 8 * 96 / 72 is 10 remainder 48, which gives 11.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const int64_t p = int64_t(a) * b;
    int64_t q = p / c;
    if (2 * std::llabs(p % c) >= std::llabs(int64_t(c)))
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

int TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int size)
{
    height_ = -MulDiv(size, pixelsPerInch_, 72);
}

void TFont::Assign(const TFont& other)
{
    Color = other.Color;
    height_ = other.height_;
    Name = other.Name;
    Pitch = other.Pitch;
    // The target keeps its own pixels per inch, so this replaces the copied height: 8 points at 96
    // (-11) become -67 at 600.
    SetSize(other.Size());
    Style = other.Style;
}

QFont TFont::ToQFont() const
{
    QFont f(QString::fromStdString(Name));
    // Qt needs a pixel size above zero, hence the minimum of 1 for height 0.
    f.setPixelSize(std::max(1, std::abs(height_)));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    if (Pitch == fpFixed) {
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    return f;
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!painter_)
        return;
    const QFont font = font_.ToQFont();
    painter_->setFont(font);
    painter_->setPen(font_.Color);
    // drawText takes the baseline, so the ascent is added to make y the top edge.
    painter_->drawText(QPoint(x, y + QFontMetrics(font).ascent()), QString::fromStdString(text));
}

int TCanvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(font_.ToQFont()).horizontalAdvance(QString::fromStdString(text));
}

std::vector<std::string> TCanvas::WrappedLines(const std::string& text, int width) const
{
    std::vector<std::string> lines;
    const QStringList broken = BreakLines(QString::fromStdString(text), font_.ToQFont(),
                                          painter_ ? painter_->device() : nullptr, width);
    for (const QString& line : broken)
        lines.push_back(line.toStdString());
    return lines;
}

int TCanvas::TextHeight(const std::string&) const
{
    return QFontMetrics(font_.ToQFont()).height();
}
