#pragma once
// The rules every findings text keeps on paper, read back from the PDF
// file it was printed into (its tables' lines blue, WithBlueLines): every
// letter of a table inside its cell and off the lines on its sides, and
// off those above and below it wider than thin ones (none crossing its
// ink by more than kCrossedMm); every character of a box on paper, none
// past the box's edges; no value parted between its digits or from its
// sign or unit where its cell holds its pieces at the floor; no letter
// drawn below the floor (kFloorPt, whatever the text's own size).

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PaperTablesFixture.h"
#include "PrintedCells.h"
#include "PrintedInk.h"
#include "support/PdfRendered.h"

#ifdef ORVANO_HAVE_POPPLER

// The smallest size a letter is drawn at (pt), and how far below it a size
// read back may lie: a pixel of the paper's 1200 dpi, to which a font's
// size is rounded.
constexpr double kFloorPt = 6;
constexpr double kFloorReadPt = 72.0 / 1200;
// How far a line may reach into a letter's ink (mm).
constexpr double kCrossedMm = 0.1;
// Lines above and below a cell's text no wider (pt) reach into its
// letters as far as their ascent and descent leave room: a row keeps its
// height beside them, its letters inside its cell, short of their middle.
constexpr double kThinLinePt = 1;
// The least a cell keeps between its lines and its text (mm).
constexpr double kLeastGapMm = 0.1;
// The resolution the pages are rendered at to find their tables' lines.
constexpr double kRulesDpi = 200;

enum class TRule {
    OffTheSideLines,
    OffTheLinesAboveAndBelow,
    OnPaper,
    InsideTheBox,
    ValuesWhole,
    AboveTheFloor
};
constexpr TRule kRules[] = {TRule::OffTheSideLines, TRule::OffTheLinesAboveAndBelow,
                            TRule::OnPaper,         TRule::InsideTheBox,
                            TRule::ValuesWhole,     TRule::AboveTheFloor};

inline const char* RuleName(TRule rule)
{
    switch (rule) {
    case TRule::OffTheSideLines: return "every letter inside its cell and off its side lines";
    case TRule::OffTheLinesAboveAndBelow:
        return "no letter crossed by the lines above and below it";
    case TRule::OnPaper: return "every character of the box on paper";
    case TRule::InsideTheBox: return "every letter inside the box";
    case TRule::ValuesWhole: return "no value parted between its digits, sign or unit";
    case TRule::AboveTheFloor: return "nothing drawn below 6 pt";
    }
    return "";
}

inline std::string Mm(double mm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f mm", mm);
    return text;
}

inline std::string At(int page, double x, double y)
{
    char text[64];
    std::snprintf(text, sizeof text, "page %d at (%.1f, %.1f mm)", page + 1, x, y);
    return text;
}

// What a print breaks of a rule: how often, the first times and the worst
// described.
struct TBroken {
    int count = 0;
    std::vector<std::string> first;
    std::string worst;
    double worstBy = -1e9;

    void Note(const std::string& what, double by = 0)
    {
        ++count;
        if (first.size() < 3)
            first.push_back(what);
        if (by > worstBy) {
            worstBy = by;
            worst = what;
        }
    }
    std::string Described() const
    {
        std::string text = std::to_string(count);
        for (std::size_t i = 0; i < first.size(); ++i)
            text += (i == 0 ? ": " : "; ") + first[i];
        if (count > 3 && std::find(first.begin(), first.end(), worst) == first.end())
            text += "; the worst " + worst;
        return text;
    }
};

// What a print breaks of each rule, by the box it breaks it in.
struct TRulesRead {
    std::map<std::string, std::map<TRule, TBroken>> boxes;
    int letters = 0;  // of the boxes

    bool Breaks(TRule rule) const { return !Described(rule).empty(); }
    // The boxes breaking the rule, each with what it breaks.
    std::string Described(TRule rule) const
    {
        std::string text;
        for (const auto& [box, rules] : boxes)
            if (const auto broken = rules.find(rule);
                broken != rules.end() && broken->second.count > 0)
                text += (text.empty() ? "" : "; ") + box + ": " + broken->second.Described();
        return text;
    }
};

