#pragma once
// Findings texts as a practice pastes them from a word processor's layout,
// made from a fixed seed: tables of one to four rows of 6 to 40 columns of
// 2 to 10 mm, their cells' room beside their text wide (\trgaph of 108 to
// 200 twips), cells merged across and down; in their cells numbered lists
// of values at hanging indents of 5 to 10 mm (some with a number of 14 pt
// in lines of exactly 11.2 pt), tables of two to four narrow columns
// nested in the narrow cells, lab values, flags after other spaces (en,
// em, figure, thin, narrow no-break), words. Every cell's lines are blue
// (colour 1). Each table's letters drawn at 6 pt take less than the
// report's box, so that every letter can be printed whole.

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GeneratedTexts.h"

class PastedLayoutGenerator : SeededChoices {
public:
    explicit PastedLayoutGenerator(unsigned seed) : SeededChoices(seed) {}

    GeneratedTables Next()
    {
        GeneratedTables tables;
        tables.text.rtf =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
            "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green255\\blue0;"
            "\\red220\\green220\\blue220;}\\f0\\fs20\r\n";
        Outside(tables);
        for (int t = Between(1, 2); t > 0; --t) {
            for (;;) {
                GeneratedTables table;
                if (Table(table, 1) > kMostLeastMm)
                    continue;  // its letters at 6 pt would not fit the box
                tables.text.rtf += table.text.rtf;
                tables.text.printed += table.text.printed;
                tables.runs.insert(tables.runs.end(), table.runs.begin(), table.runs.end());
                tables.values.insert(tables.values.end(), table.values.begin(), table.values.end());
                break;
            }
            Outside(tables);
        }
        tables.text.rtf += "}";
        return tables;
    }

private:
    static constexpr double kMmPerTwip = 25.4 / 1440;
    // The most a table's columns take with each letter at 6 pt (mm): the
    // report's box of 246 mm less room for errors of the estimate.
    static constexpr double kMostLeastMm = 200;
    // What a cell takes at the least beside a letter at 6 pt, its lines and
    // their gaps (mm).
    static constexpr double kLeastRoomMm = 0.6;

    // The widest letter at 6 pt in the report's fonts, bold ones too (mm).
    static double LeastLetterMm() { return 6 * 25.4 / 72 * 1.05; }

    static int Twips(double mm) { return int(mm / kMmPerTwip + 0.5); }

    static std::string Pard(int depth)
    {
        return depth > 1 ? "\\pard\\intbl\\itap" + std::to_string(depth) : "\\pard\\intbl";
    }

    void Outside(GeneratedTables& tables)
    {
        tables.text.rtf += "\\pard\\fs18 ";
        const int from = int(tables.text.printed.size());
        AddPiece(tables.text, "Befund vom");
        tables.text.rtf += " ";
        AddPiece(tables.text, Between(0, 1) ? "12.03.2024" : "Labor");
        tables.text.rtf += "\\par\r\n";
        tables.runs.push_back(tables.text.printed.mid(from));
    }

    // A lab system's value; the RTF and what it prints.
    QString Value(GeneratedText& text)
    {
        static const char* const kValues[][2] = {
            {"<0,5", "<0,5"},        {">1.000", ">1.000"},   {"12,5%", "12,5%"},
            {"\\u8804?3,2", "≤3,2"}, {"(4,2)", "(4,2)"},     {"~4,1", "~4,1"},
            {"146", "146"},          {"5,2mg", "5,2mg"},     {"37,5\\'b0C", "37,5°C"},
            {"\\u8722?2,6", "−2,6"}, {"1.250,5", "1.250,5"}, {"0,98", "0,98"}};
        const auto& value = kValues[Between(0, 11)];
        text.rtf += value[0];
        const QString printed = QString::fromUtf8(value[1]);
        text.printed += printed;
        return printed;
    }

    // Letters of a word (with umlauts and ligatures).
    void Word(GeneratedText& text)
    {
        for (int i = Between(1, 9); i > 0; --i)
            AddPiece(text, kWordPieces[Between(0, 29)]);
    }

    // A row's definition: each cell's merges, background, and blue lines up
    // to its right edge (`edges`, mm).
    std::string RowDefinition(int gap, const std::vector<double>& edges,
                              const std::vector<int>& across, const std::vector<int>& down)
    {
        static const char* const kAcross[] = {"", "\\clmgf", "\\clmrg"};
        static const char* const kDown[] = {"", "\\clvmgf", "\\clvmrg"};
        std::string row = "\\trowd\\trgaph" + std::to_string(gap) + "\\trleft0";
        for (std::size_t c = 0; c < edges.size(); ++c) {
            row += std::string(kAcross[across[c]]) + kDown[down[c]];
            if (OneIn(8))
                row += "\\clcbpat" + std::to_string(Between(2, 3));
            for (const char* side : {"t", "l", "b", "r"})
                row += std::string("\\clbrdr") + side + "\\brdrs\\brdrw15\\brdrcf1";
            row += "\\cellx" + std::to_string(Twips(edges[c]));
        }
        return row;
    }

