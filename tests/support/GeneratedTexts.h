#pragma once
// Findings texts made from a fixed seed, as RTF documents: paragraphs
// plain, justified, right-aligned or centred, some with tab stops (left,
// right, centred, decimal; some past the page or out of order), of short
// words with umlauts and ligatures, numbers with a decimal comma, words
// longer than a line, bold parts inside words, tabs alone and in rows.
// With paragraph formats, paragraphs also have indents (hanging, some past
// the text's width), space before and after, line spacing, list numbers,
// and words are struck out or highlighted. Each comes with the characters
// it is to print, in their order.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

struct GeneratedText {
    std::string rtf;
    QString printed;  // every character but blanks and tabs, in order
};

// Text of Latin-1 characters as RTF text: CP1252 escapes beyond ASCII.
inline std::string RtfEscaped(const QString& text)
{
    std::string rtf;
    for (unsigned char c : text.toLatin1()) {
        if (c < 0x80) {
            rtf += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\'%02x", c);
            rtf += escape;
        }
    }
    return rtf;
}

// Letters, the pairs fonts join into ligatures, umlauts.
inline const char* const kWordPieces[] = {
    "a", "b", "c", "d", "e", "g",  "h",  "i",  "k", "l", "m",    "n",    "o",    "p",    "r",
    "s", "t", "u", "w", "z", "fi", "fl", "ff", "W", "T", "\xe4", "\xf6", "\xfc", "\xdf", "\xc4"};

// Latin-1 text added to the RTF and to what it prints.
inline void AddPiece(GeneratedText& text, const char* latin1)
{
    const QString piece = QString::fromLatin1(latin1);
    text.rtf += RtfEscaped(piece);
    text.printed += piece;
}

// Choices drawn from a seed.
class SeededChoices {
public:
    explicit SeededChoices(unsigned seed) : random_(seed) {}

protected:
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    bool OneIn(int n) { return Between(1, n) == 1; }

private:
    std::mt19937 random_;
};

class TextGenerator : SeededChoices {
public:
    explicit TextGenerator(unsigned seed, bool paragraphFormats = false)
        : SeededChoices(seed), formats_(paragraphFormats)
    {
    }

    GeneratedText Next()
    {
        GeneratedText text{"{\\rtf1\\ansi\\ansicpg1252 ", {}};
        if (formats_)
            text.rtf += "{\\colortbl ;\\red255\\green255\\blue0;}";
        for (int p = Between(1, 4); p > 0; --p)
            Paragraph(text);
        text.rtf += "}";
        return text;
    }

private:
    void Paragraph(GeneratedText& text)
    {
        static const char* const aligns[] = {"", "", "\\qj", "\\qj", "\\qr", "\\qc"};
        text.rtf += std::string("\\pard") + aligns[Between(0, 5)];
        if (formats_)
            ParagraphFormat(text);
        if (OneIn(2)) {
            static const char* const kinds[] = {"", "\\tqr", "\\tqc", "\\tqdec"};
            for (int s = Between(1, 5); s > 0; --s)
                text.rtf += std::string(kinds[Between(0, 3)]) + "\\tx" +
                            std::to_string(OneIn(8) ? Between(15000, 40000) : Between(200, 13000));
        }
        text.rtf += " ";
        for (int w = Between(3, 120); w > 0; --w) {
            Word(text);
            text.rtf += OneIn(6) ? (OneIn(5) ? "\\tab\\tab " : "\\tab ") : " ";
        }
        text.rtf += "\\par\n";
    }

    void ParagraphFormat(GeneratedText& text)
    {
        const auto twips = [&](const char* word, int low, int high) {
            text.rtf += word + std::to_string(Between(low, high));
        };
        if (OneIn(4)) {
            const int number = Between(1, 12);
            text.rtf += "{\\pntext " + std::to_string(number) + ".\\tab}\\fi-360\\li720";
            text.printed += QString::number(number) + ".";
        } else if (OneIn(2)) {
            const int left = OneIn(10) ? Between(15000, 40000) : Between(0, 3000);
            twips("\\li", left, left);
            twips("\\fi", -std::min(left, 1500), 1000);
            twips("\\ri", 0, OneIn(10) ? 20000 : 2000);
        }
        if (OneIn(3)) {
            twips("\\sb", 0, 600);
            twips("\\sa", 0, 600);
        }
        static const char* const spacings[] = {"\\sl-", "\\sl", "\\slmult1\\sl"};
        if (OneIn(3))
            twips(spacings[Between(0, 2)], 240, 720);
    }

