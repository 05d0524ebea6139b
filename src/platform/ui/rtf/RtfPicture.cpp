#include "platform/ui/rtf/RtfPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/PictureMark.h"

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kMaxTwips = 22 * kTwipsPerInch;
// A bitmap's pixel as a rich-text control measures it (96 per inch).
constexpr double kTwipsPerPixel = kTwipsPerInch / 96;
// A metafile's unit, a hundredth of a millimetre.
constexpr double kTwipsPerHimetric = kTwipsPerInch / 2540;
constexpr double kPointsPerInch = 72;
// The most pixels of the mark of a picture not shown: a larger box shows
// it coarser.
constexpr double kMarkMostPixels = 640.0 * 640;

// The pixels an image of `format` holds, counted in pixels of 4 bytes.
long long PixelCost(QSize size, QImage::Format format)
{
    return BudgetPixels(
        size, format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel());
}

QByteArray Bytes(const std::string& data)
{
    return QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
}

// `own` scaled down, proportions kept, to the least size that covers
// `wanted`; `own` where it covers no more.
QSize Covering(QSize own, QSize wanted)
{
    const double scale = std::min(1.0, std::max(double(wanted.width()) / own.width(),
                                                double(wanted.height()) / own.height()));
    return {std::max(1, int(std::ceil(own.width() * scale))),
            std::max(1, int(std::ceil(own.height() * scale)))};
}