// What prints break of each rule, each print named.
class TRulesBroken {
public:
    void Add(const std::string& print, const TRulesRead& read)
    {
        for (TRule rule : kRules)
            if (read.Breaks(rule))
                broken_[rule] += print + ": " + read.Described(rule) + "\n";
    }

    // Expects the prints of `what` to break no rule.
    void ExpectNone(const std::string& what) const
    {
        for (TRule rule : kRules) {
            const bool broken = broken_.count(rule) > 0;
            EXPECT_FALSE(broken) << what << " breaks \"" << RuleName(rule) << "\":\n"
                                 << (broken ? broken_.at(rule) : "");
        }
    }

private:
    std::map<TRule, std::string> broken_;
};

// How far a letter read from two prints may stand apart to read alike (mm).
constexpr double kAlikeMm = 0.01;

// The letters of two prints' pages (ReadLetters) that differ between them,
// in their text, their place or their size, each described: none where
// they read alike.
inline std::vector<std::string> LettersUnlike(std::vector<std::vector<PrintedLetter>> one,
                                              std::vector<std::vector<PrintedLetter>> other)
{
    if (one.size() != other.size())
        return {std::to_string(one.size()) + " pages beside " + std::to_string(other.size())};
    // Letters at one place (poppler's boxes of a word read across lines)
    // in the order of their right edges.
    const auto order = [](const PrintedLetter& a, const PrintedLetter& b) {
        const auto key = [](const PrintedLetter& l) {
            return std::tuple(std::lround(l.topMm / kAlikeMm), std::lround(l.leftMm / kAlikeMm),
                              l.text, std::lround(l.rightMm / kAlikeMm));
        };
        return key(a) < key(b);
    };
    std::vector<std::string> unlike;
    for (std::size_t p = 0; p < one.size(); ++p) {
        std::sort(one[p].begin(), one[p].end(), order);
        std::sort(other[p].begin(), other[p].end(), order);
        for (std::size_t i = 0; i < std::max(one[p].size(), other[p].size()); ++i) {
            const PrintedLetter* a = i < one[p].size() ? &one[p][i] : nullptr;
            const PrintedLetter* b = i < other[p].size() ? &other[p][i] : nullptr;
            if (a && b && a->text == b->text && std::abs(a->leftMm - b->leftMm) < kAlikeMm &&
                std::abs(a->topMm - b->topMm) < kAlikeMm &&
                std::abs(a->rightMm - b->rightMm) < kAlikeMm &&
                std::abs(a->size - b->size) < kFloorReadPt)
                continue;
            const PrintedLetter& at = a ? *a : *b;
            unlike.push_back("\"" + at.text + "\" on " + At(int(p), at.leftMm, at.topMm));
            if (unlike.size() == 3)
                return unlike;
        }
    }
    return unlike;
}

// A box of a findings text on paper: its name, its caption, which heads
// its rest on a following page ("Befund (Fortsetzung)"), where it stands on
// the first page and how far down its rests may reach on the following
// ones (mm), and the text it holds, as the editor reads it.
struct TBoxOnPaper {
    std::string name;
    std::string caption;
    QRectF first;
    double restBottom = 0;
    QString text;
};

// --- Values -------------------------------------------------------------------------------

// Whether the text is a value: digits with their decimal and thousands
// marks, a sign, comparison, bracket or tilde before them, a percent sign,
// bracket or unit glued after them.
inline bool IsValue(const QString& text)
{
    static const QRegularExpression kValue(QString::fromUtf8(
        R"(^[<>≤≥~(±+\-−]?[0-9]+([.,][0-9]+)*(%|\)|°C|[A-Za-zµ]+(/[A-Za-z]+)?)?$)"));
    return kValue.match(text).hasMatch();
}

// The text without the punctuation a sentence ends a word with.
inline QString WithoutEndMark(QString word)
{
    while (!word.isEmpty() && QString(".,;:!?").contains(word.back()))
        word.chop(1);
    return word;
}