    void Word(GeneratedText& text)
    {
        if (formats_ && OneIn(15)) {
            text.rtf += OneIn(2) ? "{\\strike " : "{\\highlight1 ";
            Word(text);
            text.rtf += "}";
            return;
        }
        if (OneIn(12)) {
            const std::string number =
                std::to_string(Between(0, 999)) + "," + std::to_string(Between(0, 99));
            text.rtf += number;
            text.printed += QString::fromStdString(number);
            return;
        }
        const int length = OneIn(20) ? Between(40, 400) : Between(1, 12);
        const int bold = OneIn(10) ? Between(0, length) : -1;  // a bold part from there
        for (int i = 0; i < length; ++i) {
            if (i == bold)
                text.rtf += "{\\b ";
            Letter(text);
        }
        if (bold >= 0 && bold < length)
            text.rtf += "}";
    }

    void Letter(GeneratedText& text) { AddPiece(text, kWordPieces[Between(0, 29)]); }

    bool formats_;
};

// Findings texts holding tables, made from a fixed seed as a word processor
// writes them: columns of random widths (0.5 mm to past the report's box,
// 1240 mm in all at most), rows of one to six cells' texts, cells merged
// across and down, tables inside cells up to three deep, cells of words at
// indents (the first line's too), as list items, spaced at least or
// exactly, some above 12 pt, words highlighted, cells with backgrounds,
// set at their middle or bottom, with room above and below their text
// (rows' and cells' own), header rows, lab tables of values beside
// one-letter flags ("H", "L", "W"; some merged across two narrow columns),
// and rows higher than a page. Every cell's lines are blue
// (colour 1). The letters of a table, at its indents, take less than the
// box: its other cells can give every cell the room of its letters.
// Lab texts hold lab tables alone, whose values the box holds whole:
// values with what a lab system glues to them ("<0,5", "12,5%", "(4,2)",
// "5,2mg"), and cells' texts after other spaces (en, em, figure, thin and
// narrow no-break spaces) or a line break (Shift+Return) and a blank.
// Narrow layout texts hold layout tables of narrow columns (2 to 5 mm)
// beside a value's column of 30 to 50 mm, their cells' room beside their
// text wide (\trgaph of 108 to 200 twips, more than some columns), tables
// inside their narrow cells up to three deep; the letters of each table
// take more than the box, but no more than it holds at 6 pt of 8 pt.
enum class TGeneratedTables { Layout, Lab, NarrowLayout };

struct GeneratedTables {
    GeneratedText text;
    // The characters of each paragraph outside tables and of each cell (not
    // those of the tables inside it), blanks and tabs left out: what a
    // line of a page prints of them stands in one of these in one piece.
    std::vector<QString> runs;
    // Of lab texts: the values, each printed whole on a line of its cell.
    std::vector<QString> values;
};

class TableGenerator : SeededChoices {
public:
    explicit TableGenerator(unsigned seed, TGeneratedTables kind = TGeneratedTables::Layout)
        : SeededChoices(seed),
          labTexts_(kind == TGeneratedTables::Lab),
          narrow_(kind == TGeneratedTables::NarrowLayout)
    {
    }

    GeneratedTables Next()
    {
        GeneratedTables tables;
        tables.text.rtf =
            "{\\rtf1\\ansi\\ansicpg1252{\\colortbl;\\red0\\green0\\blue255;\\red255\\green255"
            "\\blue0;\\red190\\green190\\blue190;\\red0\\green255\\blue255;}\r\n";
        Outside(tables);
        for (int t = Between(1, 2); t > 0; --t) {
            for (;;) {
                GeneratedTables table;
                const double letters = Table(table, 1);
                if (narrow_ ? letters <= kNarrowFewestMm || letters > kNarrowMostMm
                            : letters > kMostLettersMm)
                    continue;  // its letters alone would not fit the box (narrow: would)
                tables.text.rtf += table.text.rtf;
                tables.text.printed += table.text.printed;
                tables.runs.insert(tables.runs.end(), table.runs.begin(), table.runs.end());
                break;
            }
            Outside(tables);
        }
        tables.text.rtf += "}";
        tables.values = std::move(values_);
        values_.clear();
        return tables;
    }

private:
    // The most a table's letters and indents take (mm): the box less room
    // for errors of the estimate.
    static constexpr double kMostLettersMm = 170;
    // What the letters of a narrow layout text's table take: more than the
    // box, that they are drawn smaller, but no more than it holds at 6 pt
    // of 8 pt.
    static constexpr double kNarrowFewestMm = 250, kNarrowMostMm = 300;
    static constexpr double kMmPerTwip = 25.4 / 1440;

