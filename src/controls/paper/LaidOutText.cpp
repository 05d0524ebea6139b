#include "controls/paper/LaidOutText.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "controls/paper/PaperGivingWay.h"
#include "controls/paper/PaperParagraph.h"
#include "controls/paper/PaperPictures.h"
#include "controls/paper/PaperTabStops.h"
#include "controls/paper/PaperUnits.h"
#include "platform/ui/rtf/DrawnPictures.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TextValues.h"

namespace {

// Times the pictures of lines too high are scaled down until they fit: a
// line's height follows its highest picture's at once, unless the lower
// picture moves it to another line.
constexpr int kFitRounds = 4;
// The most of the tallest line's height the line leading to a picture may
// take and still be kept on the picture's page.
constexpr double kLeadingLineShare = 0.25;
// Beyond any text's left and right edge (px): a line cut to its place is
// cut at its top and bottom only.
constexpr double kFar = 1e7;

using TParagraphs = std::vector<TPaperParagraph>;  // of each block, by its number

// Where a line of the paragraph `text` (its values `values`, TextValues.h)
// from `start` that Qt ended at `end` inside a value ends instead: after
// the value's last mark on it, where one is, else before the value where
// something but a letter stands before it on the line (its sign or its
// first digits not left alone at the line's end; digits after a letter,
// "b294", part as the word's letters do), else a character earlier where the
// next line would start with a mark; -1 where the line ends elsewhere or
// after a mark.
int EndAfterAMark(const QString& text, const std::vector<TTextValue>& values, int start, int end)
{
    if (end <= start || end >= text.size() || IsValueMark(text[end - 1]))
        return -1;
    for (const TTextValue& value : values) {
        if (value.from >= end || value.from + value.length <= end)
            continue;
        for (int at = end - 1; at > std::max(start, value.from); --at)
            if (IsValueMark(text[at - 1]))
                return at;
        if (value.from > start && !text[value.from - 1].isLetter())
            return value.from;
        return IsValueMark(text[end]) && end - 1 > start ? end - 1 : -1;
    }
    return -1;
}

// Whether a line of the laid-out paragraph (its text `text`, its values
// `values`) parts a value elsewhere than after a mark where it could, or
// before a mark.
bool PartsAValueBeforeItsMark(const QTextBlock& block, const QString& text,
                              const std::vector<TTextValue>& values)
{
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (EndAfterAMark(text, values, line.textStart(), line.textStart() + line.textLength()) >=
            0)
            return true;
    }
    return false;
}

// The paragraph broken into lines of its widths. Qt's document layout, once
// a line of a paragraph came out wider than the width (as one ending where
// a text run ends inside a word can, by a fraction of a glyph), breaks the
// paragraph's further lines only between words, and a word longer than a
// line then runs past it whole: each line is broken here by the layout of
// its paragraph itself, which breaks such a word inside. A line that would
// part a value ends after the value's last mark on it, and no line starts
// with a value's mark (a reader takes "10" over ",1" for ten): its text
// `text` and values `values`.
void BreakLines(const QTextBlock& block, const TPaperParagraph& paragraph,
                QTextOption::WrapMode wrap, TPaperTabStops& tabs, const QString& text,
                const std::vector<TTextValue>& values)
{
    QTextLayout* layout = block.layout();
    QTextOption option = layout->textOption();  // as the document layout set it
    option.setWrapMode(wrap);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        const int i = line.lineNumber();
        tabs.LayOut(block, line, paragraph.Left(i), paragraph.Width(i));
        const int end =
            EndAfterAMark(text, values, line.textStart(), line.textStart() + line.textLength());
        if (end >= 0) {
            // Qt fills a line of columns up to a word's end, but anywhere.
            QTextOption anywhere = layout->textOption();
            anywhere.setWrapMode(QTextOption::WrapAnywhere);
            layout->setTextOption(anywhere);
            line.setNumColumns(end - line.textStart(), paragraph.Width(i));
            anywhere.setWrapMode(wrap);
            layout->setTextOption(anywhere);
        }
    }
    layout->endLayout();
}

