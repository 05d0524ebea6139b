/*
 * Keeps RTF that the editor cannot show as text inside a QTextDocument, so that it can be written
 * back. Each carried item is one object replacement character with an image format, whose name
 * tells the item's kind and leads to its bytes, stored as resources of the document.
 * InsertCarried, InsertFieldEnd and AppendCarriedRtf build items; CarriedRtfOf and
 * PairedFieldMarks read them back. Since formats hold only the name, text moved to another
 * document needs CopyCarried to bring the bytes after it. The remaining functions tell carried
 * items from visible text and pictures.
 */
#include "platform/ui/rtf/RtfCarried.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/ui/rtf/RtfTabStops.h"

// A resource may be a decoded image, a pixmap (as ImageResource makes them) or the encoded bytes
// of an image file; anything else, a missing resource included, gives a null image.
QImage ResourceImage(const QVariant& resource)
{
    switch (resource.userType()) {
    case QMetaType::QImage: return resource.value<QImage>();
    case QMetaType::QPixmap: return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray: return QImage::fromData(resource.toByteArray());
    default: return {};
    }
}

namespace {

constexpr double kTwipsPerInch = 1440;
const QString kPrefix = QStringLiteral("orvano-rtf:");
// A carried picture the program does not decode (TShownPicture).
constexpr int kUndecodable = QTextFormat::UserProperty + 0x201;
// A field's end is named after its start.
const QString kFieldEnd = QStringLiteral("/end");

QString KindPrefix(TCarriedKind kind)
{
    // A field's start and end share one prefix, since the end's name is the start's with "/end"
    // added; KindOf tells them apart by that ending.
    switch (kind) {
    case TCarriedKind::Hidden: return kPrefix + "hidden/";
    case TCarriedKind::Unshown: return kPrefix + "unshown/";
    case TCarriedKind::Mark: return kPrefix + "mark/";
    case TCarriedKind::FieldStart:
    case TCarriedKind::FieldEnd: return kPrefix + "field/";
    case TCarriedKind::Group: break;
    }
    return kPrefix + "group/";
}

// The kind of the carried item `name`.
TCarriedKind KindOf(const QString& name)
{
    // Group is what remains when no other prefix fits, so an empty or foreign name yields it too:
    // callers must test for an empty name themselves. "orvano-rtf:field/7/end" gives FieldEnd,
    // "orvano-rtf:field/7" FieldStart.
    for (TCarriedKind kind : {TCarriedKind::Hidden, TCarriedKind::Unshown, TCarriedKind::Mark,
                              TCarriedKind::FieldStart})
        if (name.startsWith(KindPrefix(kind)))
            return kind == TCarriedKind::FieldStart && name.endsWith(kFieldEnd)
                       ? TCarriedKind::FieldEnd
                       : kind;
    return TCarriedKind::Group;
}

// A name no other carried item of this program has, in any document.
QString NewName(TCarriedKind kind)
{
    // One counter serves all kinds and documents, and is atomic so that documents may be filled in
    // several threads. As no number comes twice, CopyCarried can add one document's resources to
    // another without overwriting a different item's.
    static std::atomic<unsigned long long> last{0};
    return KindPrefix(kind) + QString::number(++last);
}

QUrl RtfUrl(const QString& name)
{
    return QUrl(name + "/rtf");
}

QUrl ClosingUrl(const QString& name)
{
    return QUrl(name + "/closing");
}

// The box shown for a picture that is not decoded, stretched to its size.
QImage EmptyBox()
{
    static const QImage box = [] {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(QColor(246, 246, 246));
        QPainter painter(&image);
        painter.setPen(QColor(160, 160, 160));
        // drawRect covers one pixel more than the width it is given: 47 from column 0 reaches
        // column 47, the last of the 48.
        painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
        return image;
    }();
    return box;
}

QImage Nothing()
{
    static const QImage none = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return none;
}

// As a resource Qt draws without converting it at every paint: a pixmap,
// where pixmaps can be made (in the thread of a GUI application).
QVariant ImageResource(QImage image)
{
    // QPixmap may be used only in the GUI application's own thread; elsewhere the QImage itself
    // becomes the resource, which ResourceImage reads just as well.
    const QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread())
        return QPixmap::fromImage(std::move(image));
    return image;
}

