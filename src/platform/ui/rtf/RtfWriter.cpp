#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "platform/ui/rtf/RtfCodePage.h"
#include "platform/ui/rtf/RtfListItem.h"
#include "platform/ui/rtf/RtfParagraphFormat.h"
#include "platform/ui/rtf/RtfTableRows.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableGrid.h"

namespace {

// RTF text: ASCII as is (with \ { } escaped), CP1252 as \'xx, the rest \uN?.
std::string EscapeText(const QString& text)
{
    std::string out;
    for (QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch == '\t') {
            out += "\\tab ";
        } else if (ch == QChar::LineSeparator || ch == '\n') {
            out += "\\line ";
        } else if (ch == 0x00A0) {
            out += "\\~";
        } else if (ch == QChar::ObjectReplacementCharacter || ch < 0x20) {
            continue;  // embedded objects and control characters are not text
        } else if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (const unsigned char byte = Cp1252ByteOf(ch)) {
            out += Format("\\'%02x", byte);
        } else {
            out += Format("\\u%d?", static_cast<int>(static_cast<int16_t>(ch)));
        }
    }
    return out;
}

// RTF source handed over as UTF-8 in 8-bit form: every character outside
// CP1252 becomes a \uN? escape in a group of its own, so that a \ucN of the
// source does not change how many fallback characters are skipped.
std::string RtfSourceBytes(const QString& source)
{
    std::string out;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char16_t ch = source[i].unicode();
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (const unsigned char byte = Cp1252ByteOf(ch)) {
            out += static_cast<char>(byte);
        } else {
            const bool pair = source[i].isHighSurrogate() && i + 1 < source.size() &&
                              source[i + 1].isLowSurrogate();
            out += "{\\uc1" + EscapeText(source.mid(i, pair ? 2 : 1)) + "}";
            i += pair ? 1 : 0;
        }
    }
    return out;
}

// A plain text as an RTF document of its lines.
std::string PlainTextRtf(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar('\r'), QChar('\n'));
    std::string body;
    for (const QString& line : lines.split(QChar('\n')))
        body += "\\pard " + EscapeText(line) + "\\par\n";
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031\\uc1\n" + body + "}";
}

// The page the text is laid out for, so that other readers lay it out the
// same: the findings report's A4 landscape, its text box (kRtfTextBoxTwips
// wide, 32.6 mm from the paper's left edge) between the margins.
std::string PageRtf()
{
    constexpr int kPaperWidth = 16838, kPaperHeight = 11906;  // 297 x 210 mm
    constexpr int kLeft = 1848, kTop = 850, kBottom = 567;    // 32.6, 15, 10 mm
    return Format("\\paperw%d\\paperh%d\\landscape\\margl%d\\margr%d\\margt%d\\margb%d",
                  kPaperWidth, kPaperHeight, kLeft, kPaperWidth - kLeft - kRtfTextBoxTwips, kTop,
                  kBottom);
}

template <class T>
int IndexOf(std::vector<T>& list, const T& item)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
            return static_cast<int>(i);
    list.push_back(item);
    return static_cast<int>(list.size()) - 1;
}

class TRtfWriter {
public:
    explicit TRtfWriter(const QTextDocument& document)
        : document_(document), paired_(PairedFieldMarks(document)), edges_(document)
    {
        fonts_.push_back(document.defaultFont().family());
    }

