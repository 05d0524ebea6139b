#pragma once
// Findings texts holding tables wider than any page: a lab history with
// the dates as columns, and LibreOffice's RTF of a table it took from HTML
// (its edges on a scale of 65535); with the edges they were written with.

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/TableTexts.h"

namespace testrtf {

// The numbers after each `word` in the RTF.
inline std::vector<int> RtfNumbers(const std::string& rtf, const std::string& word)
{
    std::vector<int> numbers;
    const std::regex pattern("\\\\" + word + "(-?[0-9]+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), pattern);
         it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoi((*it)[1]));
    return numbers;
}

// The edges of the RTF's first row: its \trleft (0 where it has none) and
// its cells' \cellx.
inline std::vector<int> FirstRowEdges(const std::string& rtf)
{
    const std::size_t row = rtf.find("\\trowd");
    if (row == std::string::npos)
        return {};
    const std::string definition = rtf.substr(row, rtf.find("\\intbl", row) - row);
    const std::vector<int> left = RtfNumbers(definition, "trleft");
    std::vector<int> edges{left.empty() ? 0 : left.front()};
    for (int edge : RtfNumbers(definition, "cellx"))
        edges.push_back(edge);
    return edges;
}

// A lab history 640 mm wide: "Parameter" 40 mm, then 30 dates of 20 mm
// ("T1" .. "T30"), and three rows of values ("a1" .. "c30").
struct WideTable {
    std::vector<int> edges;
    std::vector<TableRow> rows;
    std::string rtf;
};

inline WideTable LabHistory()
{
    WideTable table;
    const auto twips = [](double mm) { return int(std::lround(mm * 1440 / 25.4)); };
    table.edges = {0, twips(40)};
    TableRow head{"Parameter"};
    for (int column = 1; column <= 30; ++column) {
        table.edges.push_back(twips(40 + 20 * column));
        head.push_back("T" + std::to_string(column));
    }
    table.rows.push_back(head);
    for (const char* parameter : {"a", "b", "c"}) {
        TableRow row{std::string("Wert") + parameter};
        for (int column = 1; column <= 30; ++column)
            row.push_back(parameter + std::to_string(column));
        table.rows.push_back(row);
    }
    table.rtf = TableRtf(table.edges, table.rows, "Verlauf", "Ende");
    return table;
}

}  // namespace testrtf
