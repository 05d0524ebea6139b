#include "platform/ui/rtf/RtfRowDefinition.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableGrid.h"

namespace {

using TStyle = QTextFrameFormat::BorderStyle;

// The line a word processor writes where no \trgaph or padding says
// otherwise: the room of each cell's text left and right (twips).
constexpr int kDefaultGap = 108;
// A line's width where its \brdrw is missing, and at least (3/4 pt).
constexpr int kThinnestLine = 15;
// Row lines of TRtfRowDefinition: top, bottom, left, right, inside.
constexpr int kInsideH = 4, kInsideV = 5;

// The styles of lines RTF names; others (triple, wavy, ...) drawn solid.
const std::map<std::string_view, TStyle>& Styles()
{
    static const std::map<std::string_view, TStyle> styles = {
        {"brdrs", TStyle::BorderStyle_Solid},        {"brdrth", TStyle::BorderStyle_Solid},
        {"brdrsh", TStyle::BorderStyle_Solid},       {"brdrhair", TStyle::BorderStyle_Solid},
        {"brdrdb", TStyle::BorderStyle_Double},      {"brdrdot", TStyle::BorderStyle_Dotted},
        {"brdrdash", TStyle::BorderStyle_Dashed},    {"brdrdashsm", TStyle::BorderStyle_Dashed},
        {"brdrdashd", TStyle::BorderStyle_DotDash},  {"brdrdashdd", TStyle::BorderStyle_DotDotDash},
        {"brdrengrave", TStyle::BorderStyle_Groove}, {"brdremboss", TStyle::BorderStyle_Ridge},
        {"brdrinset", TStyle::BorderStyle_Inset},    {"brdroutset", TStyle::BorderStyle_Outset},
        {"brdrtriple", TStyle::BorderStyle_Solid},   {"brdrwavy", TStyle::BorderStyle_Solid},
        {"brdrnone", TStyle::BorderStyle_None},      {"brdrnil", TStyle::BorderStyle_None},
        {"brdrtbl", TStyle::BorderStyle_None}};
    return styles;
}

// The word of a style Qt draws.
const char* StyleWord(TStyle style)
{
    switch (style) {
    case TStyle::BorderStyle_Double: return "brdrdb";
    case TStyle::BorderStyle_Dotted: return "brdrdot";
    case TStyle::BorderStyle_Dashed: return "brdrdash";
    case TStyle::BorderStyle_DotDash: return "brdrdashd";
    case TStyle::BorderStyle_DotDotDash: return "brdrdashdd";
    case TStyle::BorderStyle_Groove: return "brdrengrave";
    case TStyle::BorderStyle_Ridge: return "brdremboss";
    case TStyle::BorderStyle_Inset: return "brdrinset";
    case TStyle::BorderStyle_Outset: return "brdroutset";
    default: return "brdrs";
    }
}

// Words that start another line than a row's or a cell's: those of a
// paragraph, of characters and of the page.
bool StartsOtherLine(std::string_view word)
{
    return word == "brdrt" || word == "brdrb" || word == "brdrl" || word == "brdrr" ||
           word == "brdrbtw" || word == "brdrbar" || word == "box" || word == "chbrdr" ||
           word.substr(0, 6) == "pgbrdr";
}

// The side a word of a cell's line, padding or padding unit names, after
// its prefix; -1 for none.
int SideOf(std::string_view letter)
{
    static const std::map<std::string_view, TCellSide> sides = {{"t", TCellSide::Top},
                                                                {"b", TCellSide::Bottom},
                                                                {"l", TCellSide::Left},
                                                                {"r", TCellSide::Right}};
    const auto side = sides.find(letter);
    return side == sides.end() ? -1 : static_cast<int>(side->second);
}

// The side a cell's padding word names after its prefix; -1 for none.
int CellPaddingSideOf(std::string_view letter)
{
    for (TCellSide side : kCellSides)
        if (letter == CellPaddingLetter(side))
            return static_cast<int>(side);
    return -1;
}

// How much of a row's or a cell's definition is kept unread (bytes).
constexpr std::size_t kMostCarriedWords = 4096;
// Where a cell's format keeps the words of its row's and its own
// definition the reader does not show.
constexpr int kCarriedRowWords = QTextFormat::UserProperty + 0x111;
constexpr int kCarriedCellWords = QTextFormat::UserProperty + 0x112;

// An edge of a row, read whole: a table wider than a page is scaled down
// to its box where it is shown (TableGrid.h).
int Edge(int param)
{
    return std::clamp(param, -kRtfMostEdgeTwips, kRtfMostEdgeTwips);
}

}  // namespace

