#include "controls/LaidOutText.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/ui/RtfTabStops.h"

namespace {

// Where a line's text may end past the width by rounding alone (px).
constexpr double kRoundingPx = 1;

// The paragraph broken into lines of `width`. Qt's document layout, once
// a line of a paragraph came out wider than the width (as one ending where
// a text run ends inside a word can, by a fraction of a glyph), breaks the
// paragraph's further lines only between words, and a word longer than a
// line then runs past it whole: each line is broken here by the layout of
// its paragraph itself, which breaks such a word inside.
void BreakLines(const QTextBlock& block, double width, QTextOption::WrapMode wrap)
{
    QTextLayout* layout = block.layout();
    QTextOption option = layout->textOption();  // as the document layout set it
    option.setWrapMode(wrap);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
    }
    layout->endLayout();
}

// Every paragraph's lines one below the other, as Qt's document layout
// places them.
void StackLines(QTextDocument& doc)
{
    double top = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        double y = 0, height = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(QPointF(0, y));
            height = y + std::ceil(line.height());
            y += std::ceil(line.ascent() + line.descent() + line.leading());
        }
        layout->setPosition(QPointF(0, top));
        top += height;
    }
}

// Whether the document layout broke the paragraph as the paragraph's own
// layout does: it left the paragraph's wrap mode (its fallback for a line
// wider than the width sets another) and no line wider than the width.
bool BrokenAsItsOwn(const QTextBlock& block, double width, QTextOption::WrapMode wrap)
{
    const QTextLayout* layout = block.layout();
    if (layout->textOption().wrapMode() != wrap)
        return false;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (std::max(line.width(), line.naturalTextWidth()) > width + kRoundingPx)
            return false;
    }
    return true;
}

// The document laid out, the paragraphs `blocks` broken into lines of
// `width` where the document layout broke them otherwise, and all stacked.
void LayOut(QTextDocument& doc, const std::vector<QTextBlock>& blocks, double width)
{
    doc.documentLayout()->documentSize();  // each paragraph's options set
    const QTextOption::WrapMode wrap = doc.defaultTextOption().wrapMode();
    for (const QTextBlock& block : blocks)
        if (!BrokenAsItsOwn(block, width, wrap))
            BreakLines(block, width, wrap);
    StackLines(doc);
}

std::vector<QTextBlock> Blocks(const QTextDocument& doc)
{
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        blocks.push_back(block);
    return blocks;
}

// The start of each line of a laid-out paragraph (characters into it).
std::vector<int> LineStarts(const QTextBlock& block)
{
    std::vector<int> starts;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        starts.push_back(layout->lineAt(i).textStart());
    return starts;
}

// The end of the value after the tab at `tab`: the next tab, or the
// paragraph's end, as Qt measures a value for a right stop.
int ValueEnd(const QString& text, int tab)
{
    const int next = int(text.indexOf(QChar('\t'), tab + 1));
    return next < 0 ? int(text.size()) : next;
}

// The end of the number the value after the tab at `tab` starts with (its
// sign, digits and thousands' points), or the tab's end without one.
int NumberEnd(const QString& text, int tab)
{
    int i = tab + 1;
    if (i < text.size() && (text.at(i) == QChar('-') || text.at(i) == QChar('+')))
        ++i;
    const int digits = i;
    while (i < text.size() && (text.at(i).isDigit() || text.at(i) == QChar('.')))
        ++i;
    return i > digits ? i : tab + 1;
}

// How far the value after the tab at `tab` reaches right of its decimal
// point (px): the start of its first `comma`, else the end of the number
// it starts with; 0 for a value without either (or not ending on the
// tab's line), which so ends at the stop.
double PastPoint(const QTextLine& line, const QString& text, int tab, QChar comma)
{
    const int end = ValueEnd(text, tab);
    if (end > line.textStart() + line.textLength())
        return 0;
    const int at = int(text.indexOf(comma, tab + 1));
    const int point = at >= 0 && at < end ? at : NumberEnd(text, tab);
    return point > tab + 1 ? line.cursorToX(end) - line.cursorToX(point) : 0;
}

// For each decimal stop of the paragraph (index into `stops`) that a tab
// of the laid-out paragraph reaches (the first stop right of the tab), how
// far the first value after such a tab reaches right of its decimal point.
std::map<int, double> DecimalValues(const QTextBlock& block, const QList<QTextOption::Tab>& stops,
                                    double dpi)
{
    std::map<int, double> found;
    if (std::none_of(stops.begin(), stops.end(), [](const QTextOption::Tab& stop) {
            return stop.type == QTextOption::DelimiterTab;
        }))
        return found;
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double start = line.cursorToX(line.textStart());
        for (int p = line.textStart(); p < line.textStart() + line.textLength(); ++p) {
            if (text.at(p) != QChar('\t'))
                continue;
            const double x = line.cursorToX(p) - start;
            for (int k = 0; k < stops.size(); ++k) {
                if (stops[k].position * dpi / TabPositionDpi() <= x)
                    continue;
                if (stops[k].type == QTextOption::DelimiterTab && !found.count(k))
                    found[k] = PastPoint(line, text, p, stops[k].delimiter);
                break;
            }
        }
    }
    return found;
}