// The metrics of the text of a paragraph's characters `from` to `to`.
TLineMetrics TextMetrics(const QTextBlock& block, int from, int to)
{
    const QTextDocument& doc = *block.document();
    QPaintDevice* device = doc.documentLayout()->paintDevice();
    TLineMetrics metrics;
    double above = 0;  // with the leading
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (start >= to || start + fragment.length() <= from)
            continue;
        const QFontMetricsF font(fragment.charFormat().font().resolve(doc.defaultFont()), device);
        metrics.ascent = std::max(metrics.ascent, font.ascent());
        metrics.descent = std::max(metrics.descent, font.descent());
        above = std::max(above, font.ascent() + font.leading());
    }
    metrics.leading = above - metrics.ascent;
    return metrics;
}

// Each laid-out line's metrics, as Qt gives them; but Qt gives a line that
// ends before a picture too wide to stand on it the picture's height all
// the same (half above its baseline, half below): such a line has its
// text's own.
std::vector<TLineMetrics> LineMetrics(const QTextBlock& block, const std::vector<bool>& pictures)
{
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    std::vector<TLineMetrics> metrics;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        metrics.push_back({line.ascent(), line.descent(), line.leading()});
        if (pictures[i] || i + 1 >= layout->lineCount() || !pictures[i + 1] ||
            text.at(layout->lineAt(i + 1).textStart()) != QChar::ObjectReplacementCharacter)
            continue;
        const TLineMetrics own =
            TextMetrics(block, line.textStart(), line.textStart() + line.textLength());
        if (own.Height() + kRoundingPx < metrics.back().Height())
            metrics.back() = own;
    }
    return metrics;
}

// How far a line with `metrics` is drawn above where Qt draws it: its
// baseline where its own metrics put it.
double Lift(const QTextLine& line, const TLineMetrics& metrics)
{
    return line.ascent() + std::max(line.leading(), 0.0) - metrics.ascent -
           std::max(metrics.leading, 0.0);
}

// How far down the lines above reach past their places (px, from the
// text's top): those of spacing closer than single, with what they draw
// and with their pictures.
struct TReachBelow {
    double drawn = -kFar;
    double pictures = -kFar;
};

// How far a line whose box starts `top` down (its baseline `baseline`
// below that, its highest picture `picture` high) goes down so that
// nothing of the lines above is drawn over its picture, and it is drawn
// over no picture above.
double Below(const TReachBelow& above, double top, double baseline, double picture)
{
    double down = above.pictures - top;
    if (picture > 0)
        down = std::max(down, above.drawn - (top + baseline - picture));
    return std::max(0.0, down);
}

// The ink a laid-out line's glyphs draw (px, as the line is placed), or
// those of its characters `from` on, `length` of them; empty without any.
QRectF InkOf(const QTextLine& line, int from = -1, int length = -1)
{
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns(from, length)) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (const QRectF glyph = font.boundingRect(glyphs[i]); !glyph.isEmpty())
                ink |= glyph.translated(at[i]);
    }
    return ink;
}

// How far left a laid-out line is drawn of where it is placed: Qt sets a
// line right, centred or justified by its letters' advances, so its last
// glyph's ink past its advance (an italic "k"'s arm) reaches past the
// line's end; such a line moves left by that much, as far as the blank
// before its first glyph's ink, which keeps its letters inside the line
// line by line.
double InkPastItsEnd(const QTextLine& line, Qt::Alignment alignment)
{
    if (!(alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)))
        return 0;
    const QRectF ink = InkOf(line);
    if (ink.isEmpty())
        return 0;
    const double past = ink.right() - line.x() - line.width();
    return std::clamp(past, 0.0, std::max(0.0, ink.left() - line.x()));
}

// How far right a laid-out line set left is drawn of where it is placed
// for its first glyph's ink before its start (a "j"'s hook): that much, as
// far as the blank after its last glyph's ink.
double InkBeforeItsStart(const QTextLine& line)
{
    // Most lines' first glyph draws nothing before their start.
    const QRectF first = InkOf(line, line.textStart(), 1);
    if (first.isEmpty() || first.left() >= line.x())
        return 0;
    const QRectF ink = InkOf(line);
    return std::clamp(line.x() - ink.left(), 0.0,
                      std::max(0.0, line.x() + line.width() - ink.right()));
}