    static int Twips(double mm) { return int(mm / kMmPerTwip + 0.5); }

    static std::string Pard(int depth)
    {
        return depth > 1 ? "\\pard\\intbl\\itap" + std::to_string(depth) : "\\pard\\intbl";
    }

    // A column's width (mm): narrow, usual or wide.
    double Width()
    {
        switch (Between(0, 2)) {
        case 0: return Between(5, 50) / 10.0;
        case 1: return Between(5, 40);
        default: return Between(40, 300);
        }
    }

    // A paragraph of words outside tables.
    void Outside(GeneratedTables& tables)
    {
        QString run;
        tables.text.rtf += "\\pard{\\fs18 ";
        Words(tables.text, run, Between(1, 8), false);
        tables.text.rtf += "}\\par\r\n";
        tables.runs.push_back(run);
    }

    // `count` words (some highlighted, a value among them) added to the RTF
    // and to `run`.
    void Words(GeneratedText& text, QString& run, int count, bool descenders)
    {
        static const char* const kDescenders[] = {"y", "p", "g", "q", "j"};
        for (int w = 0; w < count; ++w) {
            const int from = int(text.printed.size());
            const bool highlight = OneIn(10), italic = OneIn(10);
            if (highlight)
                text.rtf += "{\\highlight" + std::to_string(Between(2, 4)) + " ";
            if (italic)
                text.rtf += "{\\i ";
            if (OneIn(8)) {
                Value(text);
            } else {
                const int length = OneIn(25) ? Between(15, 30) : Between(1, 9);
                for (int i = 0; i < length; ++i)
                    AddPiece(text, descenders && OneIn(3) ? kDescenders[Between(0, 4)]
                                                          : kWordPieces[Between(0, 29)]);
            }
            if (italic)
                text.rtf += "}";
            if (highlight)
                text.rtf += "}";
            text.rtf += " ";
            run += text.printed.mid(from);
        }
    }

    // In some cells, what a lab system's export pads a cell's text with or a
    // user types before it: a blank, a no-break space or a tab (of lab
    // texts: LabLead). How wide it is at the most (em).
    double Lead(GeneratedText& text)
    {
        if (labTexts_)
            return LabLead(text);
        static const char* const kLeads[] = {" ", "\\~", "\\tab "};
        if (OneIn(6))
            text.rtf += kLeads[Between(0, 2)];
        return 0;
    }

    void Value(GeneratedText& text)
    {
        if (labTexts_)
            return LabValue(text);
        static const char* const kValues[] = {"1.250,5", "138,2", "-12,75", "0,9",
                                              "4,15",    "102,0", "13.952", "7"};
        AddPiece(text, kValues[Between(0, 7)]);
    }

    // Before half the cells of lab texts: any space, a tab, or a line break
    // (Shift+Return) and a space. How wide it is at the most (em); a tab and
    // a line break nothing, the text going on below them where it has no room.
    double LabLead(GeneratedText& text)
    {
        static const struct {
            const char* rtf;
            double em;
        } kLeads[] = {{" ", 0.35},         {"\\~", 0.35},      {"\\tab ", 0},
                      {"\\enspace ", 0.5}, {"\\emspace ", 1},  {"\\u8199?", 0.65},
                      {"\\u8201?", 0.25},  {"\\u8239?", 0.25}, {"\\u8239?\\u8239?", 0.5},
                      {"\\line ", 0},      {"\\line  ", 0.35}, {"\\line\\u8194?", 0.5}};
        if (!OneIn(2))
            return 0;
        const auto& lead = kLeads[Between(0, 11)];
        text.rtf += lead.rtf;
        return lead.em;
    }

    // A lab system's value with what it glues to it: a comparison, a
    // bracket, a tilde, a percent sign, a unit; the RTF and what it prints.
    void LabValue(GeneratedText& text)
    {
        static const char* const kValues[][2] = {{"<0,5", "<0,5"},
                                                 {">1.000", ">1.000"},
                                                 {"12,5%", "12,5%"},
                                                 {"\\u8804?3,2", "≤3,2"},
                                                 {"(4,2)", "(4,2)"},
                                                 {"~4,1", "~4,1"},
                                                 {"<10", "<10"},
                                                 {">9,9", ">9,9"},
                                                 {"5,2mg", "5,2mg"},
                                                 {"37,5\\'b0C", "37,5°C"},
                                                 {"\\u8722?12,75", "−12,75"},
                                                 {"1.250,5", "1.250,5"}};
        const auto& value = kValues[Between(0, 11)];
        text.rtf += value[0];
        text.printed += QString::fromUtf8(value[1]);
        values_.push_back(QString::fromUtf8(value[1]));
    }