    // The table's rows at `depth`; what its columns take with each letter at
    // 6 pt (mm).
    double Table(GeneratedTables& tables, int depth)
    {
        const int columns = depth == 1 ? Between(6, 40) : Between(2, 4);
        const int rows = depth == 1 ? Between(1, 4) : Between(1, 3);
        std::vector<double> widths, edges;
        double edge = 0;
        for (int c = 0; c < columns; ++c) {
            widths.push_back(depth == 1 ? Between(20, 100) / 10.0 : Between(20, 50) / 10.0);
            edges.push_back(edge += widths.back());
        }
        std::vector<std::vector<int>> across(rows, std::vector<int>(columns, 0));
        std::vector<std::vector<int>> down(rows, std::vector<int>(columns, 0));
        for (int r = 0; r < rows; ++r)
            if (columns > 1 && OneIn(3)) {
                const int from = Between(0, columns - 2);
                const int to = std::min(columns - 1, from + Between(1, 3));
                for (int c = from; c <= to; ++c)
                    across[r][c] = c == from ? 1 : 2;
            }
        if (rows > 1 && OneIn(2)) {
            const int column = Between(0, columns - 1), from = Between(0, rows - 2);
            bool free = true;
            for (int r = from; r <= from + 1; ++r)
                free = free && across[r][column] == 0;
            for (int r = from; free && r <= from + 1; ++r)
                down[r][column] = r == from ? 1 : 2;
        }
        const int gap = depth == 1 ? Between(108, 200) : Between(0, 108);
        std::vector<double> least(columns, 0);
        for (int r = 0; r < rows; ++r) {
            const std::string row = RowDefinition(gap, edges, across[r], down[r]);
            if (depth == 1)
                tables.text.rtf += row + "\r\n";
            for (int c = 0; c < columns; ++c) {
                if (across[r][c] == 2 || down[r][c] == 2)
                    tables.text.rtf += Pard(depth) + " ";
                else
                    least[c] = std::max(least[c], Cell(tables, depth, widths[c]));
                tables.text.rtf += depth == 1 ? "\\cell " : "\\nestcell ";
            }
            tables.text.rtf +=
                depth == 1 ? "\\row\r\n" : "{\\*\\nesttableprops" + row + "\\nestrow}\r\n";
        }
        double all = 0;
        for (double column : least)
            all += column;
        return all;
    }

    // A cell's text in a column `width` mm wide; what it takes with each
    // letter at 6 pt (mm).
    double Cell(GeneratedTables& tables, int depth, double width)
    {
        GeneratedText& text = tables.text;
        const double letter = LeastLetterMm() + kLeastRoomMm;
        if (width < 6 && depth < 3 && OneIn(4)) {
            double inner = 0;
            for (int t = Between(1, 2); t > 0; --t)
                inner = std::max(inner, Table(tables, depth + 1));
            text.rtf += Pard(depth) + " ";
            return inner + kLeastRoomMm;
        }
        const int from = int(text.printed.size());
        switch (Between(0, 5)) {
        case 0: text.rtf += Pard(depth) + " "; break;
        case 1: List(tables, depth); break;
        case 2: Flag(text, depth); break;
        case 3:
            text.rtf += Pard(depth) + (OneIn(2) ? "\\qr" : "") + "\\fs" +
                        std::to_string(Between(16, 22)) + " ";
            tables.values.push_back(Value(text));
            break;
        default:
            text.rtf += Pard(depth) + "\\fs" + std::to_string(Between(16, 28)) + " ";
            for (int w = Between(1, 4); w > 0; --w) {
                Word(text);
                text.rtf += " ";
            }
            break;
        }
        if (text.printed.size() > from)
            tables.runs.push_back(text.printed.mid(from));
        return letter;
    }

    // A numbered list of values (some beside a word) at a hanging indent of
    // 5 to 10 mm; its number of 14 pt in lines of exactly 11.2 pt in some.
    void List(GeneratedTables& tables, int depth)
    {
        GeneratedText& text = tables.text;
        const int indent = Between(283, 567);
        const bool exact = OneIn(3);
        const int items = Between(1, 3);
        for (int i = 1; i <= items; ++i) {
            const std::string number = std::to_string(i) + ".";
            text.rtf += Pard(depth) + "{\\pntext\\f0" + (exact ? "\\fs28 " : " ") + number +
                        "\\tab}\\fi-" + std::to_string(indent) + "\\li" + std::to_string(indent) +
                        (exact ? "\\sl-224\\slmult0" : "") + "\\fs" +
                        std::to_string(Between(16, 22)) + " ";
            text.printed += QString::fromStdString(number);
            if (OneIn(3)) {
                Word(text);
                text.rtf += " ";
            }
            tables.values.push_back(Value(text));
            text.rtf += i < items ? " \\par " : " ";
            if (OneIn(4))  // an empty line as pasted, between items or after the last
                text.rtf += (i < items ? "" : "\\par ") + Pard(depth) + " \\par ";
        }
    }

    // A flag a lab system's export sets after another space.
    void Flag(GeneratedText& text, int depth)
    {
        static const char* const kSpaces[] = {"\\enspace ", "\\emspace ", "\\u8199?", "\\u8201?",
                                              "\\u8239?",   "\\~",        " "};
        static const char* const kFlags[] = {"H", "L", "W", "++"};
        text.rtf +=
            Pard(depth) + "\\fs" + std::to_string(Between(16, 20)) + " " + kSpaces[Between(0, 6)];
        AddPiece(text, kFlags[Between(0, 3)]);
    }
};