// The values of a text: its words (as spaces of any kind part them) that
// are values.
inline std::set<QString> ValuesOf(const QString& text)
{
    std::set<QString> values;
    for (const QString& word : text.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts))
        if (const QString value = WithoutEndMark(word); IsValue(value))
            values.insert(value);
    return values;
}

// The pieces a value may part into: up to and with each mark between its
// digits.
inline std::vector<QString> PiecesOf(const QString& value)
{
    std::vector<QString> pieces(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        pieces.back() += value[i];
        const bool mark = value[i] == '.' || value[i] == ',';
        if (mark && i + 1 < value.size() && value[i + 1].isDigit())
            pieces.emplace_back();
    }
    return pieces;
}

// How wide the text is at `pt` in the font of the family, bold and slanted
// as given (mm).
inline double AdvanceMm(const QString& text, const QString& family, bool bold, bool italic,
                        double pt)
{
    return MeasuredMetrics(family, bold, italic).horizontalAdvance(text) * kMmPerPoint /
           kMeasuredPt * pt;
}

// The letters read in one cell of a table, and how wide the room between
// its lines is (mm).
struct TCellRead {
    int page = 0;
    double widthMm = 0;
    std::vector<PrintedLetter> letters;
};

// The cell's lines, top to bottom, each's words from left to right (the
// words poppler read, parted where a cell's line parts them).
inline std::vector<std::vector<QString>> WordLines(std::vector<PrintedLetter> letters)
{
    const auto middle = [](const PrintedLetter& l) { return (l.topMm + l.bottomMm) / 2; };
    std::sort(letters.begin(), letters.end(), [&](const PrintedLetter& a, const PrintedLetter& b) {
        return middle(a) < middle(b);
    });
    std::vector<std::vector<QString>> lines;
    for (auto from = letters.begin(); from != letters.end();) {
        const double half = (from->bottomMm - from->topMm) / 2;
        const auto to = std::find_if(from, letters.end(), [&](const PrintedLetter& letter) {
            return middle(letter) - middle(*from) >= std::min(half, 1.0);
        });
        std::sort(from, to, [](const PrintedLetter& a, const PrintedLetter& b) {
            return a.leftMm < b.leftMm;
        });
        std::vector<QString>& words = lines.emplace_back();
        for (auto it = from; it != to; ++it) {
            if (it == from || it->word != (it - 1)->word ||
                it->leftMm - (it - 1)->rightMm > (it->bottomMm - it->topMm) / 4)
                words.emplace_back();
            words.back() +=
                QString::fromStdString(it->text).normalized(QString::NormalizationForm_KC);
        }
        from = to;
    }
    return lines;
}

// Counts in `broken` the values of `values` the cell's lines part between
// their digits or from their sign or unit where the cell's room holds
// their pieces at the floor, each described.
inline void CheckValuesWhole(const TCellRead& cell, const std::set<QString>& values,
                             const QString& family, TBroken& broken)
{
    const std::vector<std::vector<QString>> lines = WordLines(cell.letters);
    qsizetype longest = 0;
    for (const QString& value : values)
        longest = std::max(longest, value.size());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        // The longest value the words ending line i read as over the lines
        // after it: "<9." over "000" is "<9.000", not "<9" and a full stop;
        // the letters of a justified line stand apart and read as words of
        // their own ("<9," over "9" as "<9" "," over "9").
        QString value, valueShown;
        qsizetype firstWrong = -1;
        QString suffix;  // of line i's words
        for (std::size_t from = lines[i].size(); from-- > 0 && suffix.size() < longest;) {
            suffix.prepend(lines[i][from]);
            QString joined = suffix, shown;
            shown = joined;
            std::vector<qsizetype> wrong;  // where the lines part it elsewhere than after a mark
            for (std::size_t next = i + 1;
                 next < lines.size() && !lines[next].empty() && joined.size() < longest; ++next) {
                const QChar before = joined.back();
                if (before != '.' && before != ',')
                    wrong.push_back(joined.size());
                shown += "|";
                for (const QString& word : lines[next]) {
                    joined += word;
                    shown += word;
                    if (const QString read = WithoutEndMark(joined);
                        read.size() > value.size() && values.count(read) > 0) {
                        value = read;
                        valueShown = shown;
                        firstWrong = wrong.empty() ? -1 : wrong.front();
                    }
                }
            }
        }
        if (firstWrong < 0 || firstWrong >= value.size())
            continue;
        const PrintedLetter& first = cell.letters.front();
        double widest = 0;
        for (const QString& piece : PiecesOf(value))
            widest = std::max(widest, AdvanceMm(piece, FamilyOf(first, family), PrintedBold(first),
                                                PrintedSlanted(first), kFloorPt));
        const double room = cell.widthMm - 2 * kLeastGapMm - 25.4 / kRulesDpi;
        if (widest <= room)
            broken.Note("\"" + valueShown.toStdString() + "\" on page " +
                            std::to_string(cell.page + 1) + " in a cell of " + Mm(cell.widthMm) +
                            ", its widest piece " + Mm(widest) + " at 6 pt",
                        room - widest);
    }
}

