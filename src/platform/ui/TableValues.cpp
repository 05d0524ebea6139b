#include "platform/ui/TableValues.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtGui/private/qtextdocument_p.h>

#include "platform/ui/rtf/TextValues.h"

namespace {

// Says that the paragraph's lines are kept whole for its value, not by
// its own format.
constexpr int kValueMark = QTextFormat::UserProperty + 0x400;

// Whether the paragraph, blanks around it left out, is one value.
bool IsOneValue(const QTextBlock& block)
{
    const QString text = block.text().trimmed();
    const std::vector<TTextValue> values = TextValues(text);
    return values.size() == 1 && values.front().from == 0 && values.front().length == text.size();
}

// Gives the paragraph the format without recording a step to undo, and has
// it laid out again. An undo or redo that brings back an older format is a
// change of its own and is marked anew.
void SetFormatBesideHistory(QTextBlock block, const QTextBlockFormat& format)
{
    QTextDocumentPrivate& doc = *QTextDocumentPrivate::get(block);
    doc.blockMap().fragment(block.fragmentIndex())->format =
        doc.formatCollection()->indexForFormat(format);
    const_cast<QTextDocument*>(block.document())
        ->markContentsDirty(block.position(), block.length());
}

// Marks the paragraph if it stands in a table and is one value, and
// unmarks it if the mark is there and it is no longer one.
void KeepValueWhole(QTextBlock block)
{
    if (!block.isValid() || !QTextCursor(block).currentTable())
        return;
    QTextBlockFormat format = block.blockFormat();
    const bool whole = IsOneValue(block), marked = format.hasProperty(kValueMark);
    if (whole == marked || (whole && format.nonBreakableLines()))
        return;
    if (whole) {
        format.setNonBreakableLines(true);
        format.setProperty(kValueMark, true);
    } else {
        format.clearProperty(QTextFormat::BlockNonBreakableLines);
        format.clearProperty(kValueMark);
    }
    SetFormatBesideHistory(block, format);
}

void KeepValuesWholeIn(QTextDocument& document, int from, int length)
{
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        KeepValueWhole(block);
        if (block == last)
            break;
    }
}

}  // namespace

void KeepValuesWhole(QTextDocument& document)
{
    KeepValuesWholeIn(document, 0, document.characterCount());
    QObject::connect(
        &document, &QTextDocument::contentsChange, &document,
        [&document](int from, int, int added) { KeepValuesWholeIn(document, from, added); });
}