    // What a lab text's cell whose text prints `printed` at `halfPoints`
    // after a lead `leadEm` wide needs to hold it whole (mm) at the most:
    // a digit or mark two thirds of the widest letter, any other character
    // that letter, and the least room beside it.
    static double WholeMm(const QString& printed, int halfPoints, double leadEm)
    {
        constexpr double kDigitShare = 0.65, kRoomMm = 1;
        double letters = leadEm;
        for (QChar c : printed)
            letters += c.isDigit() || c == QChar(',') || c == QChar('.') ? kDigitShare : 1;
        return letters * LetterMm(halfPoints) + kRoomMm;
    }

    // A table's columns' widths (mm) and their merges across (1 starts a
    // merge, 2 goes on with it): a lab table's date, values and flags.
    struct TColumns {
        std::vector<double> widths;
        std::vector<int> merges;
        double total = 0;
        void Add(double width, int merge)
        {
            widths.push_back(width);
            merges.push_back(merge);
            total += width;
        }
    };

    TColumns Columns(bool lab, bool mergedFlags, int depth)
    {
        TColumns columns;
        if (narrow_) {
            const int count = depth == 1 ? Between(12, 30) : Between(2, 4);
            const int value = depth == 1 ? Between(0, count) : -1;
            for (int c = 0; c < count; ++c) {
                if (c == value)
                    columns.Add(Between(30, 50), 0);
                columns.Add(Between(20, 50) / 10.0, 0);
            }
            return columns;
        }
        if (!lab) {
            for (int c = Between(1, depth == 1 ? 8 : 4); c > 0; --c) {
                const double width = Width();
                if (columns.total + width > 1240)
                    break;
                columns.Add(width, 0);
            }
            return columns;
        }
        columns.Add(Width(), 0);
        const int values = labTexts_ ? Between(2, 4) : depth == 1 ? Between(6, 20) : Between(2, 3);
        for (int r = values; r > 0 && columns.total < 1150; --r) {
            columns.Add(std::min(Width(), 60.0), 0);
            if (mergedFlags) {
                columns.Add(Between(5, 40) / 10.0, 1);
                columns.Add(Between(5, 40) / 10.0, 2);
            } else {
                columns.Add(Between(5, 80) / 10.0, 0);
            }
        }
        return columns;
    }

    // Each row's edges (mm); ragged rows of their own, near those of the
    // first row (a table's grid then has columns far narrower than its
    // cells), some with a cell less.
    std::vector<std::vector<double>> Edges(const std::vector<double>& widths, int rows, bool ragged)
    {
        std::vector<std::vector<double>> edges(rows);
        for (int r = 0; r < rows; ++r) {
            double edge = 0;
            for (double width : widths)
                edges[r].push_back(edge += width);
            if (ragged && r > 0)
                for (double& at : edges[r])
                    at = std::clamp(at + Between(-40, 40) / 10.0, 0.5, 1240.0);
            if (ragged && r > 0 && OneIn(3))
                edges[r].pop_back();
            std::sort(edges[r].begin(), edges[r].end());
            edges[r].erase(std::unique(edges[r].begin(), edges[r].end()), edges[r].end());
        }
        return edges;
    }

    // Cells merged across in some rows and down in one column (1 starts a
    // merge, 2 goes on with it).
    using TMerges = std::vector<std::vector<int>>;
    void Merge(TMerges& across, TMerges& down, bool acrossToo)
    {
        const int rows = int(across.size()), columns = int(across.front().size());
        if (acrossToo && columns > 1)
            for (int r = 0; r < rows; ++r)
                if (OneIn(3)) {
                    const int from = Between(0, columns - 2);
                    const int to = std::min(columns - 1, from + Between(1, 2));
                    for (int c = from; c <= to; ++c)
                        across[r][c] = c == from ? 1 : 2;
                }
        if (rows > 1 && OneIn(3)) {
            const int column = Between(0, columns - 1), from = Between(0, rows - 2);
            const int to = std::min(rows - 1, from + Between(1, 2));
            bool free = true;
            for (int r = from; r <= to; ++r)
                free = free && across[r][column] == 0;
            for (int r = from; free && r <= to; ++r)
                down[r][column] = r == from ? 1 : 2;
        }
    }

    // Room above and below a row's text, in some rows.
    std::string RowRoom()
    {
        std::string room;
        if (OneIn(4))
            room += "\\trpaddt" + std::to_string(Between(0, 400)) + "\\trpaddft3";
        if (OneIn(4))
            room += "\\trpaddb" + std::to_string(Between(0, 400)) + "\\trpaddfb3";
        return room;
    }

