// Pasted HTML as the editor reads it (PasteHtml): its colours written as
// Qt reads them right (WithReadableColours), its numbered lists that start
// at other numbers than 1 marked (MarkListStarts), read by Qt and numbered
// (NumberFromStarts), its colours held to those read (KeepReadColours).
// HTML without a colour or a numbered list is left as it is, and HTML
// whose colours are so stays as it is; what is marked is read and
// numbered, each marked list's items numbered as text. No word,
// paragraph, table or cell keeps a background that paints nothing, or a
// background or a text colour that is partly transparent or none of those
// read (links aside).
#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/ui/rtf/HtmlColours.h"
#include "platform/ui/rtf/HtmlListStarts.h"
#include "platform/ui/rtf/PastedColours.h"
#include "platform/ui/rtf/RtfCharFormat.h"

namespace {

const std::set<QRgb>* gRead = nullptr;  // the colours read from the HTML

bool Read(const QColor& colour)
{
    return colour.isValid() && colour.alpha() == 255 && gRead->count(colour.rgb()) > 0;
}

void Check(const QTextFormat& format)
{
    const QBrush background = format.background(), text = format.foreground();
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        (!PaintsBackground(background) || !Read(background.color())))
        std::abort();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && text.style() != Qt::NoBrush &&
        !Read(text.color()) && text.color() != QGuiApplication::palette().link().color())
        std::abort();
}

void CheckTables(const QTextFrame& frame)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            Check(table->format());
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column)
                    Check(table->cellAt(row, column).format());
        }
        CheckTables(*child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const TReadableHtml readable = WithReadableColours(html);
    if (!html.contains(QStringLiteral("color"), Qt::CaseInsensitive) &&
        !html.contains(QStringLiteral("background"), Qt::CaseInsensitive) && readable.html != html)
        std::abort();
    if (WithReadableColours(readable.html).html != readable.html)
        std::abort();
    const TMarkedListStarts marked = MarkListStarts(readable.html);
    if (!readable.html.contains(QStringLiteral("<ol"), Qt::CaseInsensitive) &&
        (marked.html != readable.html || !marked.starts.empty()))
        std::abort();
    QTextDocument document;
    document.setHtml(marked.html);
    NumberFromStarts(document, marked.starts);
    KeepReadColours(document, readable.colours);
    gRead = &readable.colours;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Check(block.blockFormat());
        Check(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            Check(it.fragment().charFormat());
    }
    CheckTables(*document.rootFrame());
    return 0;
}