QImage PngImage(const std::string& data, TPictureBudget& budget, QSize wanted)
{
    QByteArray bytes = Bytes(data);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize own = reader.size();
    if (own.isEmpty() || static_cast<long long>(own.width()) * own.height() > kJpegMaxPixels)
        return {};
    const QSize size = wanted.isEmpty() ? own : Covering(own, wanted);
    if (PixelCost(size, reader.imageFormat()) > budget.Left())
        return {};
    if (size != own)
        reader.setScaledSize(size);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage JpegImage(const std::string& data, TPictureBudget& budget, QSize wanted)
{
    try {
        return JpegToImage(data, budget.Left(), wanted);
    } catch (const EJpegError&) {
        return {};
    }
}

QSize PngPixels(const std::string& data)
{
    QByteArray bytes = Bytes(data);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").size();
}

QSize JpegPixels(const std::string& data)
{
    try {
        return JpegSize(data);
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

// `twips` scaled down, proportions kept, to `most` a side at most.
QSizeF Bounded(QSizeF twips, double most)
{
    const double longest = std::max(twips.width(), twips.height());
    return longest > most ? twips * (most / longest) : twips;
}

// The pixels at `dpi` of a size shown in `twips`, at least one each way.
QSize PixelsAt(QSizeF twips, double dpi)
{
    return {std::max(1, int(std::ceil(twips.width() * dpi / kTwipsPerInch))),
            std::max(1, int(std::ceil(twips.height() * dpi / kTwipsPerInch)))};
}

// The share of a size shown in `twips` that the budget decodes: of a
// picture printed no wider than the budget's widest, that width's.
double DecodedShare(QSizeF twips, const TPictureBudget& budget)
{
    const double widest = budget.Widest();
    return widest > 0 && twips.width() > widest ? widest / twips.width() : 1.0;
}

// The mark of a picture not shown, in `twips`, at the budget's resolution
// (coarser for a large box), taken from the budget; none beyond it. Its
// words are lettered at the budget's size on the device, whatever share of
// `twips` the picture is drawn at.
QImage Mark(QSizeF twips, TPictureBudget& budget)
{
    double dpi = budget.Dpi() * DecodedShare(twips, budget);
    const QSize fine = PixelsAt(twips, dpi);
    const double pixels = double(fine.width()) * fine.height();
    const double coarser = pixels > kMarkMostPixels ? std::sqrt(kMarkMostPixels / pixels) : 1;
    dpi *= coarser;
    const QSize size = PixelsAt(twips, dpi);
    if (PixelCost(size, QImage::Format_RGB32) > budget.Left())
        return {};
    QImage mark =
        PictureMarkImage(size, budget.Dpi() * coarser / kPointsPerInch, budget.MarkPoints());
    if (!mark.isNull())
        budget.Take(PixelCost(mark.size(), mark.format()));
    return mark;
}

}  // namespace

long long BudgetPixels(QSize size, int bitsPerPixel)
{
    return static_cast<long long>(size.width()) * size.height() * std::max(1, bitsPerPixel / 32);
}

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
    for (const auto& [name, format] : formats)
        if (word == name)
            format_ = format;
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

double TPictureBudget::ScreenDpi()
{
    const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return 96 * (app ? app->devicePixelRatio() : 1.0);
}

// The pixels its data gives it; none for a format not decoded or data
// that does not say.
QSize TRtfPicture::OwnPixels() const
{
    switch (format_) {
    case TFormat::Png: return PngPixels(data_);
    case TFormat::Jpeg: return JpegPixels(data_);
    default: return {};
    }
}

QImage TRtfPicture::Decoded(TPictureBudget& budget, QSize wanted) const
{
    switch (format_) {
    case TFormat::Png: return PngImage(data_, budget, wanted);
    case TFormat::Jpeg: return JpegImage(data_, budget, wanted);
    default: return {};
    }
}

// The goal size, else the one the picture's own words or pixels give.
QSizeF TRtfPicture::Uncropped(QSize pixels) const
{
    if (goalw_ > 0 && goalh_ > 0)
        return {double(goalw_), double(goalh_)};
    if (format_ == TFormat::Metafile && picw_ > 0 && pich_ > 0)
        return {picw_ * kTwipsPerHimetric, pich_ * kTwipsPerHimetric};
    if (!pixels.isEmpty())
        return {pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel};
    if (picw_ > 0 && pich_ > 0)
        return {picw_ * kTwipsPerPixel, pich_ * kTwipsPerPixel};
    return {};
}

// Whether a picture whose data gives it `own` pixels is decoded where a
// budget has room: one of a format decoded, whose data gives its size, a
// PNG picture (decoded whole) no larger than a JPEG picture decoded whole.
bool TRtfPicture::Decodable(QSize own) const
{
    return !own.isEmpty() && (format_ != TFormat::Png ||
                              static_cast<long long>(own.width()) * own.height() <= kJpegMaxPixels);
}

TShownPicture TRtfPicture::Shown(TPictureBudget* budget, QSizeF frame) const
{
    const QSize own = budget ? OwnPixels() : QSize();
    const QSizeF whole = Uncropped(own);
    const double left = std::max(cropl_, 0), right = std::max(cropr_, 0);
    const double top = std::max(cropt_, 0), bottom = std::max(cropb_, 0);
    const QSizeF cropped(whole.width() - left - right, whole.height() - top - bottom);
    const bool sized = cropped.width() > 0 && cropped.height() > 0;
    if (!sized && frame.isEmpty())
        return {};
    const QSizeF twips = Bounded(frame.isEmpty() ? QSizeF(cropped.width() * Scale(scalex_),
                                                          cropped.height() * Scale(scaley_))
                                                 : frame,
                                 kMaxTwips);
    if (!budget)
        return {{}, twips};
    if (!sized)  // shown in its frame, without a size of its own to decode it at
        return {Mark(twips, *budget), twips, !Decodable(own)};
    // The whole picture at the budget's resolution of the part shown.
    const double dpi = budget->Dpi() * DecodedShare(twips, *budget);
    const QSizeF scale(twips.width() / cropped.width(), twips.height() / cropped.height());
    QImage image = Decoded(
        *budget, PixelsAt({whole.width() * scale.width(), whole.height() * scale.height()}, dpi));
    if (image.isNull())
        return {Mark(twips, *budget), twips, !Decodable(own)};
    if (cropped != whole) {
        const double x = image.width() / whole.width(), y = image.height() / whole.height();
        image = image.copy(
            QRectF(left * x, top * y, cropped.width() * x, cropped.height() * y).toAlignedRect());
    }
    budget->Take(PixelCost(image.size(), image.format()));
    return {image, twips};
}
