// What a user waits for at each key in the findings editor: a value typed
// into a cell of a lab history of 40 columns in the dialogs' view, each key
// laid out and painted, then undone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QScrollBar>
#include <QTextTable>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "support/WideTables.h"

namespace {

void TypeIntoACellOfFortyColumns(benchmark::State& state)
{
    TRichEdit edit;
    edit.resize(304 + 2 * edit.frameWidth() + edit.verticalScrollBar()->sizeHint().width(), 180);
    edit.show();
    edit.SetRtf(testrtf::FortyColumns());
    QApplication::processEvents();
    QTextTable* table = nullptr;
    for (QTextFrame* frame : edit.document()->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    const QString typed = "2,65";
    for (auto _ : state) {
        QTextCursor cell = table->cellAt(1, 2).firstCursorPosition();
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        edit.setTextCursor(cell);
        for (QChar ch : typed) {
            TypeText(&edit, ch);
            edit.viewport()->repaint();
        }
        PressKey(&edit, Qt::Key_Z, Qt::ControlModifier);
        edit.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * (typed.size() + 1));
}
BENCHMARK(TypeIntoACellOfFortyColumns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
