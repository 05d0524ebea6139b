#include "platform/ui/TableValues.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/ui/rtf/TextValues.h"

namespace {

// Whether the paragraph, blanks around it left out, is one value.
bool IsOneValue(const QTextBlock& block)
{
    const QString text = block.text().trimmed();
    const std::vector<TTextValue> values = TextValues(text);
    return values.size() == 1 && values.front().from == 0 && values.front().length == text.size();
}

}  // namespace

void KeepValueWhole(const QTextBlock& block)
{
    QTextCursor at(block);
    if (!block.isValid() || !at.currentTable())
        return;
    const bool whole = IsOneValue(block);
    if (block.blockFormat().nonBreakableLines() == whole)
        return;
    QTextBlockFormat format;
    format.setNonBreakableLines(whole);
    at.mergeBlockFormat(format);
}

void KeepValuesWhole(QTextDocument& document)
{
    QTextCursor edit(&document);
    edit.joinPreviousEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        KeepValueWhole(block);
    edit.endEditBlock();
}
