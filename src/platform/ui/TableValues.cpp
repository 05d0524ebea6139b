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

void KeepValuesWhole(QTextDocument& document)
{
    QTextCursor edit(&document);
    edit.joinPreviousEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        if (!at.currentTable() || block.blockFormat().nonBreakableLines() || !IsOneValue(block))
            continue;
        QTextBlockFormat whole;
        whole.setNonBreakableLines(true);
        at.mergeBlockFormat(whole);
    }
    edit.endEditBlock();
}
