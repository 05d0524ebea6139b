#pragma once
// A numbered list, a bullet list and a lab table as a word processor puts
// them on the clipboard as HTML, pasted into a findings editor with Ctrl+V,
// and a fourth item added to the numbered list with Return.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"

namespace testrtf {

inline const char* const kListsAndTableHtml =
    "<html><body>"
    "<ol><li><p style=\"margin-bottom: 0cm\">KHK</p></li>"
    "<li><p style=\"margin-bottom: 0cm\">Hypertonie</p></li>"
    "<li><p style=\"margin-bottom: 0cm\">Adipositas</p></li></ol>"
    "<ul><li><p style=\"margin-bottom: 0cm\">ASS 100</p></li></ul>"
    "<table width=\"100%\" cellpadding=\"4\" cellspacing=\"0\">"
    "<col width=\"85*\"/><col width=\"85*\"/><col width=\"85*\"/>"
    "<tr valign=\"top\"><td style=\"border: 1px solid #000000\"><p>Kalium</p></td>"
    "<td style=\"border: 1px solid #000000\"><p>mmol/l</p></td>"
    "<td style=\"border: 1px solid #000000\"><p>4,5</p></td></tr>"
    "<tr valign=\"top\"><td style=\"border: 1px solid #000000\"><p>Natrium i. S.</p></td>"
    "<td style=\"border: 1px solid #000000\"><p>mmol/l</p></td>"
    "<td style=\"border: 1px solid #000000\"><p>140</p></td></tr>"
    "</table><p>Kontrolle in 4 Wochen</p></body></html>";

// The lists and the table pasted at the end of the editor's text, and
// "Diabetes" typed after Return at the end of the second item.
inline void PasteListsAndTable(TRichEdit& edit)
{
    auto* mime = new QMimeData;
    mime->setHtml(kListsAndTableHtml);
    mime->setText(
        "KHK\nHypertonie\nAdipositas\nASS 100\nKalium\nmmol/l\n4,5\n"
        "Natrium i. S.\nmmol/l\n140\nKontrolle in 4 Wochen");
    QApplication::clipboard()->setMimeData(mime);
    edit.moveCursor(QTextCursor::End);
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
    QTextCursor cursor(edit.document());
    cursor.setPosition(int(edit.document()->toPlainText().indexOf("Hypertonie") + 10));
    edit.setTextCursor(cursor);
    PressKey(&edit, Qt::Key_Return);
    TypeText(&edit, "Diabetes");
}

}  // namespace testrtf
