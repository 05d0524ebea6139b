#include "platform/ui/rtf/DrawnPictures.h"

#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <set>
#include <string>

#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

constexpr double kTwipsPerInch = 1440;

// The carried pictures among the characters `drawn`, each once.
std::vector<QTextImageFormat> PicturesIn(const QTextDocument& doc,
                                         const std::vector<TCharacters>& drawn)
{
    std::vector<QTextImageFormat> pictures;
    std::set<QString> names;
    for (const auto& [from, to] : drawn)
        for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() < to;
             block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.position() >= to || fragment.position() + fragment.length() <= from)
                    continue;
                const QTextImageFormat format = fragment.charFormat().toImageFormat();
                if (format.isValid() && format.width() > 0 &&
                    !CarriedPictureRtf(doc, format).isEmpty() && names.insert(format.name()).second)
                    pictures.push_back(format);
            }
    return pictures;
}

// The picture an RTF group shows, decoded within the budget; none where
// the group shows none.
QVariant DecodedPicture(const QByteArray& group, const TPictureBudget& budget)
{
    std::string rtf = "{\\rtf1 ";
    rtf.append(group.constData(), std::size_t(group.size()));
    rtf += '}';
    QTextDocument part;
    try {
        RtfToDocument(rtf, part, budget);
    } catch (const ERtfError&) {
        return {};
    }
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (format.isValid() && format.width() > 0)
                return part.resource(QTextDocument::ImageResource, QUrl(format.name()));
        }
    return {};
}

// What tells a picture apart from any other: its pixels' key.
qint64 KeyOf(const QVariant& image)
{
    switch (image.userType()) {
    case QMetaType::QPixmap: return image.value<QPixmap>().cacheKey();
    case QMetaType::QImage: return image.value<QImage>().cacheKey();
    default: return 0;
    }
}

QImage ImageOf(const QVariant& image)
{
    return image.userType() == QMetaType::QPixmap ? image.value<QPixmap>().toImage()
                                                  : image.value<QImage>();
}

QSize SizeOf(const QVariant& image)
{
    return image.userType() == QMetaType::QPixmap ? image.value<QPixmap>().size()
                                                  : image.value<QImage>().size();
}

long long PixelsOf(const QVariant& image)
{
    const int depth = image.userType() == QMetaType::QPixmap ? image.value<QPixmap>().depth()
                                                             : image.value<QImage>().depth();
    return BudgetPixels(SizeOf(image), depth);
}

// Whether a picture decoded shows no more than the box shown before (the
// budget had no room even for the mark).
bool LikeTheBox(const QVariant& image, const QVariant& box)
{
    return SizeOf(image) == SizeOf(box) && ImageOf(image) == ImageOf(box);
}

}  // namespace

TDrawnPictures::TDrawnPictures(QTextDocument& doc, double dpi, long long most)
    : doc_(&doc), dpi_(dpi), most_(most)
{
}

TDrawnPictures::~TDrawnPictures()
{
    for (const TDecoded& decoded : decoded_)
        GiveBack(decoded);
}

// Whether the document still shows the picture as it was decoded here.
bool TDrawnPictures::Ours(const TDecoded& decoded) const
{
    return doc_ &&
           KeyOf(doc_->resource(QTextDocument::ImageResource, QUrl(decoded.name))) == decoded.key;
}

void TDrawnPictures::GiveBack(const TDecoded& decoded)
{
    if (Ours(decoded))
        doc_->addResource(QTextDocument::ImageResource, QUrl(decoded.name), decoded.box);
}

void TDrawnPictures::Show(const std::vector<TCharacters>& drawn)
{
    if (!doc_)
        return;
    const std::vector<QTextImageFormat> pictures = PicturesIn(*doc_, drawn);
    const auto isDrawn = [&pictures](const QString& name) {
        return std::any_of(pictures.begin(), pictures.end(),
                           [&name](const QTextImageFormat& p) { return p.name() == name; });
    };
    std::vector<TDecoded> kept;
    for (const TDecoded& decoded : decoded_) {
        if (isDrawn(decoded.name) && Ours(decoded))
            kept.push_back(decoded);
        else
            GiveBack(decoded);
    }
    decoded_ = std::move(kept);
    for (const QTextImageFormat& picture : pictures) {
        const QString name = picture.name();
        if (std::any_of(decoded_.begin(), decoded_.end(),
                        [&name](const TDecoded& d) { return d.name == name; }))
            continue;
        // At the budget's resolution of the width it is drawn at; its mark
        // lettered as the text around it.
        const double wide = picture.width() * kTwipsPerInch / TabPositionDpi();
        const double points = picture.font().resolve(doc_->defaultFont()).pointSizeF();
        const QVariant image = DecodedPicture(
            CarriedPictureRtf(*doc_, picture),
            TPictureBudget(most_ - Held(), dpi_, wide, points > 0 ? points : kPictureMarkPoints));
        const QVariant box = doc_->resource(QTextDocument::ImageResource, QUrl(name));
        if (!image.isValid() || LikeTheBox(image, box))
            continue;
        doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
        decoded_.push_back({name, box, KeyOf(image), PixelsOf(image)});
    }
}

long long TDrawnPictures::Held() const
{
    long long held = 0;
    for (const TDecoded& decoded : decoded_)
        held += decoded.pixels;
    return held;
}
