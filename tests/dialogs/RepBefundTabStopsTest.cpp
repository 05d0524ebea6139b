// Tables pasted from a word processor into the findings report's texts:
// each value printed at its paragraph's tab stop, in each installed font,
// on the PDF's 1200 dpi and a printer's 300 dpi.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/GeneratedTexts.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using RepBefundTabs = RepBefund;

// A table's row: its cells as the tabs part them.
using Row = std::vector<std::string>;

// The rows as RTF paragraphs (CP1252 escapes), the paragraph's stops
// `stops` (RTF control words) on each; with `lineBreaks` as the lines of one
// paragraph, parted by line breaks (Shift+Enter).
std::string TableRtf(const std::string& stops, const std::vector<Row>& rows,
                     bool lineBreaks = false)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\pard" + stops + " ";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const char* end = lineBreaks && r + 1 < rows.size() ? "\\line " : "\\par\n";
        for (std::size_t i = 0; i < row.size(); ++i)
            rtf +=
                RtfEscaped(QString::fromStdString(row[i])) + (i + 1 < row.size() ? "\\tab " : end);
    }
    return rtf + "}";
}

// A printed word with its characters' boxes (mm).
struct Printed {
    std::string text;
    double left, right, top;
    std::vector<std::pair<double, double>> chars;  // left and right of each
};

// The words of every page of the PDF file, page by page, each page's in
// lines top to bottom, each line's left to right.
std::vector<std::vector<std::vector<Printed>>> PrintedLines(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    std::vector<std::vector<std::vector<Printed>>> pages;
    for (int p = 0; doc && p < doc->pages(); ++p) {
        std::unique_ptr<poppler::page> page(doc->create_page(p));
        std::vector<Printed> words;
        for (const poppler::text_box& box : page->text_list()) {
            const auto utf8 = box.text().to_utf8();
            Printed w{std::string(utf8.begin(), utf8.end()),
                      box.bbox().left() * 25.4 / 72,
                      box.bbox().right() * 25.4 / 72,
                      box.bbox().top() * 25.4 / 72,
                      {}};
            for (std::size_t i = 0; i < box.text().size(); ++i)
                w.chars.emplace_back(box.char_bbox(i).left() * 25.4 / 72,
                                     box.char_bbox(i).right() * 25.4 / 72);
            words.push_back(std::move(w));
        }
        std::sort(words.begin(), words.end(), [](const Printed& a, const Printed& b) {
            return std::abs(a.top - b.top) >= 0.5 ? a.top < b.top : a.left < b.left;
        });
        auto& lines = pages.emplace_back();
        for (Printed& w : words) {
            if (lines.empty() || std::abs(w.top - lines.back().front().top) >= 0.5)
                lines.emplace_back();
            lines.back().push_back(std::move(w));
        }
    }
    return pages;
}

constexpr double kMmPerTwip = 25.4 / 1440;

// Where a cell is to stand at its stop (mm from the text's left edge).
enum class Kind { Left, Right, Centre, Decimal };
struct Column {
    Kind kind;
    double stopMm;
};

// How far the cell's words (printed) stand off their stop: the left edge
// of a left stop's, the right edge of a right stop's, the middle of a
// centred one's; on a decimal stop the left edge of the decimal comma, or
// the right edge of the number the cell starts with, or of the cell.
double OffStop(const std::vector<Printed>& cell, const Column& column, double textLeft)
{
    const double stop = textLeft + column.stopMm;
    switch (column.kind) {
    case Kind::Left: return cell.front().left - stop;
    case Kind::Right: return cell.back().right - stop;
    case Kind::Centre: return (cell.front().left + cell.back().right) / 2 - stop;
    case Kind::Decimal: {
        const Printed& number = cell.front();
        const std::size_t comma = QString::fromStdString(number.text).indexOf(',');
        if (comma < number.chars.size())
            return number.chars[comma].first - stop;
        const bool digits = number.text.find_first_not_of("0123456789") == std::string::npos;
        return (digits ? number.right : cell.back().right) - stop;
    }
    }
    return 0;
}

