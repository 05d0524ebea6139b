/*
 * Puts a selection on the clipboard a second time as RTF under a private format, and reads that
 * format back at a paste. Both directions go through a scratch document, and both call CopyCarried
 * after the fragment is inserted, since it goes by what the target's text holds.
 */
#include "platform/ui/RichTextClipboard.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/ui/Rtf.h"
#include "platform/ui/RtfCarried.h"

namespace {

const QString kSelectionRtf = QStringLiteral("application/x-orvano-findings-rtf");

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

bool PasteSelectionRtf(QTextCursor& cursor, const QMimeData& mime)
{
    if (!mime.hasFormat(kSelectionRtf))
        return false;
    // RTF is parsed into a scratch document first, so a parse error returns false before the
    // user's document is touched.
    QTextDocument part;
    try {
        RtfToDocument(mime.data(kSelectionRtf).toStdString(), part);
    } catch (const ERtfError&) {
        return false;
    }
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
    CopyCarried(part, *cursor.document());
    return true;
}
