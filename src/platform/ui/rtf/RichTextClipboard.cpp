#include "platform/ui/rtf/RichTextClipboard.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>
#include <string>

#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"

namespace {

const QString kSelectionRtf = QStringLiteral("application/x-orvano-findings-rtf");
// The formats RTF is offered in, the one read first first.
const QString kRtfTypes[] = {kSelectionRtf, QStringLiteral("text/rtf"),
                             QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

// The RTF document of the first format that holds one.
std::optional<std::string> RtfOf(const QMimeData& mime)
{
    for (const QString& type : kRtfTypes) {
        if (!mime.hasFormat(type))
            continue;
        const std::string bytes = mime.data(type).toStdString();
        if (IsRtf(bytes))
            return bytes;
    }
    return std::nullopt;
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
    const std::optional<std::string> rtf = RtfOf(mime);
    if (!rtf)
        return false;
    QTextDocument part;
    try {
        RtfToDocument(*rtf, part, TPictureBudget::None());  // decoded where shown
    } catch (const ERtfError&) {
        return false;
    }
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
    CopyCarried(part, *cursor.document());
    return true;
}