// A decimal stop ends the digits before the decimal comma of the value
// after its tab at the stop ("47,5 mg"), or those of the number the value
// starts with where it holds no comma ("100 mg"), or else the value. Qt
// looks for the comma in the rest of the paragraph (so "100 mg" would be
// placed by a comma of a later column) and sets it half a following
// character off. So each decimal stop a tab reaches becomes a right stop
// where the paragraph's (first) value reaching it is to end.
// Whether any paragraph changed.
bool PlaceValuesOfDecimalStops(QTextDocument& doc, double dpi)
{
    bool changed = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QList<QTextOption::Tab> stops = format.tabPositions();
        const std::map<int, double> values = DecimalValues(block, stops, dpi);
        if (values.empty())
            continue;
        for (const auto& [k, past] : values)
            stops[k] = QTextOption::Tab(stops[k].position + past * TabPositionDpi() / dpi,
                                        QTextOption::RightTab);
        format.setTabPositions(stops);
        QTextCursor(block).setBlockFormat(format);
        changed = true;
    }
    return changed;
}

// Each run from one of `starts` to the next on a format of its own: a mark
// that differs from the runs beside it and changes nothing drawn.
void MarkRuns(QTextDocument& doc, const QTextBlock& block, const std::set<int>& starts)
{
    constexpr int kRunMark = QTextFormat::UserProperty + 1;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();  // laid out again once, not run by run
    int run = 0;
    for (auto it = starts.begin(); it != starts.end(); ++it, ++run) {
        const auto next = std::next(it);
        const int end = next != starts.end() ? *next : block.length() - 1;
        cursor.setPosition(block.position() + *it);
        cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
        QTextCharFormat mark;
        mark.setProperty(kRunMark, run);
        cursor.mergeCharFormat(mark);
    }
    cursor.endEditBlock();
}

// Qt places a tab on a drawn line by the width of the text run before it,
// less the part of that run on earlier lines, which it measures with those
// lines' justification and one glyph per character. Where the run began on
// an earlier line of a justified paragraph, or of one with ligatures, the
// tab lands too far right and the line runs past its width. So each line of
// a paragraph with a tab starts a run of its own: such paragraphs are laid
// out again until every line starts a run. Runs once started are kept, so
// that lines moving to and fro settle. Whether every line starts a run (a
// tab is drawn where it was laid out).
bool StartARunOnEachTabbedLine(QTextDocument& doc, double width)
{
    constexpr int kRounds = 8;
    std::map<int, std::set<int>> runs;  // block number: where its runs start
    for (int round = 0;; ++round) {
        std::vector<QTextBlock> grown;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(QChar('\t')))
                continue;
            std::set<int>& starts = runs[block.blockNumber()];
            const std::size_t before = starts.size();
            for (int start : LineStarts(block))
                starts.insert(start);
            if (starts.size() != before)
                grown.push_back(block);
        }
        if (grown.empty())
            return true;
        if (round == kRounds)
            return false;  // lines still move
        for (const QTextBlock& block : grown)
            MarkRuns(doc, block, runs[block.blockNumber()]);
        LayOut(doc, grown, width);
    }
}

}  // namespace

TLaidOutText::TLaidOutText(const QTextDocument& text, const QFont& font, double width,
                           QPaintDevice* paper)
    : doc_(text.clone())
{
    doc_->setUndoRedoEnabled(false);
    doc_->documentLayout()->setPaintDevice(paper);
    doc_->setDefaultFont(font);
    doc_->setDocumentMargin(0);
    doc_->setTextWidth(width);
    LayOut(*doc_, Blocks(*doc_), width);
    if (PlaceValuesOfDecimalStops(*doc_, paper->logicalDpiY()))
        LayOut(*doc_, Blocks(*doc_), width);
    overruns_ = !StartARunOnEachTabbedLine(*doc_, width);
    std::size_t shown = 0;
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF box = line.rect().translated(layout->position());
            lines_.push_back({layout, i, box.top(), box.bottom()});
            overruns_ = overruns_ || line.naturalTextWidth() > width + kRoundingPx;
        }
        if (!block.text().trimmed().isEmpty())
            shown = lines_.size();
    }
    lines_.resize(shown);
}

TLaidOutText::~TLaidOutText() = default;

void TLaidOutText::Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
{
    painter.save();
    painter.setPen(Qt::black);
    painter.translate(at.x(), at.y() - origin);
    for (int i = first; i < last; ++i) {
        const QTextLayout& layout = *lines_[i].layout;
        layout.lineAt(lines_[i].index).draw(&painter, layout.position());
    }
    painter.restore();
}
