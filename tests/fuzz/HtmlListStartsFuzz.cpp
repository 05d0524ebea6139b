// Pasted HTML whose numbered lists start at other numbers than 1
// (MarkListStarts, NumberFromStarts): HTML without a numbered list is
// left as it is; what is marked is read and numbered, each marked list's
// items numbered as text. Its backgrounds that paint nothing are dropped
// (DropUnpaintedBackgrounds): no word keeps one.
#include <QTextBlock>
#include <QTextDocument>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/ui/rtf/HtmlListStarts.h"
#include "platform/ui/rtf/PastedBackgrounds.h"
#include "platform/ui/rtf/RtfCharFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const TMarkedListStarts marked = MarkListStarts(html);
    if (!html.contains(QStringLiteral("<ol"), Qt::CaseInsensitive) &&
        (marked.html != html || !marked.starts.empty()))
        std::abort();
    QTextDocument document;
    document.setHtml(marked.html);
    NumberFromStarts(document, marked.starts);
    DropUnpaintedBackgrounds(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(QTextFormat::BackgroundBrush) &&
                !PaintsBackground(format.background()))
                std::abort();
        }
    return 0;
}
