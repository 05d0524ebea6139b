// Pasted HTML as the editor reads it (PasteHtml): its colours written as
// Qt reads them right (WithReadableColours), then its numbered lists that
// start at other numbers than 1 marked and numbered (MarkListStarts,
// NumberFromStarts), its backgrounds that paint nothing dropped
// (DropUnpaintedBackgrounds). HTML without a colour or a numbered list is
// left as it is; what is marked is read and numbered, each marked list's
// items numbered as text. No word, paragraph, table or cell keeps a
// background or a text colour that is partly transparent (Qt's reader
// misreading a notation), a background that paints nothing or one of
// another colour than the HTML names.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/ui/rtf/HtmlColours.h"
#include "platform/ui/rtf/HtmlListStarts.h"
#include "platform/ui/rtf/PastedBackgrounds.h"
#include "platform/ui/rtf/RtfCharFormat.h"

namespace {

// The HTML as Qt read it, its colours written as "#rrggbb".
QString gRead;

// Whether the format's colour `property`, where it has one, is opaque, and
// a background one the HTML names.
bool Opaque(const QTextFormat& format, int property)
{
    if (!format.hasProperty(property))
        return true;
    const QBrush brush = format.brushProperty(property);
    if (property == QTextFormat::BackgroundBrush &&
        (!PaintsBackground(brush) || !gRead.contains(brush.color().name(), Qt::CaseInsensitive)))
        return false;
    return brush.style() == Qt::NoBrush || brush.color().alpha() == 255;
}

bool ColoursOpaque(const QTextFormat& format)
{
    return Opaque(format, QTextFormat::BackgroundBrush) &&
           Opaque(format, QTextFormat::ForegroundBrush);
}

void CheckTables(const QTextFrame& frame)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            if (!ColoursOpaque(table->format()))
                std::abort();
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column)
                    if (!ColoursOpaque(table->cellAt(row, column).format()))
                        std::abort();
        }
        CheckTables(*child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QString readable = WithReadableColours(html);
    if (!html.contains(QStringLiteral("color"), Qt::CaseInsensitive) &&
        !html.contains(QStringLiteral("background"), Qt::CaseInsensitive) && readable != html)
        std::abort();
    const TMarkedListStarts marked = MarkListStarts(readable);
    if (!readable.contains(QStringLiteral("<ol"), Qt::CaseInsensitive) &&
        (marked.html != readable || !marked.starts.empty()))
        std::abort();
    gRead = marked.html;
    QTextDocument document;
    document.setHtml(marked.html);
    NumberFromStarts(document, marked.starts);
    DropUnpaintedBackgrounds(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!ColoursOpaque(block.blockFormat()) || !ColoursOpaque(block.charFormat()))
            std::abort();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!ColoursOpaque(it.fragment().charFormat()))
                std::abort();
    }
    CheckTables(*document.rootFrame());
    return 0;
}