bool TRtfRowDefinition::Read(std::string_view word, bool hasParam, int param)
{
    if (word == "trowd") {
        *this = TRtfRowDefinition();
        return true;
    }
    if (StartsOtherLine(word)) {
        target_ = TTarget::None;
        return false;
    }
    if (word == "cellx") {
        if (cells_.size() < std::size_t(kRtfMaxColumns)) {
            pending_.right = Edge(param);
            for (int side = 0; side < 4; ++side)
                if (cellPaddingUnit_[side] == 0)
                    pending_.padding[side].reset();
            cells_.push_back(pending_);
        }
        pending_ = {};
        cellPaddingUnit_ = {3, 3, 3, 3};
        target_ = TTarget::None;
        return true;
    }
    if (word == "trleft") {
        left_ = Edge(param);
        return true;
    }
    if (word == "clcbpat" || word == "trcbpat") {
        (word == "clcbpat" ? pending_.shading : rowShading_) = hasParam ? std::max(param, 0) : 0;
        return true;
    }
    if (word == "trgaph") {
        gap_ = std::clamp(param, 0, kRtfMaxTwips);
        return true;
    }
    static const std::map<std::string_view, bool TRtfCellDefinition::*> flags = {
        {"clmgf", &TRtfCellDefinition::mergeFirst},
        {"clmrg", &TRtfCellDefinition::merged},
        {"clvmgf", &TRtfCellDefinition::vMergeFirst},
        {"clvmrg", &TRtfCellDefinition::vMerged}};
    if (const auto flag = flags.find(word); flag != flags.end()) {
        pending_.*(flag->second) = true;
        return true;
    }
    if (word == "clvertalt" || word == "clvertalc" || word == "clvertalb") {
        pending_.vertical = word == "clvertalc"   ? Qt::AlignVCenter
                            : word == "clvertalb" ? Qt::AlignBottom
                                                  : Qt::AlignTop;
        return true;
    }
    if (word.substr(0, 6) == "clbrdr" && SideOf(word.substr(6)) >= 0) {
        target_ = TTarget::Cell;
        targetSide_ = SideOf(word.substr(6));
        return true;
    }
    if (word.substr(0, 6) == "trbrdr") {
        static const std::map<std::string_view, int> rowSides = {
            {"t", 0}, {"b", 1}, {"l", 2}, {"r", 3}, {"h", kInsideH}, {"v", kInsideV}};
        const auto side = rowSides.find(word.substr(6));
        if (side == rowSides.end())
            return false;
        target_ = TTarget::Row;
        targetSide_ = side->second;
        return true;
    }
    for (const auto& [prefix, row] : {std::pair<std::string_view, bool>{"clpad", false},
                                      std::pair<std::string_view, bool>{"trpadd", true}}) {
        if (word.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view rest = word.substr(prefix.size());
        const bool unit = !rest.empty() && rest.front() == 'f';
        const std::string_view letter = unit ? rest.substr(1) : rest;
        const int side = row ? SideOf(letter) : CellPaddingSideOf(letter);
        if (side < 0)
            return false;
        if (unit)
            (row ? rowPaddingUnit_ : cellPaddingUnit_)[side] = param;
        else
            (row ? rowPadding_ : pending_.padding)[side] = std::clamp(param, 0, kRtfMaxTwips);
        return true;
    }
    if (Carry(word, hasParam, param))
        return true;
    const auto style = Styles().find(word);
    if (style == Styles().end() && word != "brdrw" && word != "brdrcf")
        return false;
    if (TRtfBorder* border = Target()) {
        border->set = true;
        if (style != Styles().end())
            border->style = style->second;
        else if (word == "brdrw")
            border->width = std::clamp(param, 0, kRtfMaxTwips);
        else
            border->color = hasParam ? param : 0;
    }
    return true;
}

// Another word of a row's (\tr...) or a cell's (\cl...) definition, kept
// as it came. Not those of preferred widths, which the edges written stand
// for, nor those naming colours of a colour table the writer writes anew.
bool TRtfRowDefinition::Carry(std::string_view word, bool hasParam, int param)
{
    const bool row = word.substr(0, 2) == "tr";
    if (!row && word.substr(0, 2) != "cl")
        return false;
    static const std::set<std::string_view> replaced = {
        "trwWidth",  "trftsWidth", "trwWidthB",  "trftsWidthB", "trwWidthA", "trftsWidthA",
        "trautofit", "clwWidth",   "clftsWidth", "clcfpat",     "trcfpat"};
    if (replaced.count(word))
        return true;
    std::string& into = row ? rowWords_ : pending_.words;
    const std::string text = "\\" + std::string(word) + (hasParam ? std::to_string(param) : "");
    if (into.size() + text.size() <= kMostCarriedWords)
        into += text;
    return true;
}

TRtfBorder* TRtfRowDefinition::Target()
{
    switch (target_) {
    case TTarget::Cell: return &pending_.borders[targetSide_];
    case TTarget::Row: return &rowBorders_[targetSide_];
    case TTarget::None: break;
    }
    return nullptr;
}

TRtfBorder TRtfRowDefinition::Border(const TRtfCellDefinition& cell, TCellSide side, int index,
                                     int count) const
{
    const int i = static_cast<int>(side);
    if (cell.borders[i].set)
        return cell.borders[i];
    switch (side) {
    case TCellSide::Left: return rowBorders_[index == 0 ? i : kInsideV];
    case TCellSide::Right: return rowBorders_[index + 1 == count ? i : kInsideV];
    default: return rowBorders_[i];
    }
}

int TRtfRowDefinition::Padding(const TRtfCellDefinition& cell, TCellSide side) const
{
    const int i = static_cast<int>(side);
    if (cell.padding[i])
        return *cell.padding[i];
    if (rowPadding_[i] && rowPaddingUnit_[i] != 0)
        return *rowPadding_[i];
    const bool across = side == TCellSide::Left || side == TCellSide::Right;
    return across ? gap_.value_or(kDefaultGap) : 0;
}

const char* CellPaddingLetter(TCellSide side)
{
    switch (side) {
    case TCellSide::Top: return "l";
    case TCellSide::Bottom: return "b";
    case TCellSide::Left: return "t";
    case TCellSide::Right: return "r";
    }
    return "";
}

void SetCarriedDefinition(QTextTableCellFormat& format, const std::string& row,
                          const std::string& cell)
{
    if (!row.empty())
        format.setProperty(kCarriedRowWords, QString::fromStdString(row));
    if (!cell.empty())
        format.setProperty(kCarriedCellWords, QString::fromStdString(cell));
}

std::string CarriedRowWords(const QTextTableCellFormat& format)
{
    return format.stringProperty(kCarriedRowWords).toStdString();
}

std::string CarriedCellWords(const QTextTableCellFormat& format)
{
    return format.stringProperty(kCarriedCellWords).toStdString();
}

std::string BorderRtf(const TCellBorder& border, const std::function<int(QColor)>& colorIndex)
{
    return Format("\\%s\\brdrw%d\\brdrcf%d", StyleWord(border.style),
                  std::max(1, TwipsOfPosition(border.width)), colorIndex(border.color));
}

TCellBorder CellBorderOf(const TRtfBorder& border,
                         const std::function<std::optional<QColor>(int)>& colors)
{
    if (!border.set || border.style == TStyle::BorderStyle_None)
        return {};
    return {PositionOfTwips(std::max(border.width, kThinnestLine)), border.style,
            colors(border.color).value_or(QColor(Qt::black))};
}
