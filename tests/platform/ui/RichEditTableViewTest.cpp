// Tables in the findings editor at the findings dialogs' size (a view 304
// px wide): pasted, stored (OK) and loaded again, shown with the same
// columns as before OK; no column narrower than its longest word, a table
// wider than the view scrolled sideways.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextTable>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rtf/RtfDocuments.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/PastedRtf.h"
#include "support/WideTables.h"

namespace {

using testrtf::BrokenWords;

// The width of the findings dialogs' editors' view (px).
constexpr int kViewWidth = 304;

// An editor of the findings dialogs, shown.
class TDialogEditor : public TRichEdit {
public:
    TDialogEditor()
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        resize(kViewWidth + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 180);
        show();
    }
};

// The tables of the document, those inside cells too, in the order of the
// text.
void CollectTables(QTextFrame* frame, std::vector<QTextTable*>& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
        CollectTables(child, tables);
    }
}

// Of each table, its width and where its columns' text starts in its first
// row, as a share of that width.
struct TShownTable {
    double width;
    std::vector<double> columns;
};

std::vector<TShownTable> TablesShown(const QTextDocument& doc)
{
    std::vector<QTextTable*> tables;
    CollectTables(doc.rootFrame(), tables);
    QAbstractTextDocumentLayout& layout = *doc.documentLayout();
    std::vector<TShownTable> shown;
    for (QTextTable* table : tables) {
        const QRectF frame = layout.frameBoundingRect(table);
        auto& columns = shown.emplace_back(TShownTable{frame.width(), {}}).columns;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextBlock first = table->cellAt(0, column).firstCursorPosition().block();
            columns.push_back((layout.blockBoundingRect(first).left() - frame.left()) /
                              frame.width());
        }
    }
    return shown;
}

void PasteHtml(TRichEdit& edit, const QString& html)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime.release());
    edit.moveCursor(QTextCursor::End);
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Tables as a browser or a word processor offers them as HTML: one Qt
// lays out nearly as wide as the text box, one of 30 columns, one holding
// a list in a cell, one in a cell of another. Pasted, stored and loaded
// again at the dialogs' size, each table is shown with the same columns
// (each at its share of its table, to 5 % of it, the table as wide to 10 %;
// the table in a cell, which
// Qt squeezed into the view before OK, no narrower), no word broken; one
// wider than the view scrolls sideways to its last column.
TEST(RichEditTableView, TablesAreShownAfterOkAsBeforeOk)
{
    QString thirty = "<table border=1><tr>";
    for (int column = 1; column <= 30; ++column)
        thirty += QString("<td>Spalte %1 Wert</td>").arg(column);
    thirty += "</tr></table>";
    const struct {
        QString html;
        bool squeezed;  // into the view before OK
    } cases[] = {
        {"<table border=1><tr><td>Parameter Natrium Kalium</td><td>Wert mit langem Text</td>"
         "<td>Einheit mmol pro Liter</td><td>Referenzbereich 135 bis 145</td><td>Bemerkung "
         "keine</td><td>Datum 01.01.2023</td><td>Arzt Dr. Weiß</td><td>Labor Zentrallabor "
         "Nord</td><td>Status abgeschlossen und geprüft</td></tr></table>",
         false},
        {thirty, false},
        {"<table border=1><tr><td><ul><li>Hypertonie</li><li>Ramipril 5 mg</li></ul></td>"
         "<td>seit 2019</td></tr></table>",
         false},
        {"<table border=1><tr><td>Labor<table border=1 width=100%><tr><td>Natrium Kalium "
         "Chlorid</td><td>Kreatinin Harnstoff</td><td>Leukozyten Erythrozyten</td></tr></table>"
         "</td><td>rechts daneben eine Bemerkung zu den Werten</td></tr></table>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.left(60).toStdString());
        TDialogEditor pasted;
        PasteHtml(pasted, c.html);
        TDialogEditor loaded;
        loaded.SetRtf(pasted.Rtf());
        QApplication::processEvents();
        const std::vector<TShownTable> before = TablesShown(*pasted.document());
        const std::vector<TShownTable> after = TablesShown(*loaded.document());
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t t = 0; t < before.size(); ++t) {
            SCOPED_TRACE("table " + std::to_string(t));
            ASSERT_EQ(after[t].columns.size(), before[t].columns.size());
            if (c.squeezed) {
                EXPECT_GE(after[t].width, before[t].width * 0.95);
                continue;
            }
            EXPECT_NEAR(after[t].width, before[t].width, 0.1 * before[t].width);
            for (std::size_t i = 0; i < before[t].columns.size(); ++i)
                EXPECT_NEAR(after[t].columns[i], before[t].columns[i], 0.05) << "column " << i;
        }
        EXPECT_EQ(BrokenWords(*loaded.document()), QStringList());
    }

    TDialogEditor wide;
    PasteHtml(wide, thirty);
    TDialogEditor loaded;
    loaded.SetRtf(wide.Rtf());
    QApplication::processEvents();
    QScrollBar& sideways = *loaded.horizontalScrollBar();
    EXPECT_GT(sideways.maximum(), 0);
    sideways.setValue(sideways.maximum());
    const QTextTable* table = FirstTable(*loaded.document());
    ASSERT_NE(table, nullptr);
    const QTextBlock last = table->cellAt(0, 29).firstCursorPosition().block();
    const QRectF shown = loaded.document()->documentLayout()->blockBoundingRect(last);
    EXPECT_LE(shown.right() - sideways.value(), loaded.viewport()->width());
    EXPECT_GE(shown.left() - sideways.value(), 0);
}