// Every paragraph's lines one below the other, as Qt's document layout
// places them; a line holding a picture lower where a line of spacing
// closer than single above it reaches into it, and a line below a picture
// of such a line lower than the picture; a line without tabs left by the
// ink its last glyph draws past its end (InkPastItsEnd).
void StackLines(QTextDocument& doc, const TParagraphs& paragraphs, const TPaperTabStops& tabs)
{
    const double dpi = doc.documentLayout()->paintDevice()->logicalDpiY();
    double top = 0;
    TReachBelow above;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const TPaperParagraph& paragraph = paragraphs[block.blockNumber()];
        if (block.blockNumber() > 0)
            top += paragraph.SpaceBelow(paragraphs[block.blockNumber() - 1]);
        QTextLayout* layout = block.layout();
        // A tabbed line is laid out at its tab stops' places (PaperTabStops).
        const Qt::Alignment alignment =
            tabs.Tabbed(block) ? Qt::AlignLeft : layout->textOption().alignment();
        const std::vector<bool> pictures = LinesHoldingPictures(block);
        const std::vector<double> highest = HighestPictures(block, dpi);
        const std::vector<TLineMetrics> metrics = LineMetrics(block, pictures);
        double y = 0, height = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            const TPaperParagraph::TLinePlace place = paragraph.Place(metrics[i], pictures[i]);
            const double baseline = metrics[i].ascent + std::max(metrics[i].leading, 0.0);
            y += Below(above, top + y + place.shift, baseline, highest[i]);
            const double x = paragraph.Left(i) - InkPastItsEnd(line, alignment);
            line.setPosition(QPointF(x, y + place.shift - Lift(line, metrics[i])));
            if (paragraph.Close()) {
                const double lineTop = top + y + place.shift;
                above.drawn = std::max(above.drawn, lineTop + metrics[i].Height());
                if (highest[i] > 0)
                    above.pictures = std::max(above.pictures, lineTop + baseline);
            }
            height = y + place.height;
            y += place.advance;
        }
        layout->setPosition(QPointF(0, top));
        top += height;
    }
}

// Scales each paragraph's pictures down to the narrowest of its lines and
// to `tallest` high.
void FitPictures(QTextDocument& doc, const TParagraphs& paragraphs, double tallest, double dpi)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const TPaperParagraph& paragraph = paragraphs[block.blockNumber()];
        FitPictures(doc, block, std::min(paragraph.Width(0), paragraph.Width(1)), tallest, dpi);
    }
}

// Whether the document layout broke the paragraph as the paragraph's own
// layout does: it left the paragraph's wrap mode (its fallback for a line
// wider than the width sets another), gave each line the paragraph's width
// for it (it measures indents in the screen's pixels) and no line is wider.
bool BrokenAsItsOwn(const QTextBlock& block, const TPaperParagraph& paragraph,
                    QTextOption::WrapMode wrap)
{
    const QTextLayout* layout = block.layout();
    if (layout->textOption().wrapMode() != wrap)
        return false;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double width = paragraph.Width(i);
        if (std::abs(line.width() - width) > kRoundingPx ||
            line.naturalTextWidth() > width + kRoundingPx)
            return false;
    }
    return true;
}

// The document laid out, the paragraphs `blocks` broken into lines of
// their widths where the document layout broke them otherwise or they hold
// a tab, and all stacked.
void LayOut(QTextDocument& doc, const std::vector<QTextBlock>& blocks,
            const TParagraphs& paragraphs, TPaperTabStops& tabs)
{
    doc.documentLayout()->documentSize();  // each paragraph's options set
    const QTextOption::WrapMode wrap = doc.defaultTextOption().wrapMode();
    for (const QTextBlock& block : blocks) {
        const TPaperParagraph& paragraph = paragraphs[block.blockNumber()];
        const bool again = tabs.Tabbed(block) || !BrokenAsItsOwn(block, paragraph, wrap);
        if (!again && block.layout()->lineCount() < 2)
            continue;  // no value parted
        const QString text = block.text();
        const std::vector<TTextValue> values = TextValues(text);
        if (again || PartsAValueBeforeItsMark(block, text, values))
            BreakLines(block, paragraph, wrap, tabs, text, values);
    }
    StackLines(doc, paragraphs, tabs);
}

