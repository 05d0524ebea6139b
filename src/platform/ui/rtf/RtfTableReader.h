#pragma once
// The tables of an RTF document, read into a QTextDocument. The reader
// reads a cell's paragraphs into the document as any others, its last one
// ending where the cell's \cell stands; beside them each row's definition
// (RtfRowDefinition.h). Where the table ends (a paragraph outside it, the
// cell around it, the document's end), its cells go into a QTextTable in
// their place: its columns parted at every edge of its rows' cells, each
// cell spanning the columns between its edges, cells merged across (\clmgf
// \clmrg) and down (\clvmgf \clvmrg), each with the lines and the room its
// row's definition gives it. A table inside a cell (\itapN, \nestcell,
// \nestrow after its definition in \nesttableprops) is read the same, and
// goes into the document before the cell it stands in ends, as wide as
// that cell where its columns fill it (TableGrid.h). Text of a cell
// left open (its \cell lost) stays in the table, in a cell of its own.

#include <QColor>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/rtf/RtfRowDefinition.h"

class QTextCursor;
class QTextDocument;

// The colour of an entry of the document's colour table (1 the first).
using TRtfColors = std::function<std::optional<QColor>(int)>;

// The deepest table inside tables read as one; deeper ones are read as
// tables that deep.
inline constexpr int kRtfMaxTableDepth = 16;

class TRtfTables {
public:
    explicit TRtfTables(QTextDocument& document) : document_(document) {}

    // A word of the definition of a row of the table `depth` deep (1 the
    // outermost); whether it was one.
    bool DefinitionWord(std::string_view word, bool hasParam, int param, int depth);
    // A paragraph of the table `depth` deep is read at the cursor: the
    // tables it stands in that have not started start at its start.
    void InTable(int depth, const QTextCursor& cursor);
    // The paragraph at the cursor, finished, is the last of a cell of the
    // table `depth` deep; the next cell starts after it. Tables deeper have
    // ended.
    void CellEnd(int depth, const QTextCursor& cursor);
    // A row of the table `depth` deep ends.
    void RowEnd(int depth);
    // A paragraph `depth` deep ends at the cursor.
    void ParagraphEnd(int depth, const QTextCursor& cursor);
    // The tables deeper than `depth` end and go into the document, in place
    // of their cells' paragraphs (a cursor in the text after them stays
    // there).
    void End(int depth, const TRtfColors& colors);

private:
    struct TCellText {
        int from, to;  // of its paragraphs, from the first's start to the last's end
    };
    struct TRow {
        TRtfRowDefinition definition;
        std::vector<TCellText> cells;
    };
    struct TTable {
        int depth;
        int start;            // of its first cell
        int cellStart;        // of the cell being read
        int contentEnd = -1;  // of the last paragraph ended in that cell
        std::vector<TRow> rows;
        std::vector<TCellText> cells;  // of the row being read
    };

    static int Level(int depth);
    // The width of the text of the cell a table `depth` deep (2 or more)
    // stands in (twips): of the cell being read of the table around it,
    // where its row's definition came before its cells; else 0.
    int CellBox(int depth) const;
    void Build(const TTable& table, const TRtfColors& colors);

    QTextDocument& document_;
    std::vector<std::optional<TTable>> tables_ =
        std::vector<std::optional<TTable>>(kRtfMaxTableDepth);
    std::vector<TRtfRowDefinition> definitions_ = std::vector<TRtfRowDefinition>(kRtfMaxTableDepth);
};