QImage ShownImage(const TShownPicture& shown)
{
    // The size decides first: an item without one is drawn as a transparent pixel even if it has
    // an image, and the box stands only for a picture that has a size but no image.
    if (shown.twips.isEmpty())
        return Nothing();
    return shown.image.isNull() ? EmptyBox() : shown.image;
}

// The whole pixels of a line of the font that it has on every device:
// of its unhinted height, which a device's hinted line may exceed.
double UnhintedLineHeight(QFont font)
{
    // Rounded down so that the item does not make its line higher than the text would: an unhinted
    // height of 15.6 gives 15.
    font.setHintingPreference(QFont::PreferNoHinting);
    return std::floor(QFontMetricsF(font).height());
}

QString CarriedName(const QTextFormat& format)
{
    if (!format.isImageFormat())
        return {};
    // An empty result means "not carried", which includes ordinary pictures; the callers rely on
    // it.
    const QString name = format.toImageFormat().name();
    return name.startsWith(kPrefix) ? name : QString();
}

// A picture of the document that is no carried item, as the editor shows
// it: at the size its format gives, else its pixels'.
std::optional<TCarriedRtf> ShownPictureRtf(const QTextDocument& document, const QTextFormat& format)
{
    if (!format.isImageFormat())
        return std::nullopt;
    const QTextImageFormat picture = format.toImageFormat();
    const QImage image =
        ResourceImage(document.resource(QTextDocument::ImageResource, QUrl(picture.name())));
    if (image.isNull())
        return std::nullopt;
    // A size missing from the format follows from the given one by the image's proportions. An
    // image of 200 x 100 with only a width of 50 gets the height 25; with only a height of 50, the
    // width 100; with neither, both steps leave 200 x 100. The divisions hold because an image
    // that is not null has no zero side.
    QSizeF px = image.size();
    if (picture.hasProperty(QTextFormat::ImageWidth))
        px.setWidth(picture.width());
    if (picture.hasProperty(QTextFormat::ImageHeight))
        px.setHeight(picture.height());
    if (!picture.hasProperty(QTextFormat::ImageHeight))
        px.setHeight(px.width() * image.height() / image.width());
    if (!picture.hasProperty(QTextFormat::ImageWidth))
        px.setWidth(px.height() * image.width() / image.height());
    // From pixels to twips, the reverse of the conversion in InsertImage: at 96 dpi, 200 pixels
    // are 3000 twips.
    return TCarriedRtf{
        PngPictureRtf(image, px * kTwipsPerInch / TabPositionDpi()), TCarriedKind::Group, {}, {}};
}

}  // namespace