// Where spaces before a line's first word or value (at the paragraph's
// start or after a line break) start that their line of the laid-out
// paragraph cannot hold with it: the word or value goes on on a line
// below, or their line runs past its width; -1 where none do.
int LeadPastItsLine(const QTextBlock& block, const TPaperParagraph& paragraph)
{
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    for (int start : ForcedLineStarts(text)) {
        int first = start;
        while (first < text.size() && text[first].category() == QChar::Separator_Space)
            ++first;
        if (first == start || first >= text.size() || text[first].isSpace())
            continue;
        int end = first;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QTextLine line = layout->lineForTextPosition(start);
        if (line.isValid() &&
            (line.textStart() + line.textLength() < end ||
             line.naturalTextWidth() > paragraph.Width(line.lineNumber()) + kRoundingPx))
            return start;
    }
    return -1;
}

// The spaces before a line's first word or value that its line cannot
// hold with it give way, first to last, as many as leave it whole on
// their line within its width, all where none do: blank room gives way
// before a letter is cut or a word or value parted (PaperGivingWay.h).
void ShedLeads(QTextDocument& doc, const TParagraphs& paragraphs, TPaperTabStops& tabs)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (int at = LeadPastItsLine(block, paragraphs[block.blockNumber()]); at >= 0;
             at = LeadPastItsLine(block, paragraphs[block.blockNumber()])) {
            QTextCursor cursor(&doc);
            cursor.setPosition(block.position() + at);
            cursor.deleteChar();
            LayOut(doc, {block}, paragraphs, tabs);
        }
}

// Each paragraph's place in a text `width` px of `paper` wide.
TParagraphs Paragraphs(const QTextDocument& doc, double width, const QPaintDevice& paper)
{
    const double scale = double(paper.logicalDpiY()) / TabPositionDpi();
    TParagraphs paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        paragraphs.emplace_back(block.blockFormat(), width, scale);
    return paragraphs;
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

// Whether the characters before and at `at` in the paragraph are shaped
// together (kerned to each other or joined): their advance together is
// not that of each alone, on the document's paint device. Characters of
// fragments apart are taken as shaped together.
bool ShapedTogether(const QTextBlock& block, int at)
{
    constexpr double kSameAdvancePx = 1e-3;
    const int position = block.position() + at;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position <= fragment.position() || position >= fragment.position() + fragment.length())
            continue;
        const QString pair = block.text().mid(at - 1, 2);
        if (pair[0].isSurrogate() || pair[1].isSurrogate())
            return true;
        const QTextDocument& doc = *block.document();
        const QFontMetricsF metrics(fragment.charFormat().font().resolve(doc.defaultFont()),
                                    doc.documentLayout()->paintDevice());
        return std::abs(metrics.horizontalAdvance(pair) - metrics.horizontalAdvance(pair[0]) -
                        metrics.horizontalAdvance(pair[1])) > kSameAdvancePx;
    }
    return true;
}

// Where a line of the laid-out paragraph that ends in a letter kerned to
// the blank after it ("A" and a space) has that blank, else -1.
int KernedBlankAtEnd(const QTextBlock& block, int start)
{
    const QString text = block.text();
    int blank = start;
    while (blank > 0 && text[blank - 1].isSpace())
        --blank;
    return blank > 0 && blank < start && ShapedTogether(block, blank) ? blank : -1;
}

// Where the laid-out paragraph's lines start, and its end: where a line
// ends too.
std::vector<int> LineStartsAndEnd(const QTextBlock& block)
{
    std::vector<int> at = LineStarts(block);
    at.push_back(int(block.text().size()));
    return at;
}

// Whether a line of the laid-out paragraph starts inside a word, between
// letters shaped together, or ends in a letter kerned to its blank (its
// last line too).
bool PartsAWord(const QTextBlock& block)
{
    const QString text = block.text();
    for (int start : LineStartsAndEnd(block))
        if (start > 0 && ((start < text.size() && !text[start - 1].isSpace() &&
                           !text[start].isSpace() && ShapedTogether(block, start)) ||
                          KernedBlankAtEnd(block, start) >= 0))
            return true;
    return false;
}

