// Pasted HTML whose numbered lists start at other numbers than 1
// (MarkListStarts, NumberFromStarts): HTML without a numbered list is
// left as it is; what is marked is read and numbered, each marked list's
// items numbered as text.
#include <QTextDocument>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/ui/rtf/HtmlListStarts.h"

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
    return 0;
}