    // A row's definition after `start`: each cell's merges, background,
    // vertical alignment, room above and below its text, blue lines and
    // right edge (`edges`, mm, right of `left` twips).
    std::string RowDefinition(std::string row, int left, const std::vector<double>& edges,
                              const std::vector<int>& across, const std::vector<int>& down)
    {
        static const char* const kAcross[] = {"", "\\clmgf", "\\clmrg"};
        static const char* const kDown[] = {"", "\\clvmgf", "\\clvmrg"};
        for (std::size_t c = 0; c < edges.size(); ++c) {
            row += std::string(kAcross[across[c]]) + kDown[down[c]];
            if (OneIn(6))
                row += "\\clcbpat" + std::to_string(Between(2, 4));
            if (OneIn(5))
                row += OneIn(2) ? "\\clvertalc" : "\\clvertalb";
            if (OneIn(8))  // room above its text (\\clpadl, as word processors write it)
                row += "\\clpadl" + std::to_string(Between(0, 400)) + "\\clpadfl3";
            if (OneIn(8))
                row += "\\clpadb" + std::to_string(Between(0, 400)) + "\\clpadfb3";
            for (const char* side : {"t", "l", "b", "r"})
                row += std::string("\\clbrdr") + side + "\\brdrs\\brdrw15\\brdrcf1";
            row += "\\cellx" + std::to_string(left + Twips(edges[c]));
        }
        return row;
    }

    // The table's rows at `depth`; what its letters and indents take (mm).
    double Table(GeneratedTables& tables, int depth)
    {
        const bool lab = labTexts_ || (!narrow_ && OneIn(3));
        const bool mergedFlags = lab && OneIn(3);
        const TColumns layout = Columns(lab, mergedFlags, depth);
        const int columns = int(layout.widths.size());
        const int rows = lab ? Between(2, 6) : Between(1, depth == 1 ? 4 : 3);
        const bool ragged = !lab && rows > 1 && OneIn(3);
        const std::vector<std::vector<double>> edges = Edges(layout.widths, rows, ragged);
        TMerges across(rows, layout.merges), down(rows, std::vector<int>(columns));
        if (!ragged)
            Merge(across, down, !lab);
        // A table laying out others: all its cells but one hold tables.
        const bool holding = !lab && depth < 3 && OneIn(5);
        const int plain = Between(0, columns - 1);
        // One cell higher than a page, in some tables of the text.
        const int tall =
            !labTexts_ && !narrow_ && depth == 1 && OneIn(4) ? Between(0, rows * columns - 1) : -1;
        const int left = depth == 1 && OneIn(4) ? Between(0, 1000) : 0;  // twips
        const std::string room = RowRoom();  // drawn first, as before the gap
        const int gap = narrow_ ? Between(108, 200) : Between(0, 200);  // twips
        const std::string start =
            "\\trowd\\trgaph" + std::to_string(gap) + "\\trleft" + std::to_string(left) + room;
        const bool header = OneIn(4);
        // What each column's cells take (mm), a cell merged across counted
        // whole in its first column; of ragged rows, what each row's take.
        std::vector<double> letters(columns, 0);
        double rowsLetters = 0;
        for (int r = 0; r < rows; ++r) {
            const std::string row = RowDefinition(r == 0 && header ? start + "\\trhdr" : start,
                                                  left, edges[r], across[r], down[r]);
            tables.text.rtf += depth == 1 ? row + "\r\n" : std::string();
            for (int c = 0; c < int(edges[r].size()); ++c) {
                if (across[r][c] != 2 && down[r][c] != 2) {
                    double need = 0;
                    if (r * columns + c == tall)
                        need = TallCell(tables, depth);
                    else if (lab)
                        need = LabCell(tables, depth, r, c, mergedFlags ? 3 : 2);
                    else if (narrow_)
                        need = Cell(tables, depth,
                                    layout.widths[c] < 6 && depth < 3 && OneIn(3) ? kNested
                                                                                  : Between(0, 3));
                    else
                        need = Cell(tables, depth,
                                    holding && c != plain ? kNested : Between(0, kNested));
                    letters[c] = std::max(letters[c], need);
                    rowsLetters += need;
                } else {
                    tables.text.rtf += Pard(depth) + " ";
                }
                tables.text.rtf += depth == 1 ? "\\cell " : "\\nestcell ";
            }
            tables.text.rtf +=
                depth == 1 ? "\\row\r\n" : "{\\*\\nesttableprops" + row + "\\nestrow}\r\n";
        }
        return ragged ? rowsLetters : std::accumulate(letters.begin(), letters.end(), 0.0);
    }