// Qt places a tab on a drawn line by the width of the text run before it,
// less the part of that run on earlier lines, which it measures with those
// lines' justification and one glyph per character. Where the run began on
// an earlier line of a justified paragraph, or of one with ligatures, the
// tab lands too far right and the line runs past its width. And a line that
// ends inside a word keeps the kerning of its last letter to the first of
// the next line ("T" before "u"), or of its last letter to the blank after
// it ("A" before a space): set right, centred or justified by that width,
// the letter reaches past the line. So each line of a paragraph with a tab,
// or one that parts a word between letters kerned to each other or ends in
// a letter kerned to its blank, starts a run of its own (shaped apart), the
// blank too: such paragraphs are laid out again until every
// line starts a run. Runs once started are kept, so that lines moving to
// and fro settle. Whether every line starts a run (a tab is drawn where it
// was laid out).
bool StartARunOnEachLine(QTextDocument& doc, const TParagraphs& paragraphs, TPaperTabStops& tabs)
{
    constexpr int kRounds = 8;
    std::map<int, std::set<int>> runs;  // block number: where its runs start
    for (int round = 0;; ++round) {
        std::vector<QTextBlock> grown;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(QChar('\t')) && !runs.count(block.blockNumber()) &&
                !PartsAWord(block))
                continue;
            std::set<int>& starts = runs[block.blockNumber()];
            const std::size_t before = starts.size();
            for (int start : LineStartsAndEnd(block)) {
                if (start < block.text().size())
                    starts.insert(start);
                if (const int blank = KernedBlankAtEnd(block, start); blank >= 0)
                    starts.insert(blank);
            }
            if (starts.size() != before)
                grown.push_back(block);
        }
        if (grown.empty())
            return true;
        if (round == kRounds)
            return false;  // lines still move
        for (const QTextBlock& block : grown)
            MarkRuns(doc, block, runs[block.blockNumber()]);
        LayOut(doc, grown, paragraphs, tabs);
    }
}

}  // namespace

TLaidOutText::TLaidOutText(const QTextDocument& text, const QFont& font, double width,
                           QPaintDevice* paper, double tallest, TKept kept)
    : doc_(text.clone()), tallest_(tallest), kept_(kept)
{
    doc_->setUndoRedoEnabled(false);
    // Laid out once, when it is set up: Qt lays a document out anew for
    // each setting, but not without a page size.
    doc_->setPageSize(QSizeF(0, 0));
    doc_->setDefaultFont(font);
    doc_->setDocumentMargin(0);
    tabs_ = std::make_unique<TPaperTabStops>(*doc_, width, paper->logicalDpiY());
    doc_->documentLayout()->setPaintDevice(paper);
    doc_->setTextWidth(width);
    const TParagraphs paragraphs = Paragraphs(*doc_, width, *paper);
    const double dpi = paper->logicalDpiY();
    FitPictures(*doc_, paragraphs, tallest, dpi);
    LayOut(*doc_, Blocks(*doc_), paragraphs, *tabs_);
    ShedLeads(*doc_, paragraphs, *tabs_);
    for (int round = 0; round < kFitRounds; ++round) {
        Collect(paragraphs);
        if (!LowerHighPictureLines(dpi))
            break;
        LayOut(*doc_, Blocks(*doc_), paragraphs, *tabs_);
    }
    overruns_ = !StartARunOnEachLine(*doc_, paragraphs, *tabs_);
    Collect(paragraphs);
    for (const Line& line : lines_) {
        const QTextLine laid = line.block.layout()->lineAt(line.index);
        const double room = paragraphs[line.block.blockNumber()].Width(line.index);
        overruns_ = overruns_ || laid.naturalTextWidth() > room + kRoundingPx;
    }
    height_ = lines_.empty() ? 0 : lead_ + lines_.back().bottom;
    while (!lines_.empty() && !ShowsSomething(lines_.back().block))
        lines_.pop_back();
    if (kept_.last && !lines_.empty() && lines_.back().reach > lines_.back().bottom) {
        lines_.back().bottom = lines_.back().reach;  // nothing below it to cover
        height_ = std::max(height_, lead_ + lines_.back().bottom);
    }
}

TLaidOutText::~TLaidOutText() = default;