namespace {

// The character of a carried item: its picture at its size; without one
// none, about as high as an empty line (a paragraph of nothing else shows
// as one).
void InsertImage(QTextCursor& cursor, const QTextCharFormat& format, const QString& name,
                 const TShownPicture& shown)
{
    // The image is registered before its character goes in, so that a layout set off by the
    // insertion finds it under its name.
    QTextDocument& document = *cursor.document();
    document.addResource(QTextDocument::ImageResource, QUrl(name),
                         ImageResource(ShownImage(shown)));
    QTextImageFormat image;
    // The surrounding text's format is merged first, so that the name, size and object type set
    // afterwards win over any it brings along.
    image.merge(format);
    image.setObjectType(QTextFormat::ImageObject);
    image.setName(name);
    const double pxPerTwip = TabPositionDpi() / kTwipsPerInch;
    image.setWidth(shown.twips.width() * pxPerTwip);
    image.setHeight(shown.twips.height() * pxPerTwip);
    if (shown.twips.isEmpty()) {
        image.setHeight(UnhintedLineHeight(format.font()));
        image.setVerticalAlignment(QTextCharFormat::AlignBottom);
    }
    // Set only where true; boolProperty reads a missing property as false in UndecodablePictures.
    if (shown.undecodable)
        image.setProperty(kUndecodable, true);
    cursor.insertImage(image);
}

// Pairs the field starts and ends of the paragraph with those left open
// before it (`open`).
void PairFieldMarks(const QTextBlock& block, std::vector<std::pair<QString, int>>& open,
                    std::set<int>& paired)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString name = CarriedName(fragment.charFormat());
        const TCarriedKind kind = KindOf(name);
        if (name.isEmpty() || (kind != TCarriedKind::FieldStart && kind != TCarriedKind::FieldEnd))
            continue;
        // Neighbouring characters of equal format share a fragment, so copies of the same mark
        // side by side must be taken one by one.
        for (int i = 0; i < fragment.length(); ++i) {
            const int at = fragment.position() + i;
            if (kind == TCarriedKind::FieldStart) {
                open.emplace_back(name, at);
                continue;
            }
            const QString start = name.chopped(kFieldEnd.size());
            // Searched from the latest start back, because a copied field can put the same name
            // into the document more than once; the end belongs to the nearest one.
            const auto match = std::find_if(open.rbegin(), open.rend(),
                                            [&start](const auto& o) { return o.first == start; });
            if (match == open.rend())
                continue;
            paired.insert({match->second, at});
            // Starts opened after the matched one go with it, which keeps pairs properly nested.
            // With A at 3, B at 5 and A's end at 9, 3 and 9 are paired and B is forgotten, so a
            // later end of B stays unpaired.
            open.erase(std::prev(match.base()), open.end());
        }
    }
}

}  // namespace

QString InsertCarried(QTextCursor& cursor, const QTextCharFormat& format, const TCarried& carried)
{
    QTextDocument& document = *cursor.document();
    const QString name = NewName(carried.kind);
    document.addResource(QTextDocument::UserResource, RtfUrl(name),
                         QByteArray::fromStdString(carried.rtf));
    // The closing bytes lie under the start's name, where CarriedRtfOf looks them up for the end;
    // the end itself stores no RTF.
    if (carried.kind == TCarriedKind::FieldStart)
        document.addResource(QTextDocument::UserResource, ClosingUrl(name),
                             QByteArray::fromStdString(carried.closing));
    InsertImage(cursor, format, name, carried.shown);
    return name;
}

void InsertFieldEnd(QTextCursor& cursor, const QTextCharFormat& format, const QString& start)
{
    // `start` must be the name InsertCarried returned for the field's start, as pairing and the
    // closing bytes are found by cutting "/end" off again.
    InsertImage(cursor, format, start + kFieldEnd, {});
}

void AppendCarriedRtf(QTextDocument& document, const QString& name, const std::string& rtf)
{
    // Resources cannot be extended in place, so the whole is read, lengthened and stored again
    // under the same URL. With nothing stored yet, `rtf` becomes the content.
    QByteArray all = document.resource(QTextDocument::UserResource, RtfUrl(name)).toByteArray();
    all.append(rtf.data(), static_cast<qsizetype>(rtf.size()));
    document.addResource(QTextDocument::UserResource, RtfUrl(name), all);
}

std::optional<TCarriedRtf> CarriedRtfOf(const QTextDocument& document, const QTextFormat& format)
{
    const QString name = CarriedName(format);
    if (name.isEmpty())
        return ShownPictureRtf(document, format);
    const auto bytes = [&document](const QUrl& url) {
        return document.resource(QTextDocument::UserResource, url).toByteArray().toStdString();
    };
    const TCarriedKind kind = KindOf(name);
    // Must come before the lookup below: an end has no RTF under its own name and would be taken
    // for an item whose bytes are missing.
    if (kind == TCarriedKind::FieldEnd) {
        const QString start = name.chopped(kFieldEnd.size());
        return TCarriedRtf{bytes(ClosingUrl(start)), kind, {}, start};
    }
    const QVariant rtf = document.resource(QTextDocument::UserResource, RtfUrl(name));
    // The name is there but its bytes are not, as in text brought from another document without
    // CopyCarried.
    if (rtf.userType() != QMetaType::QByteArray)
        return std::nullopt;
    if (kind == TCarriedKind::FieldStart)
        return TCarriedRtf{rtf.toByteArray().toStdString(), kind, bytes(ClosingUrl(name)), name};
    return TCarriedRtf{rtf.toByteArray().toStdString(), kind, {}, {}};
}