// Each row's cells after its first on the printed lines that hold the
// row's first word, each at its stop within `tolerance` mm; the count of
// rows found.
int ExpectCellsAtTheirStops(const std::string& pdf, const std::vector<Row>& rows,
                            const std::vector<Column>& columns, double textLeft,
                            double tolerance = 0.5)
{
    int found = 0;
    for (const auto& page : PrintedLines(pdf))
        for (const auto& line : page)
            for (const Row& row : rows) {
                if (line.front().text != Split(row.front()).front())
                    continue;
                ++found;
                std::size_t next = Split(row.front()).size();
                for (std::size_t c = 1; c < row.size(); ++c) {
                    const std::size_t count = Split(row[c]).size();
                    if (next + count > line.size()) {
                        ADD_FAILURE() << row.front() << ": " << row[c] << " missing";
                        break;
                    }
                    const std::vector<Printed> cell(line.begin() + next,
                                                    line.begin() + next + count);
                    EXPECT_NEAR(OffStop(cell, columns[c - 1], textLeft), 0, tolerance)
                        << row.front() << ": " << row[c] << " at " << cell.front().left
                        << " mm, off " << OffStop(cell, columns[c - 1], textLeft);
                    next += count;
                }
            }
    return found;
}

// A row's text without blanks, and where each cell starts in it.
QString Glued(const Row& row, std::vector<int>& starts)
{
    QString glued;
    for (const std::string& cell : row) {
        starts.push_back(int(glued.size()));
        glued += QString::fromStdString(cell).remove(QChar(' '));
    }
    return glued;
}

// Each row's cells after its first, on the printed line whose characters
// are the row's, at the document's default stops every `distance` mm: a
// cell after a tab starts at the first stop past the text before the tab,
// an empty cell moving the next to the stop after; within 0.01 mm. Lines
// are matched by their characters, as poppler joins a word to a cell that
// follows it closely. The count of rows found.
int ExpectCellsOnDefaultStops(const std::string& pdf, const std::vector<Row>& rows, double distance,
                              double textLeft)
{
    int found = 0;
    for (const auto& page : PrintedLines(pdf))
        for (const auto& line : page) {
            QString printed;
            std::vector<std::pair<double, double>> boxes;
            for (const Printed& w : line) {
                printed += QString::fromStdString(w.text);
                boxes.insert(boxes.end(), w.chars.begin(), w.chars.end());
            }
            for (const Row& row : rows) {
                std::vector<int> starts;
                if (Glued(row, starts) != printed || boxes.size() != std::size_t(printed.size()))
                    continue;
                ++found;
                int stop = 0;
                for (std::size_t c = 1; c < row.size(); ++c) {
                    const int start = starts[c];
                    const bool empty =
                        c + 1 < row.size() ? starts[c + 1] == start : start == printed.size();
                    const bool textBefore = starts[c - 1] < start;
                    stop =
                        textBefore
                            ? int(std::floor((boxes[start - 1].second - textLeft) / distance)) + 1
                            : stop + 1;
                    if (empty)
                        continue;
                    EXPECT_NEAR(boxes[start].first - textLeft, stop * distance, 0.01)
                        << row.front() << ": " << row[c] << ", stop " << stop;
                }
            }
        }
    return found;
}

const std::vector<Row> kMedikation = {
    {"Präparat", "Dosis", "Schema", "Bemerkung"},
    {"Metoprololsuccinat", "47,5 mg", "1-0-1", "zum Essen"},
    {"Acetylsalicylsäure", "100 mg", "1-0-0", "nach dem Frühstück"},
    {"Hydrochlorothiazid", "12,5 mg", "1-0-0", "morgens"},
    {"Bisoprololfumarat", "2,5 mg", "1-0-1", "Puls kontrollieren"},
    {"Pantoprazol", "40 mg", "1-0-0", "vor dem Essen"},
    {"Torasemid", "10 mg", "1-1-0", "Gewicht täglich"},
    {"Atorvastatin", "20 mg", "0-0-1", "abends"},
    {"Ramipril", "5 mg", "1-0-1", "Blutdruck messen"},
    {"Spironolacton", "25 mg", "1-0-0", "Kalium kontrollieren"},
    {"Amlodipinbesilat", "7,5 mg", "0-0-1", "bei Ödemen halbieren"},
};

}  // namespace

