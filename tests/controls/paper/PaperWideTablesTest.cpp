// Tables wider than any page, pasted into the findings editor, stored
// (OK), loaded again and printed by the report at a printer's 300 dpi and
// the PDF's 1200: every column's words printed, each inside its column,
// the columns in proportion to those of the source, scaled into the box.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PaperTablesFixture.h"
#include "platform/ui/RichEdit.h"
#include "support/PastedRtf.h"
#include "support/WideTables.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

constexpr double kToleranceMm = 0.3;

// The text of a findings test data file.
std::string DataFile(const char* name)
{
    QFile file(qEnvironmentVariable("ORVANO_SOURCE_DIR", ".") + "/tests/data/rtf/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The RTF pasted into a findings editor, stored, and loaded again: what
// the report prints.
std::string PastedStoredAndLoaded(const std::string& rtf)
{
    TRichEdit edit;
    testrtf::PasteRtf(edit, rtf);
    TRichEdit loaded;
    loaded.SetRtf(edit.Rtf());
    return loaded.Rtf();
}

// The letters (not blanks) of each column of the text's first table, and
// the words of its paragraphs outside it.
struct TTableText {
    std::vector<int> letters;
    std::set<std::string> outside;
};

TTableText TextOf(const std::string& rtf)
{
    TRichEdit edit;
    edit.SetRtf(rtf);
    TTableText text;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        if (!QTextCursor(block).currentTable())
            for (const QString& word : block.text().split(' ', Qt::SkipEmptyParts))
                text.outside.insert(word.toStdString());
    for (QTextFrame* frame : edit.document()->rootFrame()->childFrames()) {
        const auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        text.letters.assign(table->columns(), 0);
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor in = cell.firstCursorPosition();
                in.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                text.letters[column] += int(in.selectedText().remove(' ').size());
            }
        break;
    }
    return text;
}

class PaperWideTables : public PaperTables {
protected:
    void SetUp() override
    {
        PaperTables::SetUp();
        text_->Font.Size = 8;
    }

    // The words printed at dpi, of every page.
    std::vector<PrintedText> Words(const std::string& rtf, int dpi)
    {
        std::vector<PrintedText> words;
        for (const auto& page : Print(rtf, dpi))
            words.insert(words.end(), page.begin(), page.end());
        return words;
    }

    double BoxLeftMm() const { return Box().left(); }
};

}  // namespace

// The 640 mm lab history (40 mm, then 30 dates of 20 mm) and LibreOffice's
// table of a web page (\cellx up to 65530): stored inside the box, its
// edges rising and in proportion; printed, every letter of every column
// inside that column.
TEST_F(PaperWideTables, EveryColumnOfATableWiderThanAPageIsPrintedInProportion)
{
    const testrtf::WideTable history = testrtf::LabHistory();
    for (const std::string& source : {history.rtf, DataFile("libreoffice-relative-table.rtf")}) {
        ASSERT_FALSE(source.empty());
        const std::string stored = PastedStoredAndLoaded(source);
        const std::vector<int> edges = testrtf::FirstRowEdges(stored);
        const std::vector<int> from = testrtf::FirstRowEdges(source);
        ASSERT_EQ(edges.size(), from.size());
        const double scale = double(edges.back() - edges.front()) / (from.back() - from.front());
        for (std::size_t i = 1; i < edges.size(); ++i) {
            EXPECT_GT(edges[i], edges[i - 1]) << i;
            EXPECT_NEAR(edges[i] - edges.front(), (from[i] - from.front()) * scale, 1.0) << i;
        }
        EXPECT_LE(edges.back() - edges.front(), 13952);
        const TTableText text = TextOf(stored);
        ASSERT_EQ(text.letters.size() + 1, edges.size());
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(dpi);
            std::vector<int> printed(text.letters.size(), 0);
            for (const PrintedText& word : Words(stored, dpi)) {
                if (text.outside.count(word.text))
                    continue;
                const double middle = (word.leftMm + word.rightMm) / 2 - BoxLeftMm();
                std::size_t column = 0;
                while (column + 1 < printed.size() && middle > edges[column + 1] * kMmPerTwip)
                    ++column;
                SCOPED_TRACE(word.text + " in column " + std::to_string(column));
                EXPECT_GE(word.leftMm, BoxLeftMm() + edges[column] * kMmPerTwip - kToleranceMm);
                EXPECT_LE(word.rightMm,
                          BoxLeftMm() + edges[column + 1] * kMmPerTwip + kToleranceMm);
                printed[column] += int(QString::fromStdString(word.text).size());
            }
            EXPECT_EQ(printed, text.letters);
        }
    }
}

#endif