// The characters the text holds that the letters printed lack, counted
// in `broken` and described.
inline void CheckOnPaper(const QString& text, const std::map<char32_t, int>& printed,
                         TBroken& broken)
{
    std::map<char32_t, int> wanted;
    for (char32_t c : text.normalized(QString::NormalizationForm_KC).toUcs4())
        if (!QChar::isSpace(c) && c != QChar::ObjectReplacementCharacter && QChar::isPrint(c))
            ++wanted[c];
    std::string lost;
    int count = 0, all = 0;
    for (const auto& [c, want] : wanted) {
        all += want;
        const auto found = printed.find(c);
        const int missing = want - (found == printed.end() ? 0 : found->second);
        if (missing <= 0)
            continue;
        count += missing;
        if (lost.size() < 200)
            lost += (lost.empty() ? "\"" : ", \"") + QString::fromUcs4(&c, 1).toStdString() +
                    "\" " + std::to_string(missing) + "x";
    }
    if (count > 0) {
        broken.count += count - 1;
        broken.Note(std::to_string(count) + " of " + std::to_string(all) +
                    " characters lost: " + lost);
    }
}

// --- A print read -------------------------------------------------------------------------

// Reads the rules back from every page of a PDF file holding boxes of
// findings texts, the letters drawn in `family` where their font names
// none of the families the layout checks use.
class TPrintedRules {
public:
    TPrintedRules(std::string pdf, std::vector<TBoxOnPaper> boxes, QString family)
        : pdf_(std::move(pdf)), boxes_(std::move(boxes)), family_(std::move(family))
    {
    }

    TRulesRead Read()
    {
        TRulesRead read;
        const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf_));
        std::vector<std::map<char32_t, int>> printed(boxes_.size());
        std::vector<std::set<QString>> values;
        for (const TBoxOnPaper& box : boxes_)
            values.push_back(ValuesOf(box.text));
        for (int p = 0; doc && p < doc->pages(); ++p) {
            const std::unique_ptr<poppler::page> page(doc->create_page(p));
            const std::vector<PrintedLetter> letters = LettersOf(*page);
            const std::vector<TRegion> regions = RegionsOf(p, letters);
            TPageLines lines(*page, kRulesDpi);
            std::map<std::tuple<std::size_t, long, long, long, long>, TCellRead> cellsOfPage;
            for (const PrintedLetter& letter : letters) {
                const std::size_t b = BoxOf(regions, letter);
                if (b >= boxes_.size())
                    continue;
                ++read.letters;
                std::map<TRule, TBroken>& broken = read.boxes[boxes_[b].name];
                for (char32_t c : QString::fromStdString(letter.text)
                                      .normalized(QString::NormalizationForm_KC)
                                      .toUcs4())
                    ++printed[b][c];
                CheckFloor(p, letter, broken);
                const QRectF ink = InkOf(letter, FamilyOf(letter, family_));
                CheckInsideTheBox(p, letter, ink, boxes_[b].first, broken);
                const TCellBox cell = lines.CellAt(ink.center());
                if (cell.left <= -kFar || cell.right >= kFar)
                    continue;  // outside tables
                const TCellBox inner = CheckOffTheLines(lines, p, letter, ink, cell, broken);
                const auto key = [](double mm) { return std::lround(mm * 10); };
                TCellRead& cellRead = cellsOfPage[{b, key(cell.left), key(cell.right),
                                                   key(cell.top), key(cell.bottom)}];
                cellRead.page = p;
                cellRead.widthMm = inner.right - inner.left;
                cellRead.letters.push_back(letter);
            }
            for (const auto& [key, cell] : cellsOfPage) {
                const std::size_t b = std::get<0>(key);
                CheckValuesWhole(cell, values[b], family_,
                                 read.boxes[boxes_[b].name][TRule::ValuesWhole]);
            }
        }
        for (std::size_t b = 0; b < boxes_.size(); ++b)
            CheckOnPaper(boxes_[b].text, printed[b], read.boxes[boxes_[b].name][TRule::OnPaper]);
        return read;
    }

