#include "platform/ui/rtf/RichTextClipboard.h"

#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <optional>
#include <string>

#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/rtf/HtmlColours.h"
#include "platform/ui/rtf/HtmlListStarts.h"
#include "platform/ui/rtf/PastedColours.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"

namespace {

const QString kSelectionRtf = QStringLiteral("application/x-orvano-findings-rtf");
// The formats RTF is offered in, the one read first first.
const QString kRtfTypes[] = {kSelectionRtf, QStringLiteral("text/rtf"),
                             QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

// Qt's own copy of rich text, which Qt pastes before HTML.
const QString kQtRichText = QStringLiteral("application/x-qrichtext");

// An RTF document the data offers: the first format's that holds one.
struct TOfferedRtf {
    std::string bytes;
    bool own;  // a findings editor's copy
};

std::optional<TOfferedRtf> RtfOf(const QMimeData& mime)
{
    for (const QString& type : kRtfTypes) {
        if (!mime.hasFormat(type))
            continue;
        const std::string bytes = mime.data(type).toStdString();
        if (IsRtf(bytes))
            return TOfferedRtf{bytes, type == kSelectionRtf};
    }
    return std::nullopt;
}

// The pictures a document shows: those taking room.
int PicturesShown(const QTextDocument& document)
{
    return Images(document, [](const QTextImageFormat& format) { return format.width() > 0; });
}

// The pictures of HTML that Qt shows: those whose images it finds.
int HtmlPicturesShown(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return Images(document, [&document](const QTextImageFormat& format) {
        const QUrl name(format.name());
        return !ResourceImage(document.resource(QTextDocument::ImageResource, name)).isNull();
    });
}

// Whether the HTML beside another program's RTF, which holds pictures the
// program does not decode, is to be pasted in its place: Qt pastes it (no
// copy of its own comes first) and shows as many pictures as the RTF holds.
bool HtmlShowsThePictures(const QTextDocument& rtf, const QMimeData& mime)
{
    return !mime.hasFormat(kQtRichText) && mime.hasHtml() &&
           HtmlPicturesShown(mime.html()) >= PicturesShown(rtf);
}

void TellUndecodable(int pictures)
{
    const std::string text =
        pictures == 1
            ? "Der eingefügte Text enthält ein Bild, das nicht dargestellt werden kann (sein "
              "Format wird nicht unterstützt oder seine Daten sind beschädigt). Das Bild bleibt im Text erhalten und ist mit „" +
                  std::string(kPictureNotShown) + "“ markiert."
            : Format(
                  "Der eingefügte Text enthält %d Bilder, die nicht dargestellt werden können "
                  "(ihr Format wird nicht unterstützt oder ihre Daten sind beschädigt). Die Bilder bleiben im Text erhalten und "
                  "sind mit „%s“ markiert.",
                  pictures, kPictureNotShown);
    MessageBox(text, LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void InsertPart(QTextCursor& cursor, const QTextDocument& part)
{
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
}

}  // namespace

QMimeData* WithSelectionRtf(QMimeData* mime, const QTextCursor& selection)
{
    if (!mime)
        return mime;
    mime->setText(WithoutCarriers(mime->text()));  // Qt's copy made, then its text replaced
    const QTextDocument& source = *selection.document();
    QTextDocument part;
    part.setDefaultFont(source.defaultFont());
    part.setDefaultTextOption(source.defaultTextOption());
    QTextCursor(&part).insertFragment(selection.selection());
    CopyCarried(source, part);
    mime->setData(kSelectionRtf, QByteArray::fromStdString(DocumentToRtf(part)));
    return mime;
}

bool HasRtf(const QMimeData& mime)
{
    for (const QString& type : kRtfTypes)
        if (mime.hasFormat(type))
            return true;
    return false;
}

bool PasteRtf(QTextCursor& cursor, const QMimeData& mime)
{
    const std::optional<TOfferedRtf> rtf = RtfOf(mime);
    if (!rtf)
        return false;
    QTextDocument part;
    try {
        RtfToDocument(rtf->bytes, part, TPictureBudget::None());  // decoded where shown
    } catch (const ERtfError&) {
        return false;
    }
    // A findings editor's copy has nothing more to tell.
    const int undecodable = rtf->own ? 0 : UndecodablePictures(part);
    if (undecodable > 0 && HtmlShowsThePictures(part, mime))
        return false;
    InsertPart(cursor, part);
    CopyCarried(part, *cursor.document());
    if (undecodable > 0)
        TellUndecodable(undecodable);
    return true;
}

bool PasteHtml(QTextCursor& cursor, const QMimeData& mime)
{
    if (mime.hasFormat(kQtRichText) || !mime.hasHtml())
        return false;
    const TReadableHtml readable = WithReadableColours(mime.html());
    const TMarkedListStarts marked = MarkListStarts(readable.html);
    QTextDocument part;
    QTextCursor(&part).insertFragment(
        QTextDocumentFragment::fromHtml(marked.html, cursor.document()));
    NumberFromStarts(part, marked.starts);
    KeepReadColours(part, readable.colours);
    InsertPart(cursor, part);
    return true;
}