    // A lab table's cell: a date column, then each value with its flag
    // beside it in `stride` - 1 columns; its first row names them.
    double LabCell(GeneratedTables& tables, int depth, int row, int column, int stride)
    {
        static const char* const kFlags[] = {"H", "L", "W", ""};
        const int size = Between(16, 20);
        const bool value = column > 0 && (column - 1) % stride == 0;
        GeneratedText& text = tables.text;
        text.rtf += Pard(depth) + (value ? "\\qr" : "") + "{\\fs" + std::to_string(size) +
                    (OneIn(8) ? "\\i " : " ");
        const int from = int(text.printed.size());
        const double lead = Lead(text);
        if (row == 0) {
            QString run;
            if (column == 0 || value)
                Words(text, run, 1, false);
        } else if (column == 0) {
            char date[16];
            std::snprintf(date, sizeof date, "%02d.%02d.2024", Between(1, 28), Between(1, 12));
            AddPiece(text, date);
        } else if (value) {
            Value(text);
        } else {
            AddPiece(text, kFlags[Between(0, 3)]);
        }
        text.rtf += "}";
        const QString printed = text.printed.mid(from);
        if (!printed.isEmpty())
            tables.runs.push_back(printed);
        const bool word =
            row == 0 && std::find(values_.begin(), values_.end(), printed) == values_.end();
        return labTexts_ && !word ? WholeMm(printed, size, lead) : LetterMm(size);
    }

    // The widest letter of a size (half points) in the report's fonts (mm),
    // bold ones too, at the most.
    static double LetterMm(int halfPoints) { return halfPoints / 2.0 * 25.4 / 72 * 1.05; }

    // A cell's text: empty, a flag, a value, letters, paragraphs of words
    // (at indents, list items, of exact spacing), tables inside it.
    // A kind of `kNested` holds tables (where not three deep already).
    static constexpr int kNested = 9;
    double Cell(GeneratedTables& tables, int depth, int kind)
    {
        const int size = Size(16, 24);
        GeneratedText& text = tables.text;
        QString run;
        double least = 0;
        if (kind == 0) {
            text.rtf += Pard(depth) + " ";
        } else if (kind <= 3) {
            static const char* const kFlags[] = {"H", "L", "W"};
            text.rtf += Pard(depth) + (OneIn(2) ? "\\qr" : "") + "{\\fs" + std::to_string(size) +
                        (OneIn(6) ? "\\i " : " ");
            const int from = int(text.printed.size());
            Lead(text);
            if (kind == 1)
                AddPiece(text, kFlags[Between(0, 2)]);
            else if (kind == 2)
                Value(text);
            else
                for (int i = Between(1, 20); i > 0; --i)
                    AddPiece(text, kWordPieces[Between(0, 29)]);
            run += text.printed.mid(from);
            text.rtf += "}";
            least = LetterMm(size);
        } else {
            least = Paragraphs(tables, depth, kind, size, run);
        }
        if (!run.isEmpty())
            tables.runs.push_back(run);
        return least;
    }

    // A cell's paragraphs of words of `halfPoints` at their formats, and the
    // tables between them where `kind` holds any; what their letters and
    // indents take (mm).
    double Paragraphs(GeneratedTables& tables, int depth, int kind, int halfPoints, QString& run)
    {
        GeneratedText& text = tables.text;
        double least = 0;
        bool afterTable = false;
        const int parts = Between(1, 3);
        for (int p = 0; p < parts; ++p) {
            if (kind >= kNested - 1 && depth < 3 && (p > 0 || kind == kNested || OneIn(2))) {
                if (afterTable)
                    text.rtf += Pard(depth) + " \\par ";  // tables apart
                least = std::max(least, Table(tables, depth + 1));
                afterTable = true;
                continue;
            }
            const std::string format = ParagraphFormat(halfPoints, least);
            text.rtf += Pard(depth) + format + "{\\fs" + std::to_string(halfPoints) + " ";
            if (format.starts_with("\\fi-360\\li360")) {
                const QString number = QString::number(Between(1, 12)) + ".";
                text.rtf += "{\\pntext " + number.toStdString() + "\\tab}";
                run += number;
                text.printed += number;
            } else if (p == 0) {
                Lead(text);
            }
            Words(text, run, Between(1, 8), true);
            text.rtf += p + 1 < parts ? "}\\par " : "}";
            afterTable = false;
        }
        if (afterTable)
            text.rtf += Pard(depth) + " ";
        return least;
    }