    std::string Run()
    {
        const QTextFrame& root = *document_.rootFrame();
        const std::string body = Flow(root.begin(), root.end(), 0, kRtfTextBoxTwips);
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            out +=
                Format("{\\f%d\\fnil\\fcharset0 %s;}", static_cast<int>(i),
                       EscapeText(QString(fonts_[i]).replace(';', ',')));  // ';' ends a font name
        out += "}";
        if (!colors_.empty()) {
            out += "{\\colortbl ;";
            for (const QColor& c : colors_)
                out += Format("\\red%d\\green%d\\blue%d;", c.red(), c.green(), c.blue());
            out += "}";
        }
        return out + DefaultTabStopsRtf(document_) + PageRtf() + "\n\\uc1" + body + "}";
    }

private:
    // Paragraphs and tables one after the other, `depth` tables deep (the
    // text's own 0), in a box `box` twips wide; the paragraphs of a cell
    // (`depth` above 0) the last ending it. Empty paragraphs Qt shows as
    // nothing beside a table (one it keeps before a table, and the one it
    // keeps after the text's last table) are left out.
    std::string Flow(QTextFrame::iterator it, QTextFrame::iterator end, int depth, int box)
    {
        std::vector<QTextFrame::iterator> items;
        for (; it != end; ++it)
            items.push_back(it);
        const auto isTable = [&](std::size_t i) {
            return i < items.size() && qobject_cast<const QTextTable*>(items[i].currentFrame());
        };
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const auto* table = qobject_cast<const QTextTable*>(items[i].currentFrame())) {
                out += Table(*table, depth + 1, box);
                continue;
            }
            const QTextBlock block = items[i].currentBlock();
            if (!block.isValid())
                continue;
            const bool last = i + 1 == items.size();
            const bool after = i > 0 && isTable(i - 1);
            if (block.length() == 1 &&
                ((isTable(i + 1) && !after) || (after && last && depth == 0)))
                continue;
            out += Block(block, depth, last && depth > 0);
        }
        return out;
    }

    // The paragraph `depth` tables deep; `endsCell` the last of its cell.
    std::string Block(const QTextBlock& block, int depth, bool endsCell)
    {
        const QTextBlockFormat format = shown_.Format(block);
        std::string out = ParagraphStart(depth);
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        paragraph_ = out + ParagraphFormatRtf(format) + ' ';
        return Paragraph(BlockText(block), ParagraphEnd(depth, endsCell));
    }

    // What starts a paragraph `depth` tables deep, and what ends it.
    static std::string ParagraphStart(int depth)
    {
        if (depth == 0)
            return "\\pard";
        return depth == 1 ? "\\pard\\intbl" : Format("\\pard\\intbl\\itap%d", depth);
    }
    static std::string ParagraphEnd(int depth, bool endsCell)
    {
        if (!endsCell)
            return "\\par";
        return depth == 1 ? "\\cell" : "\\nestcell";
    }

    // The paragraph that `paragraph_` opens, of the text, `end` ending it;
    // where it ends in a field's result, its properties stated again
    // before its end, over any the field's instruction holds.
    std::string Paragraph(const std::string& text, const std::string& end)
    {
        const std::string out =
            paragraph_ + text + (openFields_.empty() ? "" : paragraph_) + end + "\n";
        ++paragraphs_;
        return out;
    }

    // A table `depth` deep (1 the text's own) in a box `box` twips wide:
    // each row its definition and its cells (RtfTableRows.h), the part of a
    // cell spanning columns or rows after its first an empty cell; a row
    // of a table inside a cell with its definition after its cells.
    std::string Table(const QTextTable& table, int depth, int box)
    {
        const std::vector<int> edges = edges_.Of(table, box);
        const auto colorIndex = [this](QColor color) { return IndexOf(colors_, color) + 1; };
        std::string out;
        for (int row = 0; row < table.rows(); ++row) {
            const std::string definition = RowDefinitionRtf(table, row, edges, colorIndex);
            std::string cells;
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() == row && cell.column() == column)
                    cells +=
                        Flow(cell.begin(), cell.end(), depth, CellTextTwips(table, cell, edges));
                else
                    cells += ParagraphStart(depth) + ' ' + ParagraphEnd(depth, true) + "\n";
            }
            if (depth == 1)
                out += definition + "\n" + cells + "\\row\n";
            else
                out += cells + "{\\*\\nesttableprops" + definition +
                       "\\nestrow}{\\nonesttables\\par}\n";
        }
        return out;
    }

    // A paragraph's text: a list item's mark before a tab, and each of its
    // fragments.
    std::string BlockText(const QTextBlock& block)
    {
        std::string out;
        if (const QString mark = ListMarkOf(block); !mark.isEmpty())
            out += InFormat(block.charFormat(), EscapeText(mark + QChar('\t')));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                out += Fragment(fragment.charFormat(), fragment.text(), fragment.position());
        }
        return out;
    }

    // The text of a format at `position`; carried items as they came,
    // each of their characters once, a field's start and end only where
    // they pair up, a start else closed at once.
    std::string Fragment(const QTextCharFormat& format, const QString& text, int position)
    {
        const std::optional<TCarriedRtf> carried = CarriedRtfOf(document_, format);
        if (!carried)
            return InFormat(format, EscapeText(text));
        std::string out;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != QChar::ObjectReplacementCharacter)
                continue;
            const bool pairs = paired_.count(position + i) != 0;
            switch (carried->kind) {
            case TCarriedKind::Hidden: out += InFormat(format, "\\v " + carried->rtf); break;
            case TCarriedKind::Mark: out += InFormat(format, carried->rtf); break;
            case TCarriedKind::FieldStart:
                out += pairs ? FieldStart(carried->rtf) : carried->rtf + carried->closing;
                break;
            case TCarriedKind::FieldEnd:
                out += pairs ? FieldEnd(carried->rtf) : std::string();
                break;
            case TCarriedKind::Group:
            case TCarriedKind::Unshown: out += carried->rtf; break;
            }
        }
        return out;
    }

    // A field's start whose end follows.
    std::string FieldStart(const std::string& rtf)
    {
        openFields_.push_back(paragraphs_);
        return rtf;
    }

    // The closing of the field last started: after a result over several
    // paragraphs, the paragraph's properties again, which the field's
    // group took along.
    std::string FieldEnd(const std::string& closing)
    {
        if (openFields_.empty())
            return {};  // its start not written: nothing to close
        const int started = openFields_.back();
        openFields_.pop_back();
        return started == paragraphs_ ? closing : closing + paragraph_;
    }

    // RTF text in the format's group, whatever format is around it.
    std::string InFormat(const QTextCharFormat& format, const std::string& rtf)
    {
        const QStringList families = format.fontFamilies().toStringList();
        const QString family =
            families.isEmpty() ? document_.defaultFont().family() : families.front();
        double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
        if (points <= 0)
            points = document_.defaultFont().pointSizeF();
        if (points <= 0)
            points = 12;
        const int halfPoints = static_cast<int>(std::lround(points * 2));
        // In a field's result, the formats its instruction's groups hold
        // are cleared first.
        std::string out = Format(openFields_.empty() ? "{\\f%d\\fs%d" : "{\\plain\\f%d\\fs%d",
                                 IndexOf(fonts_, family), halfPoints);
        if (format.fontWeight() > QFont::Normal)
            out += "\\b";
        if (format.fontItalic())
            out += "\\i";
        if (format.fontUnderline())
            out += "\\ul";
        out += CharExtrasRtf(format, halfPoints);
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush)
            out += Format("\\cf%d", ColorIndex(format.foreground()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            PaintsBackground(format.background()))
            out += Format("\\highlight%d", ColorIndex(format.background()));
        return out + ' ' + rtf + '}';
    }

    // The brush's colour in the colour table (1 the first).
    int ColorIndex(const QBrush& brush) { return IndexOf(colors_, brush.color()) + 1; }

    const QTextDocument& document_;
    const std::set<int> paired_;   // field starts and ends that pair up
    std::vector<int> openFields_;  // of each field started, the paragraph it started in
    std::string paragraph_;        // what opens the paragraph being written
    int paragraphs_ = 0;           // written
    TShownParagraphs shown_;
    TTableEdges edges_;
    std::vector<QString> fonts_;
    std::vector<QColor> colors_;
};

}  // namespace

std::string DocumentToRtf(const QTextDocument& document)
{
    return TRtfWriter(document).Run();
}

std::string FindingsTextBytes(std::string_view utf8)
{
    if (FitsCp1252(utf8))
        return Cp1252FromUtf8Exact(utf8);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return IsRtf(utf8) ? RtfSourceBytes(text) : PlainTextRtf(text);
}
