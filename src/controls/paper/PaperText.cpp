/*
 * Stacks a text's runs of paragraphs and its tables as pieces, one below the other, and answers
 * for them in one numbering of lines. The constructor takes the order from Items, has TextPart
 * copy each run into a document that can be laid out alone, and notes every piece's top and first
 * line. The accessors then find the piece a line is in and ask it with the line's number less the
 * piece's first. Pieces must stay in line order, since PieceOf searches them by halving.
 */
#include "controls/paper/PaperText.h"

#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <variant>

#include "controls/paper/LaidOutText.h"
#include "controls/paper/PaperTable.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

// A run of paragraphs (characters `from` to `to`), or a table.
struct TRun {
    int from, to;
};
using TItem = std::variant<TRun, const QTextTable*>;

// The text's runs of paragraphs and its tables, in their order; the empty
// paragraphs beside a table left out, as Qt shows them.
std::vector<TItem> Items(const QTextDocument& text)
{
    // Gathered first, because whether an empty paragraph is left out depends on what follows it as
    // well as on what precedes it.
    std::vector<QTextFrame::iterator> all;
    for (QTextFrame::iterator it = text.rootFrame()->begin(); !it.atEnd(); ++it)
        all.push_back(it);
    // Null past the end too, so the last item can ask for the one after it.
    const auto table = [&](std::size_t i) {
        return i < all.size() ? qobject_cast<const QTextTable*>(all[i].currentFrame()) : nullptr;
    };
    std::vector<TItem> items;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (const QTextTable* t = table(i)) {
            items.emplace_back(t);
            continue;
        }
        int from = 0, to = 0;
        // A frame that is no table is taken from just before it to just after it, so that a
        // selection spans the frame itself.
        if (const QTextFrame* frame = all[i].currentFrame()) {
            from = frame->firstPosition() - 1;
            to = frame->lastPosition() + 1;
        } else {
            const QTextBlock block = all[i].currentBlock();
            // A length of 1 is the paragraph's separator alone.
            if (block.length() == 1 && ((i > 0 && table(i - 1)) || table(i + 1)))
                continue;
            // The separator stays outside: a paragraph at 10 of length 6 gives 10 to 15.
            from = block.position();
            to = block.position() + block.length() - 1;
        }
        // Neighbouring paragraphs grow into one run; after a table a new one starts, even where
        // the empty paragraph between them was left out.
        if (!items.empty() && std::holds_alternative<TRun>(items.back()) && i > 0 && !table(i - 1))
            std::get<TRun>(items.back()).to = to;
        else
            items.emplace_back(TRun{from, to});
    }
    return items;
}

}  // namespace

std::unique_ptr<QTextDocument> TextPart(const QTextDocument& text, int from, int to)
{
    auto part = std::make_unique<QTextDocument>();
    part->setUndoRedoEnabled(false);
    part->setDefaultFont(text.defaultFont());
    part->setDefaultTextOption(text.defaultTextOption());
    // QTextCursor takes no const document; the cast holds as this cursor only selects.
    QTextCursor selection(const_cast<QTextDocument*>(&text));
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor into(part.get());
    into.insertFragment(selection.selection());
    // The fragment's first paragraph merges into the one the new document already has, so its
    // formats are set from the source afterwards.
    const QTextBlock first = text.findBlock(from);
    QTextCursor start(part.get());
    start.setBlockFormat(first.blockFormat());
    start.setBlockCharFormat(first.charFormat());
    CopyCarried(text, *part);
    return part;
}

TPaperText::TPaperText(const QTextDocument& text, const QFont& font, double width,
                       QPaintDevice* paper, double tallest, double drawn, TKept kept)
{
    if (text.rootFrame()->childFrames().isEmpty()) {
        auto lines = std::make_unique<TLaidOutText>(text, font, width, paper, tallest, kept);
        height_ = lines->Height();
        count_ = lines->Count();
        pieces_.push_back({std::move(lines), 0, 0});
        return;
    }
    // Turns paragraph margins into paper pixels: at 600 dpi, were TabPositionDpi() 96, a margin of
    // 12 would be 75 px.
    const double scale = paper->logicalDpiY() / double(TabPositionDpi());
    double top = 0;
    double after = 0;  // the space after the paragraph above a table
    bool afterTable = false;
    const std::vector<TItem> items = Items(text);
    for (const TItem& item : items) {
        std::unique_ptr<TPaperLines> lines;
        double height = 0;
        if (const auto* run = std::get_if<TRun>(&item)) {
            if (afterTable)
                top += text.findBlock(run->from).blockFormat().topMargin() * scale;
            const std::unique_ptr<QTextDocument> part = TextPart(text, run->from, run->to);
            // Only a run that opens or closes the whole text keeps what reaches out there; a table
            // in that place leaves the runs beside it without it.
            const TKept ends{kept.first && pieces_.empty(), kept.last && &item == &items.back(),
                             kept.firstInk};
            auto flow = std::make_unique<TLaidOutText>(*part, font, width, paper, tallest, ends);
            height = flow->Height();
            // Held back until a table follows, so the space after the text's last paragraph is not
            // added to its height here.
            after = text.findBlock(run->to).blockFormat().bottomMargin() * scale;
            lines = std::move(flow);
            afterTable = false;
        } else {
            top += after;
            after = 0;
            auto table = std::make_unique<TPaperTable>(*std::get<const QTextTable*>(item), font,
                                                       width, paper, tallest, drawn);
            height = table->Height();
            lines = std::move(table);
            afterTable = true;
        }
        // Asked before the move below empties `lines`.
        const int count = lines->Count();
        pieces_.push_back({std::move(lines), top, count_});
        count_ += count;
        top += height;
    }
    height_ = top;
}

TPaperText::~TPaperText() = default;

const TPaperText::TPiece& TPaperText::PieceOf(int i) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), i,
                                        [](int line, const TPiece& p) { return line < p.first; });
    return *std::prev(after);
}

int TPaperText::Count() const
{
    return count_;
}

double TPaperText::Top(int i) const
{
    const TPiece& piece = PieceOf(i);
    return piece.top + piece.lines->Top(i - piece.first);
}

double TPaperText::Bottom(int i) const
{
    const TPiece& piece = PieceOf(i);
    return piece.top + piece.lines->Bottom(i - piece.first);
}

double TPaperText::Rise(int i) const
{
    // A distance, not a place, so the piece's top is not added.
    const TPiece& piece = PieceOf(i);
    return piece.lines->Rise(i - piece.first);
}

bool TPaperText::HoldsPicture(int i) const
{
    const TPiece& piece = PieceOf(i);
    return piece.lines->HoldsPicture(i - piece.first);
}

bool TPaperText::Overruns() const
{
    return std::any_of(pieces_.begin(), pieces_.end(),
                       [](const TPiece& piece) { return piece.lines->Overruns(); });
}

void TPaperText::Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
{
    for (const TPiece& piece : pieces_) {
        // `last` is exclusive. With pieces of 5 and 4 lines, 3 to 7 draws 3 to 5 of the first and
        // 0 to 2 of the second, whose origin moves up by its top.
        const int from = std::max(first, piece.first);
        const int to = std::min(last, piece.first + piece.lines->Count());
        if (from < to)
            piece.lines->Draw(painter, at, origin - piece.top, from - piece.first,
                              to - piece.first);
    }
}