    // A paragraph's format in a cell: a list item's, indents, alignment and
    // spacing; `least` grown to its letters of `halfPoints` at its indents.
    std::string ParagraphFormat(int halfPoints, double& least)
    {
        std::string format;
        int left = 0, first = 0, right = 0;
        switch (Between(0, 3)) {
        case 0:
            format = "\\fi-360\\li360";
            left = 360;
            break;
        case 1:
            left = Between(0, 1000);
            first = OneIn(2) ? 360 : Between(-left, 720);
            right = Between(0, 500);
            format = "\\li" + std::to_string(left) + "\\fi" + std::to_string(first) + "\\ri" +
                     std::to_string(right);
            break;
        default: break;
        }
        static const char* const kAligns[] = {"", "\\qc", "\\qr", "\\qj"};
        format += kAligns[Between(0, 3)];
        if (OneIn(3))
            format += Spacing(halfPoints);
        least = std::max(
            least, (std::max(left, left + first) + right) * kMmPerTwip + LetterMm(halfPoints));
        return format;
    }

    // A size (half points) from `low` to `high`, or above 12 pt.
    int Size(int low, int high) { return OneIn(8) ? Between(26, 40) : Between(low, high); }

    // A paragraph's line spacing at a size (half points): at least 13.2 pt,
    // as word processors write it, or exactly from 1.3 to twice the size,
    // which its letters' place holds.
    std::string Spacing(int halfPoints)
    {
        if (OneIn(2))
            return "\\sl264\\slmult0";
        return "\\sl-" + std::to_string(halfPoints * 10 * Between(130, 200) / 100) + "\\slmult0";
    }

    // A cell of paragraphs higher than a page, some spaced.
    double TallCell(GeneratedTables& tables, int depth)
    {
        const int size = Size(16, 22);
        const std::string spacing = OneIn(2) ? Spacing(size) : "";
        GeneratedText& text = tables.text;
        QString run;
        for (int p = Between(35, 50); p > 0; --p) {
            text.rtf += Pard(depth) + spacing + "{\\fs" + std::to_string(size) + " ";
            Words(text, run, Between(1, 3), true);
            text.rtf += p > 1 ? "}\\par " : "}";
        }
        tables.runs.push_back(run);
        return LetterMm(size);
    }

    bool labTexts_, narrow_;
    std::vector<QString> values_;  // of lab texts, as Next() hands them over
};

// Findings texts holding a lab history whose rows all stand at the same
// columns (one grid), made from a fixed seed: a row of dates' names, rows
// of values, and two rows of markers ("W", 28 to 36 pt) under the first
// and the last dates, each row's letters fitting the report's box alone,
// both marker rows' not together: the columns cannot hold every marker.
// Every cell's lines are blue (colour 1), every cell of the first row
// holds letters. Of the kind MergedFirstColumn, the first column's cells
// of the first marker row and the row above it are one cell merged down
// ("Wert"); of the kind
// MarkersBeyondAThird, both marker rows have a marker (32 to 36 pt) in
// every column, in columns of 2.7 to 3.4 mm that hold a marker at 6 pt
// but not at a third of its size.
enum class TGeneratedGrid { Markers, MergedFirstColumn, MarkersBeyondAThird };

struct GeneratedGrid {
    GeneratedTables tables;
    int columns = 0;
};

class GridGenerator : SeededChoices {
public:
    explicit GridGenerator(unsigned seed, TGeneratedGrid kind = TGeneratedGrid::Markers)
        : SeededChoices(seed), kind_(kind)
    {
    }