private:
    // Where a box's letters stand on a page (mm, from top to bottom), and
    // the continuation marks there, whose letters are none of the box's.
    struct TRegion {
        std::size_t box;
        double top, bottom;
        std::vector<QRectF> marks;
    };

    // A word of a page: its text and where it stands.
    struct TWord {
        QString text;
        QRectF at;
    };

    static std::vector<TWord> WordsOf(const std::vector<PrintedLetter>& letters)
    {
        std::vector<TWord> words;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const PrintedLetter& l = letters[i];
            const QRectF at(QPointF(l.leftMm, l.topMm), QPointF(l.rightMm, l.bottomMm));
            if (i == 0 || l.word != letters[i - 1].word)
                words.push_back({{}, at});
            words.back().text += QString::fromStdString(l.text);
            words.back().at |= at;
        }
        return words;
    }

    // The boxes' places on page `page`: on the first their own; on the
    // others below the headings of their rests, each down to the next
    // heading or its rests' bottom.
    std::vector<TRegion> RegionsOf(int page, const std::vector<PrintedLetter>& letters) const
    {
        const std::vector<TWord> words = WordsOf(letters);
        std::vector<QRectF> marks;
        for (const TWord& word : words)
            if (word.text == "Fortsetzung")  // "Fortsetzung auf der nächsten Seite"
                marks.push_back(word.at.adjusted(0, 0, kFar, 0));
        std::vector<TRegion> regions;
        if (page == 0) {
            for (std::size_t b = 0; b < boxes_.size(); ++b)
                regions.push_back({b, boxes_[b].first.top(), boxes_[b].first.bottom(), marks});
            return regions;
        }
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (words[w].text != "(Fortsetzung)")
                continue;
            QString caption;
            for (const TWord& before : words)
                if (before.at.right() <= words[w].at.left() &&
                    std::abs(before.at.top() - words[w].at.top()) < 0.5)
                    caption += (caption.isEmpty() ? "" : " ") + before.text;
            for (std::size_t b = 0; b < boxes_.size(); ++b)
                if (caption == QString::fromStdString(boxes_[b].caption))
                    regions.push_back({b, words[w].at.bottom(), boxes_[b].restBottom, marks});
        }
        std::sort(regions.begin(), regions.end(),
                  [](const TRegion& a, const TRegion& b) { return a.top < b.top; });
        for (std::size_t r = 0; r + 1 < regions.size(); ++r)
            regions[r].bottom = std::min(regions[r].bottom, regions[r + 1].top);
        return regions;
    }

    // The box whose place the letter stands in; none where it stands in
    // no box's place or in a continuation mark.
    std::size_t BoxOf(const std::vector<TRegion>& regions, const PrintedLetter& letter) const
    {
        const QPointF middle((letter.leftMm + letter.rightMm) / 2,
                             (letter.topMm + letter.bottomMm) / 2);
        for (const TRegion& region : regions) {
            if (middle.y() < region.top || middle.y() > region.bottom)
                continue;
            if (std::any_of(region.marks.begin(), region.marks.end(),
                            [&](const QRectF& mark) { return mark.contains(middle); }))
                return boxes_.size();
            return region.box;
        }
        return boxes_.size();
    }

    static void CheckFloor(int page, const PrintedLetter& letter, std::map<TRule, TBroken>& broken)
    {
        if (letter.size >= kFloorPt - kFloorReadPt)
            return;
        char size[32];
        std::snprintf(size, sizeof size, "%.2f pt", letter.size);
        broken[TRule::AboveTheFloor].Note(
            "\"" + letter.text + "\" at " + size + " on " + At(page, letter.leftMm, letter.topMm),
            -letter.size);
    }

    // The ink of a letter outside its advance (a glyph's overhang) is cut
    // by nothing at the box: what of it reaches out is the letter's box.
    static void CheckInsideTheBox(int page, const PrintedLetter& letter, const QRectF& ink,
                                  const QRectF& box, std::map<TRule, TBroken>& broken)
    {
        const double left = std::max(ink.left(), letter.leftMm);
        const double right = std::min(ink.right(), letter.rightMm);
        const double out = std::max(box.left() - left, right - box.right());
        if (out > kLineMm)
            broken[TRule::InsideTheBox].Note("\"" + letter.text + "\" from " + Mm(left) + " to " +
                                                 Mm(right) + " on page " +
                                                 std::to_string(page + 1) + ", the box from " +
                                                 Mm(box.left()) + " to " + Mm(box.right()),
                                             out);
    }

    // The letter's ink against its cell's lines: inside its cell, crossed
    // by none of the lines on its sides by more than kCrossedMm, nor by
    // those above and below it but thin ones; where no line closes the cell
    // (a row parted at a page's foot) or a thin one does, not past where
    // the cell is cut. The lines' inner edges.
    static TCellBox CheckOffTheLines(TPageLines& lines, int page, const PrintedLetter& letter,
                                     const QRectF& ink, const TCellBox& cell,
                                     std::map<TRule, TBroken>& broken)
    {
        TCellBox inner = lines.InnerAt(ink, cell, kCrossedMm);
        const auto thin = [&](double& edge, int dy, double reach) {
            if (std::abs(edge) < kFar && reach > kCrossedMm &&
                lines.WidthAt(ink, 0, dy) <= kThinLinePt * kMmPerPoint + kFineMm)
                edge = dy * kFar;
        };
        thin(inner.top, -1, inner.top - ink.top());
        thin(inner.bottom, 1, ink.bottom() - inner.bottom);
        const bool open = std::abs(inner.top) >= kFar || std::abs(inner.bottom) >= kFar;
        const TCellBox cut = open ? lines.CutAt(ink, cell) : TCellBox{-kFar, kFar, -kFar, kFar};
        const auto reach = [](double edge, double by) {
            return std::abs(edge) < kFar ? by : -kFar;
        };
        const struct {
            const char* side;
            double reach;
            TRule rule;
        } sides[] = {
            {"left", reach(inner.left, inner.left - ink.left()), TRule::OffTheSideLines},
            {"right", reach(inner.right, ink.right() - inner.right), TRule::OffTheSideLines},
            {"above", reach(inner.top, inner.top - ink.top()), TRule::OffTheLinesAboveAndBelow},
            {"below", reach(inner.bottom, ink.bottom() - inner.bottom),
             TRule::OffTheLinesAboveAndBelow}};
        const double past = std::max({cut.left - ink.left(), ink.right() - cut.right,
                                      cut.top - ink.top(), ink.bottom() - cut.bottom});
        const std::string what = "\"" + letter.text + "\" on " + At(page, ink.left(), ink.top());
        std::map<TRule, std::pair<double, std::string>> worst;  // each rule's, described
        if (past > kLineMm)
            worst[TRule::OffTheSideLines] = {past, what + " past its cell by " + Mm(past)};
        for (const auto& side : sides)
            if (side.reach > kCrossedMm && side.reach > worst[side.rule].first)
                worst[side.rule] = {side.reach, what + " crossed by the line " + side.side +
                                                    " it by " + Mm(side.reach)};
        for (const auto& [rule, by] : worst)
            if (!by.second.empty())
                broken[rule].Note(by.second, by.first);
        return inner;
    }

    std::string pdf_;
    std::vector<TBoxOnPaper> boxes_;
    QString family_;
};

#endif
