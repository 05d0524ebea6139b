#pragma once
// A picture of an RTF document (a \pict group): its format, size and data
// as the group's own control words and hex digits (or \bin bytes) give
// them, and what of it is shown: PNG and JPEG pictures decoded, any other
// format (metafiles, device-independent bitmaps) only its size.
//
// The size shown is the goal size (\picwgoal, \pichgoal; else \picw and
// \pich: pixels of a bitmap, hundredths of a millimetre of a metafile; else
// the pixels of its data), less the cropping (\piccropl ...), scaled by
// \picscalex and \picscaley (or the size of what holds it, a shape's), and
// scaled down to 22 inches a side at most, its proportions kept.

#include <QImage>
#include <QSizeF>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/Jpeg.h"

// How finely a picture is decoded for paper: dots per inch of the size it
// is printed in.
constexpr double kPrintPictureDpi = 300;
// The text a picture that is not shown is marked with, on screen and paper.
inline constexpr const char* kPictureNotShown = "Bild nicht darstellbar";
// The size (points) that text is lettered in where the text around the
// picture gives none.
inline constexpr double kPictureMarkPoints = 9;

// What one reading of a document may decode and how finely: each picture at
// `dpi` of the size it is shown in (no wider than `widest` twips where that
// is given: the width it is drawn at), never finer than its own pixels;
// pixels of 4 bytes, for all of its pictures together. A picture beyond
// what is left is not decoded. The mark of a picture not shown is lettered
// `markPoints` high on the device of `dpi` (the size of the text around
// it), whatever the size the picture is drawn at.
class TPictureBudget {
public:
    explicit TPictureBudget(long long pixels = kJpegMaxPixels, double dpi = ScreenDpi(),
                            double widest = 0, double markPoints = kPictureMarkPoints)
        : left_(pixels), dpi_(dpi), widest_(widest), markPoints_(markPoints)
    {
    }
    // A budget that decodes nothing: each picture is measured and shown as
    // an empty box of its size (DrawnPictures.h decodes it where drawn).
    static TPictureBudget None() { return TPictureBudget(0); }

    long long Left() const { return left_; }
    void Take(long long pixels) { left_ -= pixels; }
    double Dpi() const { return dpi_; }
    double Widest() const { return widest_; }
    double MarkPoints() const { return markPoints_; }

    // The screen's pixels per inch of a size shown (96 per inch, times the
    // screen's pixel ratio).
    static double ScreenDpi();

private:
    long long left_;
    double dpi_;
    double widest_;
    double markPoints_;
};

// The pixels an image of `size`, `bitsPerPixel` deep, takes from a budget.
long long BudgetPixels(QSize size, int bitsPerPixel);

// What a picture shows: `image` drawn in `twips`, or, without an image, an
// empty box of that size. No size: nothing, and no room taken. A picture
// that could not be decoded shows the mark kPictureNotShown in a box of its
// size. `undecodable`: a picture that no budget decodes (its format one the
// program does not decode, or its data giving no size or too many pixels);
// known where it was read with a budget.
struct TShownPicture {
    QImage image;
    QSizeF twips{0, 0};
    bool undecodable = false;
};

// The number a control word names set to its parameter; none for another
// word.
void SetNamedNumber(std::string_view word, int param,
                    std::initializer_list<std::pair<std::string_view, int*>> numbers);

// A picture as a \pict group of PNG data, shown in `twips`.
std::string PngPictureRtf(const QImage& image, QSizeF twips);

class TRtfPicture {
public:
    // A control word of the \pict group itself (not of a group inside it).
    void Word(std::string_view word, bool hasParam, int param);
    // Hex digits of the picture's data, with blanks and line ends between.
    void Hex(std::string_view text);
    // Raw bytes of its data (\binN).
    void Binary(std::string_view bytes);

    // The picture decoded within what the budget leaves (and taken from
    // it); without a budget it is only measured. Shown in `frame` (twips)
    // where that is given and not empty, in place of its own size.
    TShownPicture Shown(TPictureBudget* budget, QSizeF frame = {}) const;
    // Whether its group held any data.
    bool HasData() const { return !data_.empty(); }

private:
    enum class TFormat { Unknown, Png, Jpeg, Metafile, Bitmap };

    QSize OwnPixels() const;
    bool Decodable(QSize own) const;
    QImage Decoded(TPictureBudget& budget, QSize wanted) const;
    QSizeF Uncropped(QSize pixels) const;

    TFormat format_ = TFormat::Unknown;
    int picw_ = 0, pich_ = 0, goalw_ = 0, goalh_ = 0;
    int scalex_ = 100, scaley_ = 100;
    int cropl_ = 0, cropr_ = 0, cropt_ = 0, cropb_ = 0;
    std::string data_;
    int nibble_ = -1;  // the first half of a byte read, -1 none
};