QByteArray CarriedPictureRtf(const QTextDocument& document, const QTextFormat& format)
{
    const QString name = CarriedName(format);
    // The empty name is tested first because KindOf would call it a Group.
    if (name.isEmpty() || KindOf(name) != TCarriedKind::Group)
        return {};
    return document.resource(QTextDocument::UserResource, RtfUrl(name)).toByteArray();
}

std::set<int> PairedFieldMarks(const QTextDocument& document)
{
    // Kept across paragraphs, so that a field may start in one and end in a later one. The result
    // holds the positions of both marks of each pair; a position missing from it is a mark without
    // its partner.
    std::vector<std::pair<QString, int>> open;  // starts not yet paired
    std::set<int> paired;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        PairFieldMarks(block, open, paired);
    return paired;
}

void CopyCarried(const QTextDocument& from, QTextDocument& to)
{
    // Goes through the whole target, not just the new text; items `from` knows nothing of yield no
    // valid value and keep what they have. For a field's end only the image is found, since its
    // closing bytes are copied with the start.
    for (QTextBlock block = to.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString name = CarriedName(it.fragment().charFormat());
            if (name.isEmpty())
                continue;
            const std::pair<int, QUrl> resources[] = {
                {QTextDocument::ImageResource, QUrl(name)},
                {QTextDocument::UserResource, RtfUrl(name)},
                {QTextDocument::UserResource, ClosingUrl(name)}};
            for (const auto& [type, url] : resources) {
                const QVariant value = from.resource(type, url);
                if (value.isValid())
                    to.addResource(type, url, value);
            }
        }
    }
}

QString WithoutCarriers(QString text)
{
    // Removes the characters of ordinary pictures too, not only those of carried items.
    return text.remove(QChar::ObjectReplacementCharacter);
}

QString ShownText(const QTextDocument& document)
{
    return WithoutCarriers(document.toPlainText());
}

void StepOverHidden(QTextCursor& cursor, bool backward)
{
    const QTextDocument& document = *cursor.document();
    for (;;) {
        // The character about to be crossed: from position 5 it is the one at 4 going backward, at
        // 5 going forward. The loop ends at the document's edges, at text and at pictures, so it
        // crosses a whole run of hidden items, field marks and the like.
        const int at = cursor.position() - (backward ? 1 : 0);
        if (at < 0 || document.characterAt(at) != QChar::ObjectReplacementCharacter)
            return;
        QTextCursor probe(cursor.document());
        probe.setPosition(at + 1);  // the format of the character before
        const QString name = CarriedName(probe.charFormat());
        if (name.isEmpty() || KindOf(name) == TCarriedKind::Group)
            return;
        // Moves the anchor as well, so a selection the cursor had is lost.
        cursor.setPosition(backward ? at : at + 1);
    }
}

bool ShowsSomething(const QTextBlock& block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        for (QChar ch : fragment.text()) {
            if (ch != QChar::ObjectReplacementCharacter && !ch.isSpace())
                return true;
        }
        const QTextCharFormat format = fragment.charFormat();
        // An ordinary picture counts whatever its width; a carried item only if it has one, which
        // leaves out hidden text and field marks.
        const bool takesRoom = CarriedName(format).isEmpty() || format.toImageFormat().width() > 0;
        if (fragment.text().contains(QChar::ObjectReplacementCharacter) && takesRoom)
            return true;
    }
    return false;
}

int Images(const QTextDocument& document, const std::function<bool(const QTextImageFormat&)>& of)
{
    int images = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // `of` is asked once for a fragment, but the characters are counted: two equal
            // pictures side by side form one fragment and count as 2.
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() && of(format.toImageFormat()))
                images += int(it.fragment().text().count(QChar::ObjectReplacementCharacter));
        }
    return images;
}

int UndecodablePictures(const QTextDocument& document)
{
    return Images(document, [](const QTextImageFormat& format) {
        return !CarriedName(format).isEmpty() && format.boolProperty(kUndecodable);
    });
}
