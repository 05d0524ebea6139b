#pragma once
// Findings texts read into documents and the editor: the format of a
// character, the items kept unshown or as pictures, and a text as the
// findings dialog leaves it after an edit.

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>

#include <string>
#include <vector>

#include "platform/ui/RichEdit.h"

// The format of the character at `position`.
inline QTextCharFormat FormatAt(const QTextDocument& doc, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    cursor.setPosition(position + 1);  // format of the character before the cursor
    return cursor.charFormat();
}

// The document's text, each picture, object or item kept unshown a '#'.
inline QString Marked(const QTextDocument& doc)
{
    return doc.toPlainText().replace(QChar::ObjectReplacementCharacter, QChar('#'));
}

// The formats of the document's pictures, objects and items kept unshown.
inline std::vector<QTextImageFormat> Objects(const QTextDocument& doc)
{
    std::vector<QTextImageFormat> objects;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    objects.push_back(it.fragment().charFormat().toImageFormat());
    return objects;
}

// A findings text's test data: a file of tests/data/rtf.
inline std::string DataFile(const char* name)
{
    const QString source = qEnvironmentVariable("ORVANO_SOURCE_DIR", ".");
    QFile file(source + "/tests/data/rtf/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The document's first table (not one inside a cell); null without.
inline QTextTable* FirstTable(const QTextDocument& doc)
{
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// The text of the table's cell at `row` and `column`, paragraphs parted by
// U+2029.
inline QString CellText(const QTextTable& table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

inline int Find(const QTextDocument& doc, const QString& text)
{
    return doc.toPlainText().indexOf(text);
}

// The text loaded into the editor, a word typed at the end of its last
// paragraph, and saved.
inline std::string EditedAndSaved(const std::string& rtf)
{
    TRichEdit edit;
    edit.SetRtf(rtf);
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" gut");
    return edit.Rtf();
}

// Where the editor lays out the text after the last tab of the document's
// first paragraph (twips from the text's left edge).
inline double TabTwipsInEditor(TRichEdit& edit)
{
    edit.resize(600, 200);
    edit.show();  // laid out
    const QTextBlock block = edit.document()->begin();
    if (block.layout()->lineCount() == 0)
        return -1;
    const int after = int(block.text().lastIndexOf(QChar('\t'))) + 1;
    return block.layout()->lineAt(0).cursorToX(after) * 1440 / edit.logicalDpiY();
}