// Each line as laid out: what it draws, cut to its place where it reaches
// out of it. A line of spacing closer than single reaches into the line
// below as far as a line of the smaller of the two would; what reaches
// further (a larger font's descent over smaller text) is cut.
void TLaidOutText::Collect(const std::vector<TPaperParagraph>& paragraphs)
{
    lines_.clear();
    lead_ = 0;
    const TPaperParagraph* abovePlace = nullptr;  // of the line above
    TLineMetrics aboveMetrics;
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const TPaperParagraph& paragraph = paragraphs[block.blockNumber()];
        const std::vector<bool> pictures = LinesHoldingPictures(block);
        const std::vector<TLineMetrics> metrics = LineMetrics(block, pictures);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const TPaperParagraph::TLinePlace place = paragraph.Place(metrics[i], pictures[i]);
            double top = line.y() + layout->position().y() + Lift(line, metrics[i]);
            double bottom = top + metrics[i].Height();
            const double boxTop = top, reach = bottom;
            if (place.clipped) {
                const double placeTop = top - place.shift;
                if (lines_.empty() && kept_.first)
                    lead_ = std::max(0.0, placeTop - top);
                else
                    top = std::max(top, placeTop);
                bottom = std::min(bottom, placeTop + place.height);
            }
            if (abovePlace) {
                Line& above = lines_.back();
                const double reach = std::min(abovePlace->ReachBelow(aboveMetrics),
                                              abovePlace->ReachBelow(metrics[i]));
                if (abovePlace->Close() && above.bottom > top + reach + kRoundingPx) {
                    above.bottom = top + reach;
                    above.cut = true;
                }
            }
            const bool setLeft = !(layout->textOption().alignment() &
                                   (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
            const double shift =
                kept_.firstInk && setLeft && !tabs_->Tabbed(block) ? InkBeforeItsStart(line) : 0;
            lines_.push_back(
                {block, i, top, bottom, place.clipped, pictures[i], top - boxTop, shift, reach});
            abovePlace = &paragraph;
            aboveMetrics = metrics[i];
        }
    }
}

// Scales down the pictures of each line higher than the text's tallest,
// alone or with the line above that leads to it; whether any was.
bool TLaidOutText::LowerHighPictureLines(double dpi)
{
    struct THigh {
        QTextBlock block;
        int from, to;  // the line's characters
        double over;
    };
    std::vector<THigh> high;  // found first: a picture scaled lays its paragraph out anew
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].picture)
            continue;
        double top = lines_[i].top;
        if (i > 0 && !lines_[i - 1].picture &&
            lines_[i].top - lines_[i - 1].top <= tallest_ * kLeadingLineShare)
            top = lines_[i - 1].top;
        const double over = lines_[i].bottom - top - tallest_;
        const QTextLine line = lines_[i].block.layout()->lineAt(lines_[i].index);
        if (over > kRoundingPx)
            high.push_back(
                {lines_[i].block, line.textStart(), line.textStart() + line.textLength(), over});
    }
    bool lowered = false;
    for (const THigh& line : high)
        lowered |= LowerPictures(*doc_, line.block, line.from, line.to, line.over, dpi);
    return lowered;
}

double TLaidOutText::Rise(int i) const
{
    return kept_.first ? lines_[i].rise : 0;
}

void TLaidOutText::Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
{
    std::vector<TCharacters> drawn;
    for (int i = first; i < last; ++i) {
        const QTextLine line = lines_[i].block.layout()->lineAt(lines_[i].index);
        const int start = lines_[i].block.position() + line.textStart();
        drawn.emplace_back(start, start + line.textLength());
    }
    TDrawnPictures pictures(*doc_, kPrintPictureDpi);
    pictures.Show(drawn);
    painter.save();
    painter.setPen(Qt::black);
    painter.translate(at.x(), at.y() - origin + lead_);
    for (int i = first; i < last; ++i) {
        const Line& line = lines_[i];
        const QTextLayout& layout = *line.block.layout();
        tabs_->Select(line.block, line.index);
        if (line.cut) {
            const double top = line.top - (i == first ? Rise(i) : 0);
            painter.save();
            painter.setClipRect(QRectF(-kFar, top, 2 * kFar, line.bottom - top), Qt::IntersectClip);
        }
        layout.lineAt(line.index).draw(&painter, layout.position() + QPointF(line.shift, 0));
        if (line.cut)
            painter.restore();
    }
    painter.restore();
}