    GeneratedGrid Next()
    {
        GeneratedGrid grid;
        GeneratedTables& tables = grid.tables;
        tables.text.rtf = "{\\rtf1\\ansi\\ansicpg1252{\\colortbl;\\red0\\green0\\blue255;}\r\n";
        Outside(tables);
        int markers = 0, size = 0;
        double gapMm = 0;
        std::vector<double> widths;
        if (kind_ == TGeneratedGrid::MarkersBeyondAThird) {
            size = Between(64, 72);
            gapMm = Between(20, 80) * kMmPerTwip;
            const double least = kFloorMm, most = MarkerMm(size / 3, gapMm, true) - 0.4;
            widths.push_back(Between(15, 20));
            while (widths.size() < 2 ||
                   std::accumulate(widths.begin(), widths.end(), 0.0) < kBoxMm - 2 - most)
                widths.push_back(least + (most - least) * Between(0, 100) / 100.0);
            grid.columns = int(widths.size());
            markers = grid.columns - 1;
        }
        while (markers == 0) {
            grid.columns = Between(20, 30);
            size = Between(56, 72);
            gapMm = Between(20, 80) * kMmPerTwip;
            markers = Markers(grid.columns, size, gapMm);
        }
        for (int c = int(widths.size()); c < grid.columns; ++c)
            widths.push_back(c == 0 ? Between(15, 25) : Between(6, 12));
        const int rows = Between(4, 7);
        const int first = Between(2, rows - 2);  // the first marker row
        const int second = Between(first + 1, rows - 1);
        // The first column merged down over the first marker row and the
        // row above it.
        const bool merged = kind_ == TGeneratedGrid::MergedFirstColumn;
        for (int r = 0; r < rows; ++r) {
            tables.text.rtf += Row(widths, gapMm,
                                   !merged          ? ""
                                   : r == first - 1 ? "\\clvmgf"
                                   : r == first     ? "\\clvmrg"
                                                    : "");
            for (int c = 0; c < grid.columns; ++c) {
                const bool marker = c > 0 && ((r == first && c <= markers) ||
                                              (r == second && c >= grid.columns - markers));
                Cell(tables,
                     r == 0                      ? "d" + std::to_string(c + 1)
                     : c == 0                    ? (merged && r == first ? "" : "Wert")
                     : marker                    ? "W"
                     : r == first || r == second ? ""
                                                 : std::to_string(c % 9 + 1) + ",4",
                     marker ? size : 16);
            }
            tables.text.rtf += "\\row\r\n";
        }
        Outside(tables);
        tables.text.rtf += "}";
        return grid;
    }

private:
    static constexpr double kMmPerTwip = 25.4 / 1440;
    static constexpr double kBoxMm = 246;
    // What a "W" at 6 pt takes in the widest of the report's fonts, with
    // the least room beside it and some to spare (mm).
    static constexpr double kFloorMm = 6 * 25.4 / 72 * 1.05 + 2 * 0.1 + 0.3;

    // A row's definition: its columns `widths` wide (mm), the first cell's
    // merge `first` (RTF).
    static std::string Row(const std::vector<double>& widths, double gapMm, const char* first)
    {
        std::string row = "\\trowd\\trgaph" + std::to_string(int(gapMm / kMmPerTwip + 0.5));
        int edge = 0;  // twips
        for (std::size_t c = 0; c < widths.size(); ++c)
            row += std::string(c == 0 ? first : "") +
                   "\\clbrdrt\\brdrs\\brdrw15\\brdrcf1\\clbrdrl\\brdrs\\brdrw15\\brdrcf1"
                   "\\clbrdrb\\brdrs\\brdrw15\\brdrcf1\\clbrdrr\\brdrs\\brdrw15\\brdrcf1\\cellx" +
                   std::to_string(edge += int(widths[c] / kMmPerTwip));
        return row + "\r\n";
    }

    // What a "W" of `halfPoints` takes (mm): in the narrowest of the
    // report's fonts without room (`least`), or in the widest with its room
    // and some to spare.
    static double MarkerMm(int halfPoints, double gapMm, bool least)
    {
        const double em = halfPoints / 2.0 * 25.4 / 72;
        return least ? em * 0.9 : em + 2 * std::min(gapMm, 0.3) + 0.3;
    }

    // How many markers of `halfPoints` a row of `columns` holds that the
    // box holds alone but not beside the other marker row's (mm), the
    // other cells' values taking at most 4.5 mm, the first column's word
    // 8 mm; none where no count does.
    static int Markers(int columns, int halfPoints, double gapMm)
    {
        for (int count = (columns - 1) / 2; count > 0; --count) {
            const double alone =
                8 + count * MarkerMm(halfPoints, gapMm, false) + (columns - 1 - count) * 4.5;
            const double both = 2 * count * MarkerMm(halfPoints, gapMm, true);
            if (alone < kBoxMm - 10 && both > kBoxMm + 10)
                return count;
        }
        return 0;
    }

    void Outside(GeneratedTables& tables)
    {
        tables.text.rtf += "\\pard{\\fs18 ";
        AddPiece(tables.text, "Verlauf");
        tables.text.rtf += "}\\par\r\n";
        tables.runs.push_back("Verlauf");
    }

    TGeneratedGrid kind_;

    void Cell(GeneratedTables& tables, const std::string& text, int halfPoints)
    {
        tables.text.rtf += "\\pard\\intbl{\\fs" + std::to_string(halfPoints) + " ";
        AddPiece(tables.text, text.c_str());
        tables.text.rtf += "}\\cell ";
        if (!text.empty())
            tables.runs.push_back(QString::fromLatin1(text.c_str()));
    }
};
