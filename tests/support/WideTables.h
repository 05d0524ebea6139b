#pragma once
// Findings texts holding wide tables: a lab history wider than any page
// with the dates as columns, a lab table as wide as the report's text box;
// the edges a text's rows are written with, and the words an editor
// breaks across lines.

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/ui/rtf/TableGrid.h"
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

// A lab table of eight columns as wide as the report's text box, between
// "Labor" and "Ende".
inline std::string BoxWideLabTable()
{
    std::vector<TableRow> rows{{"Datum", "Natrium", "Kalium", "Kreatinin", "Harnstoff",
                                "Leukozyten", "Erythrozyten", "Bemerkung"}};
    for (int row = 1; row <= 6; ++row)
        rows.push_back({"0" + std::to_string(row) + ".01.2023", "139", "4,1", "0,9", "35", "7,2",
                        "4,8", "unauffaellig"});
    std::vector<int> edges;
    for (int i = 0; i <= 8; ++i)
        edges.push_back(kRtfTextBoxTwips * i / 8);
    return TableRtf(edges, rows, "Labor", "Ende");
}

// A lab history of 1200 mm in 9 pt, 40 columns of 30 mm: 20 values, each
// with a column for its flag ("H", "L" or none), in four rows, between
// "Labor" and "Ende". The value of row r in value column c is the RTF
// `value(r, c)` gives.
inline std::string FortyColumnsOf(const std::function<std::string(int, int)>& value)
{
    const auto twips = [](double mm) { return int(std::lround(mm * 1440 / 25.4)); };
    std::vector<int> edges;
    for (int c = 0; c <= 40; ++c)
        edges.push_back(twips(30 * c));
    const char* const flags[] = {"H", "L", ""};
    std::vector<TableRow> rows;
    for (int r = 0; r < 4; ++r) {
        TableRow& row = rows.emplace_back();
        for (int c = 0; c < 20; ++c) {
            row.push_back("{\\fs18 " + value(r, c) + "}");
            row.push_back("{\\fs18 " + std::string(flags[(r + c) % 3]) + "}");
        }
    }
    return TableRtf(edges, rows, "Labor", "Ende");
}

// That lab history whose value columns hold values of one shape each
// ("10,1", "-2,6", "139", "0,25", "4,1").
inline std::string FortyColumns()
{
    return FortyColumnsOf([](int r, int c) {
        const char* const shapes[] = {"10,", "-2,", "13", "0,2", "4,"};
        return shapes[c % 5] + std::to_string((r + c) % 10);
    });
}

// That lab history whose value columns hold values of one shape each:
// "10,3", "−2,6" (the minus sign U+2212), "1.234,5" (two marks), "0,25",
// "4,1"; each shape 16 times.
inline std::string SignedValuesTable()
{
    return FortyColumnsOf([](int r, int c) {
        const char* const before[] = {"10,", "\\u8722?2,", "1.23", "0,2", "4,"};
        return before[c % 5] + std::to_string((r + c) % 10) + (c % 5 == 2 ? ",5" : "");
    });
}

// The paragraphs of the laid-out document in which a line parts a word,
// once for each such line.
inline QStringList BrokenWords(const QTextDocument& doc)
{
    QStringList broken;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 1; i < block.layout()->lineCount(); ++i) {
            const int at = block.layout()->lineAt(i).textStart();
            if (at > 0 && !text[at - 1].isSpace() && !text[at].isSpace())
                broken << text;
        }
    }
    return broken;
}

}  // namespace testrtf
