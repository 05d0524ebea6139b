/*
 * Collects an RTF picture group piece by piece and turns it into an image with a display size in
 * twips; it also writes an image out as such a group. Word, Hex and Binary fill the fields and
 * data_, after which Shown decodes the bytes, crops the image and scales the size. The budget
 * passed in limits decoding, and Shown charges it only for the image it returns, after cropping.
 */
#include "platform/ui/RtfPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Strings.h"

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kMaxTwips = 22 * kTwipsPerInch;
// A bitmap's pixel as a rich-text control measures it (96 per inch).
constexpr double kTwipsPerPixel = kTwipsPerInch / 96;
// A metafile's unit, a hundredth of a millimetre.
constexpr double kTwipsPerHimetric = kTwipsPerInch / 2540;

// The pixels an image of `format` holds, counted in pixels of 4 bytes.
long long PixelCost(QSize size, QImage::Format format)
{
    // An unknown format counts as 64 bits, so 100 x 50 pixels cost 10000 instead of the 5000 of a
    // 32-bit image. Formats below 32 bits still cost 1 a pixel.
    const int bits =
        format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
    return static_cast<long long>(size.width()) * size.height() * std::max(1, bits / 32);
}

QImage PngImage(const std::string& data, TPictureBudget& budget)
{
    // fromRawData wraps the bytes without copying them, so data has to outlive the reader.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is read before the pixels are decoded, so a picture over the budget is turned down
    // without allocating its image.
    const QSize size = reader.size();
    if (size.isEmpty() || PixelCost(size, reader.imageFormat()) > budget.Left())
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage JpegImage(const std::string& data, TPictureBudget& budget)
{
    try {
        return JpegToImage(data, budget.Left());
    } catch (const EJpegError&) {
        return {};
    }
}

double Clamped(double twips)
{
    return std::clamp(twips, 0.0, kMaxTwips);
}

// A scale in percent; none, or none that makes sense, is 100.
double Scale(int percent)
{
    return percent > 0 ? percent / 100.0 : 1.0;
}

}  // namespace

void SetNamedNumber(std::string_view word, int param,
                    std::initializer_list<std::pair<std::string_view, int*>> numbers)
{
    for (const auto& [name, number] : numbers)
        if (word == name)
            *number = param;
}

std::string PngPictureRtf(const QImage& image, QSizeF twips)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string rtf = "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
                      std::to_string(image.height()) + "\\picwgoal" +
                      std::to_string(std::lround(Clamped(twips.width()))) + "\\pichgoal" +
                      std::to_string(std::lround(Clamped(twips.height())));
    // The line break at i = 0 also ends the \pichgoal number: without it the PNG's first digits,
    // 89, would be read as part of that number.
    for (qsizetype i = 0; i < png.size(); ++i) {
        if (i % 64 == 0)
            rtf += "\r\n";  // lines of 128 digits, as word processors write them
        const auto byte = static_cast<unsigned char>(png[i]);
        rtf += digits[byte >> 4];
        rtf += digits[byte & 15];
    }
    return rtf + '}';
}

void TRtfPicture::Word(std::string_view word, bool hasParam, int param)
{
    static const std::pair<std::string_view, TFormat> formats[] = {
        {"pngblip", TFormat::Png},         {"jpegblip", TFormat::Jpeg},
        {"wmetafile", TFormat::Metafile},  {"emfblip", TFormat::Metafile},
        {"pmmetafile", TFormat::Metafile}, {"macpict", TFormat::Metafile},
        {"dibitmap", TFormat::Bitmap},     {"wbitmap", TFormat::Bitmap}};
    // The last format word wins; a word that is not in the table leaves format_ as it was.
    for (const auto& [name, format] : formats)
        if (word == name)
            format_ = format;
    // A size word without a number is ignored, so it does not reset a field.
    if (hasParam)
        SetNamedNumber(word, param,
                       {{"picw", &picw_},
                        {"pich", &pich_},
                        {"picwgoal", &goalw_},
                        {"pichgoal", &goalh_},
                        {"picscalex", &scalex_},
                        {"picscaley", &scaley_},
                        {"piccropl", &cropl_},
                        {"piccropr", &cropr_},
                        {"piccropt", &cropt_},
                        {"piccropb", &cropb_}});
}