// The medication table with left stops at 5.0, 8.0 and 10.5 cm, and the
// same table with a decimal stop for the dose (a later column holding a
// comma too), a centred one for the scheme and a right one for the note:
// in each installed font, printed at 1200 and 300 dpi, every value of
// every row at its stop.
TEST_F(RepBefundTabs, TableValuesStandAtTheirStopsInEachFont)
{
    struct Table {
        const char* stops;
        std::vector<Column> columns;
        std::vector<Row> rows;
    };
    std::vector<Row> mitKomma = kMedikation;
    for (Row& row : mitKomma)
        row[3] = row[3] + ", N1";
    const Table tables[] = {
        {"\\tx2835\\tx4535\\tx5953",
         {{Kind::Left, 50}, {Kind::Left, 80}, {Kind::Left, 105}},
         kMedikation},
        {"\\tqdec\\tx3402\\tqc\\tx5102\\tqr\\tx9638",
         {{Kind::Decimal, 60}, {Kind::Centre, 90}, {Kind::Right, 170}},
         mitKomma},
    };
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        for (const Table& table : tables) {
            form_.qrrtMedikation->SetRtf(TableRtf(table.stops, table.rows));
            for (int dpi : {1200, 300}) {
                SCOPED_TRACE(schrift + ", " + table.stops + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                EXPECT_EQ(ExpectCellsAtTheirStops(pdf_, table.rows, table.columns, textLeft),
                          int(table.rows.size()));
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// A medication list lined up with the Tab key and no stops of its own, as
// a word processor writes it (\deftab708), one naming no distance (720
// twips), and one with more default stops than a paragraph is given (one
// every millimetre): in each installed font, printed at 1200, 600 and 300
// dpi, every value at the default stop its tab reaches.
TEST_F(RepBefundTabs, TablesWithoutStopsStandOnTheDefaultStopsInEachFont)
{
    std::vector<Row> rows = kMedikation;
    rows.push_back({"ASS", "", "100 mg", "", "1-0-0"});
    rows.push_back({"Furosemid", "", "", "40 mg", "1-0-0"});
    struct Table {
        const char* deftab;
        double distanceMm;
    };
    const Table tables[] = {
        {"\\deftab708", 708 * kMmPerTwip}, {"", 720 * kMmPerTwip}, {"\\deftab57", 57 * kMmPerTwip}};
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        for (const Table& table : tables) {
            form_.qrrtMedikation->SetRtf(TableRtf(table.deftab, rows));
            for (int dpi : {1200, 600, 300}) {
                SCOPED_TRACE(schrift + ", \"" + table.deftab + "\", " + std::to_string(dpi) +
                             " dpi");
                PrintAt(dpi);
                EXPECT_EQ(ExpectCellsOnDefaultStops(pdf_, rows, table.distanceMm, textLeft),
                          int(rows.size()));
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// A lab table whose count column has a right stop and whose value column a
// decimal stop right after it, at places Qt rounds (8 and 11 cm): whole
// numbers end at the decimal stop, values with a comma have it there, the
// counts end at theirs; in each installed font at 1200, 600 and 300 dpi,
// within 0.01 mm.
TEST_F(RepBefundTabs, DecimalStopAfterARightStopPlacesWholeNumbersAndCommas)
{
    const std::vector<Row> rows = {
        {"Parameter", "Anzahl", "Wert"},  {"Leukozyten", "3", "100"},
        {"Erythrozyten", "12", "5"},      {"Hämoglobin", "1", "13,5 g/dl"},
        {"Kalium", "2", "4,25"},          {"Natrium", "4", "140 mmol/l"},
        {"Kreatinin", "10", "0,9 mg/dl"}, {"Thrombozyten", "250", "1.250"},
    };
    const std::vector<Column> columns = {{Kind::Right, 4536 * kMmPerTwip},
                                         {Kind::Decimal, 6237 * kMmPerTwip}};
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        form_.qrrtMedikation->SetRtf(TableRtf("\\tqr\\tx4536\\tqdec\\tx6237", rows));
        for (int dpi : {1200, 600, 300}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            EXPECT_EQ(ExpectCellsAtTheirStops(pdf_, rows, columns, textLeft, 0.01),
                      int(rows.size()));
        }
    });
    EXPECT_GT(fonts, 0);
}

// A lab table of several pages whose rows line breaks (Shift+Enter) part
// in one paragraph, the unit at a left stop and the value at a right, a
// decimal or a centred stop: values with a comma, without one, and one
// starting with it. In each installed font at 1200, 600 and 300 dpi, every
// value on every page at its stop as the same rows' are as paragraphs.
TEST_F(RepBefundTabs, RowsPartedByLineBreaksStandAtTheirStops)
{
    const std::vector<Row> labor = {
        {"Kalium", "mmol/l", "4,5"},    {"Natrium", "mmol/l", "139"},
        {"Kreatinin", "mg/dl", "0,93"}, {"Bilirubin", "mg/dl", ",5"},
        {"Leukozyten", "/nl", "12,75"}, {"Thrombo", "/nl", "1.250"},
        {"Quick", "%", "100"},          {"Glukose", "mg/dl", "138 H"},
    };
    std::vector<Row> rows;
    for (int day = 0; day < 12; ++day)
        rows.insert(rows.end(), labor.begin(), labor.end());
    struct Table {
        const char* stops;
        Kind kind;
    };
    const Table tables[] = {{"\\tx1701\\tqr\\tx3402", Kind::Right},
                            {"\\tx1701\\tqdec\\tx3402", Kind::Decimal},
                            {"\\tx1701\\tqc\\tx3402", Kind::Centre}};
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        for (const Table& table : tables) {
            form_.qrrtMedikation->SetRtf(TableRtf(table.stops, rows, true));
            const std::vector<Column> columns = {{Kind::Left, 1701 * kMmPerTwip},
                                                 {table.kind, 3402 * kMmPerTwip}};
            for (int dpi : {1200, 600, 300}) {
                SCOPED_TRACE(schrift + ", " + table.stops + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                EXPECT_EQ(ExpectCellsAtTheirStops(pdf_, labor, columns, textLeft, 0.01),
                          int(rows.size()));
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// Lab rows parted by line breaks in a paragraph with a left indent, a
// hanging indent and a first-line indent, the value at a decimal stop and
// the unit at a right stop near the text's right edge: in each installed
// font at 1200 and 300 dpi, each row's first word at its line's indent (the
// first row's at the first line's), every value at its stop from the text's
// left edge.
TEST_F(RepBefundTabs, IndentedRowsPartedByLineBreaksStandAtTheirStops)
{
    const std::vector<Row> rows = {
        {"Kreatinin", "0,93", "mg/dl"}, {"Natrium", "139", "mmol/l"},  {"Bilirubin", ",5", "mg/dl"},
        {"Leukozyten", "12,75", "/nl"}, {"Glukose", "138 H", "mg/dl"},
    };
    struct Indent {
        const char* words;
        int firstTwips, leftTwips;
    };
    const Indent indents[] = {
        {"\\li567", 567, 567}, {"\\fi-283\\li567", 284, 567}, {"\\fi567\\li283", 850, 283}};
    const std::vector<Column> columns = {{Kind::Decimal, 5102 * kMmPerTwip},
                                         {Kind::Right, 13606 * kMmPerTwip}};
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        for (const Indent& indent : indents) {
            form_.qrrtMedikation->SetRtf(
                TableRtf(std::string(indent.words) + "\\tqdec\\tx5102\\tqr\\tx13606", rows, true));
            for (int dpi : {1200, 300}) {
                SCOPED_TRACE(schrift + ", " + indent.words + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                EXPECT_EQ(ExpectCellsAtTheirStops(pdf_, rows, columns, textLeft), int(rows.size()));
                for (const auto& page : PrintedLines(pdf_))
                    for (const auto& line : page)
                        for (const Row& row : rows)
                            if (line.front().text == row.front()) {
                                const int twips =
                                    &row == &rows.front() ? indent.firstTwips : indent.leftTwips;
                                EXPECT_NEAR(line.front().left - textLeft, twips * kMmPerTwip, 0.5)
                                    << row.front();
                            }
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// A value at a right, a decimal or a centred stop before a remark longer
// than the line, the value a whole number or one with a decimal comma: the
// number the value starts with at the stop (its end at a right or decimal
// stop, its middle at a centred one; its decimal comma and digits part of
// it), the remark after it on the line and wrapping onto lines that start
// at the paragraph's left indent (none, or 1 cm with the stop still from
// the text's left edge); every word printed once, in order, inside the
// box. In each installed font at 1200 and 300 dpi.
TEST_F(RepBefundTabs, AValueGoingOnToTheNextLineStandsAtItsStopByItsNumber)
{
    const std::string remark =
        " mg/dl, Ziel unter 55 mg/dl bei sehr hohem Risiko, Therapie mit Atorvastatin "
        "40 mg und Ezetimib 10 mg begonnen, Kontrolle der Lipide, der Leberwerte und der "
        "Kreatinkinase in sechs Wochen, Ernährungsberatung und Bewegungstherapie empfohlen, "
        "Vorstellung in der Lipidambulanz bei Unverträglichkeit";
    struct Value {
        const char* label;
        const char* number;
    };
    const Value values[] = {{"LDL", "162"}, {"Kreatinin", "1,02"}};
    struct Stop {
        const char* kind;
        Column column;
        int leftTwips;
    };
    const Stop stops[] = {{"\\tqdec", {Kind::Decimal, 50}, 0},
                          {"\\tqr", {Kind::Right, 50}, 0},
                          {"\\tqc", {Kind::Centre, 50}, 0},
                          {"\\li567\\tqdec", {Kind::Decimal, 50}, 567}};
    const double textLeft = kLeft + form_.qrrtMedikation->Left;
    const double textRight = textLeft + form_.qrrtMedikation->Width;
    const int fonts = InEachFont(*form_.qrrtMedikation, [&](const std::string& schrift) {
        for (const Value& value : values)
            for (const Stop& stop : stops) {
                const std::string cell = value.number + remark;
                const std::vector<std::string> words = Split(value.label + (" " + cell));
                form_.qrrtMedikation->SetRtf(std::string("{\\rtf1\\ansi\\ansicpg1252\\pard") +
                                             stop.kind + "\\tx2835 " + value.label + "\\tab " +
                                             RtfEscaped(QString::fromStdString(cell)) + "\\par}");
                for (int dpi : {1200, 300}) {
                    SCOPED_TRACE(schrift + ", " + value.number + ", " + stop.kind + ", " +
                                 std::to_string(dpi) + " dpi");
                    PrintAt(dpi);
                    std::vector<std::vector<Printed>> lines;
                    for (const auto& page : PrintedLines(pdf_))
                        for (const auto& line : page)
                            if (line.front().text.rfind(value.label, 0) == 0 ||
                                (!lines.empty() && lines.size() < 4))
                                lines.push_back(line);
                    ASSERT_GE(lines.size(), 2u);
                    ASSERT_GE(lines[0].size(), 2u);
                    EXPECT_EQ(lines[0][1].text, value.number);
                    EXPECT_NEAR(OffStop({lines[0][1]}, stop.column, textLeft), 0, 0.01);
                    std::vector<std::string> printed;
                    for (const auto& line : lines)
                        for (const Printed& w : line)
                            if (printed.size() < words.size()) {
                                printed.push_back(w.text);
                                EXPECT_LE(w.right, textRight + 0.1) << w.text;
                            }
                    EXPECT_EQ(printed, words);
                    EXPECT_NEAR(lines[1].front().left, textLeft + stop.leftTwips * kMmPerTwip,
                                0.01);
                }
            }
    });
    EXPECT_GT(fonts, 0);
}

#endif
