#include "platform/ui/rtf/PastedBackgrounds.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

#include "platform/ui/rtf/RtfCharFormat.h"

namespace {

// The format without its background where that paints nothing; false
// where it has none such.
bool Dropped(QTextFormat& format)
{
    if (!format.hasProperty(QTextFormat::BackgroundBrush) || PaintsBackground(format.background()))
        return false;
    format.clearBackground();
    return true;
}

void DropFromWords(QTextDocument& document)
{
    struct TWords {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<TWords> words;  // changed once all are found
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (Dropped(format))
                words.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), format});
        }
    QTextCursor cursor(&document);
    for (const TWords& part : words) {
        cursor.setPosition(part.from);
        cursor.setPosition(part.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(part.format);
    }
}

void DropFromParagraphs(QTextDocument& document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        if (Dropped(format))
            cursor.setBlockFormat(format);
        QTextCharFormat mark = block.charFormat();  // of its paragraph mark
        if (Dropped(mark))
            cursor.setBlockCharFormat(mark);
    }
}

void DropFromTables(const QTextFrame& frame)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            if (Dropped(format))
                table->setFormat(format);
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextCharFormat cellFormat = cell.format();
                    if (cell.row() == row && cell.column() == column && Dropped(cellFormat))
                        cell.setFormat(cellFormat);
                }
        }
        DropFromTables(*child);
    }
}

}  // namespace

void DropUnpaintedBackgrounds(QTextDocument& document)
{
    DropFromWords(document);
    DropFromParagraphs(document);
    DropFromTables(*document.rootFrame());
}