void TRtfPicture::Hex(std::string_view text)
{
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            continue;  // blanks, line ends; damaged data fails to decode
        // nibble_ holds the first digit of a pair and is negative between pairs. As a member it
        // lets a byte be split over two calls: "4" and then "f" give 4 * 16 + 15 = 79. A last
        // digit without a partner never reaches data_.
        if (nibble_ < 0) {
            nibble_ = digit;
        } else {
            data_ += static_cast<char>(nibble_ * 16 + digit);
            nibble_ = -1;
        }
    }
}

void TRtfPicture::Binary(std::string_view bytes)
{
    data_.append(bytes);
}

QImage TRtfPicture::Decoded(TPictureBudget& budget) const
{
    switch (format_) {
    case TFormat::Png: return PngImage(data_, budget);
    case TFormat::Jpeg: return JpegImage(data_, budget);
    // Metafiles and bitmaps give no image, but Shown still works out their size, so they can be
    // shown as an empty box.
    default: return {};
    }
}

// The goal size, else the one the picture's own words or pixels give.
QSizeF TRtfPicture::Uncropped(const QImage& image) const
{
    if (goalw_ > 0 && goalh_ > 0)
        return {double(goalw_), double(goalh_)};
    // For a metafile these are hundredths of a millimetre: 2540 become 1440 twips, one inch.
    if (format_ == TFormat::Metafile && picw_ > 0 && pich_ > 0)
        return {picw_ * kTwipsPerHimetric, pich_ * kTwipsPerHimetric};
    // A pixel counts as 15 twips, so an image 96 pixels wide is one inch. The decoded size goes
    // before the one the words name.
    if (!image.isNull())
        return {image.width() * kTwipsPerPixel, image.height() * kTwipsPerPixel};
    if (picw_ > 0 && pich_ > 0)
        return {picw_ * kTwipsPerPixel, pich_ * kTwipsPerPixel};
    return {};
}

// Without a budget nothing is decoded and only the size is worked out.
TShownPicture TRtfPicture::Shown(TPictureBudget* budget) const
{
    QImage image = budget ? Decoded(*budget) : QImage();
    const QSizeF whole = Uncropped(image);
    // Negative crops count as 0, so cropping never enlarges the picture.
    const double left = std::max(cropl_, 0), right = std::max(cropr_, 0);
    const double top = std::max(cropt_, 0), bottom = std::max(cropb_, 0);
    const QSizeF cropped(whole.width() - left - right, whole.height() - top - bottom);
    // This also catches a picture of unknown size, whose width and height are 0, and so keeps the
    // divisions below from dividing by zero.
    if (cropped.width() <= 0 || cropped.height() <= 0)
        return {};
    if (!image.isNull() && cropped != whole) {
        // x and y are pixels per twip. With 200 pixels over 3000 twips, a left crop of 300 twips
        // removes 20 pixels.
        const double x = image.width() / whole.width(), y = image.height() / whole.height();
        image = image.copy(
            QRectF(left * x, top * y, cropped.width() * x, cropped.height() * y).toAlignedRect());
    }
    // An image exists only if a budget was given, so the pointer is not null here.
    if (!image.isNull())
        budget->Take(PixelCost(image.size(), image.format()));
    // Crops are in unscaled twips, so the scale comes after them: 3000 less 300 at 50 percent
    // gives 1350.
    return {image, QSizeF(Clamped(cropped.width() * Scale(scalex_)),
                          Clamped(cropped.height() * Scale(scaley_)))};
}
