/*
 * Inserts text at a rich edit's cursor, either given directly or fetched from the facade.
 */
#include "dialogs/TextBausteinEinfuegen.h"

#include <QTextCursor>

#include "db/record/object/ZuzOVIntf.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/RichEdit.h"

void TextEinfuegen(TRichEdit* edit, const std::string& text)
{
    if (!edit || text.empty())
        return;
    QTextCursor cursor = edit->textCursor();
    cursor.insertText(QString::fromStdString(LfLines(text)));
    // The cursor is a copy; handing it back sets the caret behind the new text.
    edit->setTextCursor(cursor);
}

void TextBausteinEinfuegen(TRichEdit* edit, IZuzOV* facade)
{
    if (edit && facade)
        TextEinfuegen(edit, facade->GetTextBausteine("", ""));
}
