#pragma once
// Findings texts holding tables, as RTF documents a word processor writes:
// rows of cells at given edges, every cell's lines single (3/4 pt).

#include <string>
#include <vector>

namespace testrtf {

// A row's cells' texts (ASCII).
using TableRow = std::vector<std::string>;

// The rows as one table, each cell `edges` gives it (twips, one more than
// the cells), between the paragraphs `before` and `after` (none where
// empty).
inline std::string TableRtf(const std::vector<int>& edges, const std::vector<TableRow>& rows,
                            const std::string& before = "", const std::string& after = "")
{
    std::string definition = "\\trowd\\trgaph108\\trleft" + std::to_string(edges.front());
    for (std::size_t i = 1; i < edges.size(); ++i)
        definition +=
            "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
            "\\clbrdrr\\brdrs\\brdrw15\\cellx" +
            std::to_string(edges[i]);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\r\n";
    if (!before.empty())
        rtf += "\\pard " + before + "\\par\r\n";
    for (const TableRow& row : rows) {
        rtf += definition + "\r\n";
        for (const std::string& cell : row)
            rtf += "\\pard\\intbl " + cell + "\\cell ";
        rtf += "\\row\r\n";
    }
    if (!after.empty())
        rtf += "\\pard " + after + "\\par\r\n";
    return rtf + "}";
}

}  // namespace testrtf