// A lab table as wide as the text box, of eight columns, in the dialogs'
// view: no word nor value broken inside its cell (each fits its column on
// paper), the table scrolled sideways instead.
TEST(RichEditTableView, ABoxWideLabTableBreaksNoWordAtTheDialogsSize)
{
    TDialogEditor edit;
    edit.SetRtf(testrtf::BoxWideLabTable());
    QApplication::processEvents();
    EXPECT_EQ(BrokenWords(*edit.document()), QStringList());
    EXPECT_GT(edit.horizontalScrollBar()->maximum(), 0);
}

// A lab history of 40 columns, wider than any page, in the dialogs' view:
// loaded, and pasted, stored and loaded again: no value parted inside its
// cell ("4,1" not after its comma), however narrow its column's share.
// Loaded, it is stored as without the editor, nothing to undo.
TEST(RichEditTableView, NoValueOfATableOfFortyColumnsIsParted)
{
    const std::string rtf = testrtf::FortyColumns();
    TDialogEditor loaded;
    loaded.SetRtf(rtf);
    QTextDocument plain;
    RtfToDocument(rtf, plain);
    EXPECT_EQ(loaded.Rtf(), DocumentToRtf(plain));
    EXPECT_FALSE(loaded.document()->isUndoAvailable());
    TDialogEditor pasted;
    testrtf::PasteRtf(pasted, rtf);
    TDialogEditor again;
    again.SetRtf(pasted.Rtf());
    QApplication::processEvents();
    for (const TDialogEditor* edit : {&loaded, &pasted, &again})
        EXPECT_EQ(BrokenWords(*edit->document()), QStringList());
    EXPECT_GT(loaded.horizontalScrollBar()->maximum(), 0);
}

// Values typed into a cell of that table are kept whole as those loaded;
// a cell's text that is no longer one value parts between its words again,
// and so after an undo and a redo.
TEST(RichEditTableView, AValueTypedIntoACellIsNotParted)
{
    TDialogEditor edit;
    edit.SetRtf(testrtf::FortyColumns());
    std::vector<QTextTable*> tables;
    CollectTables(edit.document()->rootFrame(), tables);
    ASSERT_FALSE(tables.empty());
    QTextCursor cell = tables.front()->cellAt(1, 1).firstCursorPosition();
    cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit.setTextCursor(cell);
    TypeText(&edit, "4,7");
    QApplication::processEvents();
    const QTextBlock typed = edit.textCursor().block();
    EXPECT_EQ(typed.text(), "4,7");
    EXPECT_EQ(BrokenWords(*edit.document()), QStringList());

    TypeText(&edit, " mmol/l nach Belastung im Verlauf");
    QApplication::processEvents();
    EXPECT_GT(edit.textCursor().block().layout()->lineCount(), 1);
    EXPECT_EQ(tables.front()->cellAt(1, 1).firstCursorPosition().block().text(),
              "4,7 mmol/l nach Belastung im Verlauf");

    // The words deleted, the value is whole again; undone, they part again;
    // redone, the value is whole.
    const auto cellBlock = [&] {
        return tables.front()->cellAt(1, 1).firstCursorPosition().block();
    };
    QTextCursor words(cellBlock());
    words.setPosition(cellBlock().position() + 3);
    words.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit.setTextCursor(words);
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Delete), QKeyCombination(Qt::ControlModifier, Qt::Key_Z),
          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
        PressKey(&edit, key.key(), key.keyboardModifiers());
        QApplication::processEvents();
        const bool value = cellBlock().text() == "4,7";
        EXPECT_EQ(value, key.key() != Qt::Key_Z || key.keyboardModifiers() & Qt::ShiftModifier);
        EXPECT_EQ(BrokenWords(*edit.document()), QStringList());
        EXPECT_EQ(cellBlock().layout()->lineCount() > 1, !value);
    }
}
