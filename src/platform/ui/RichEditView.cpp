#include "platform/ui/RichEditView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

std::vector<TCharacters> LinesInView(const QTextEdit& edit)
{
    const QTextDocument& doc = *edit.document();
    const QRectF view(
        QPointF(edit.horizontalScrollBar()->value(), edit.verticalScrollBar()->value()),
        QSizeF(edit.viewport()->size()));
    std::vector<TCharacters> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRectF shown = doc.documentLayout()->blockBoundingRect(block);
        if (!shown.intersects(view))
            continue;
        // Its lines from where it is shown (a paragraph of a table's cell
        // is laid out in its cell, the cell where the table is).
        const QTextLayout* layout = block.layout();
        const QPointF at = shown.topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.rect().translated(at).intersects(view))
                lines.emplace_back(block.position() + line.textStart(),
                                   block.position() + line.textStart() + line.textLength());
        }
    }
    return lines;
}
