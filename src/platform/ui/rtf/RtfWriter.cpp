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
        : document_(document), paired_(PairedFieldMarks(document))
    {
        fonts_.push_back(document.defaultFont().family());
    }

    std::string Run()
    {
        std::string body;
        for (QTextBlock block = document_.begin(); block.isValid();) {
            const QTextTable* table = OutermostTableOf(block);
            if (!table) {
                body += Block(block);
                block = block.next();
                continue;
            }
            body += Table(*table);
            block = document_.findBlock(table->lastPosition() + 1);
            if (block.isValid() && block.length() == 1 && !OutermostTableOf(block))
                block = block.next();  // the empty paragraph Qt shows beside a table's end
        }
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
        return out + DefaultTabStopsRtf(document_) + "\n\\uc1" + body + "}";
    }

private:
    std::string Block(const QTextBlock& block)
    {
        const QTextBlockFormat format = shown_.Format(block);
        std::string out = "\\pard";
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        paragraph_ = out + ParagraphFormatRtf(format) + ' ';
        return Paragraph(BlockText(block, false));
    }

    // The paragraph that `paragraph_` opens, of the text; where it ends in
    // a field's result, its properties stated again before its end, over
    // any the field's instruction holds.
    std::string Paragraph(const std::string& text)
    {
        const std::string out =
            paragraph_ + text + (openFields_.empty() ? "" : paragraph_) + "\\par\n";
        ++paragraphs_;
        return out;
    }

    // A table as rows: each a paragraph of its cells' text, a tab before
    // each cell but the first at a stop where its column starts.
    std::string Table(const QTextTable& table)
    {
        const std::vector<double> starts = ColumnStarts(table);
        std::string out;
        for (int row = 0; row < table.rows(); ++row) {
            QList<QTextOption::Tab> stops;
            for (int column = 0; column < table.columns(); column = NextColumn(table, row, column))
                if (column > 0)
                    stops.append(QTextOption::Tab(starts[column], QTextOption::LeftTab));
            paragraph_ = "\\pard" + TabStopsRtf(stops) + ' ';
            std::string cells;
            for (int column = 0; column < table.columns();
                 column = NextColumn(table, row, column)) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (column > 0)
                    cells += InFormat(CellBlocks(cell).front().charFormat(), "\\tab ");
                if (cell.row() == row)  // else the part of a cell of a row above
                    cells += CellText(cell);
            }
            out += Paragraph(cells);
        }
        return out;
    }

    // The column after the cell of the row at `column`.
    static int NextColumn(const QTextTable& table, int row, int column)
    {
        const QTextTableCell cell = table.cellAt(row, column);
        return cell.column() + std::max(cell.columnSpan(), 1);
    }

    // A cell's text on its row's line: its paragraphs one after the other
    // (empty ones left out) and its tabs and line breaks as blanks.
    std::string CellText(const QTextTableCell& cell)
    {
        std::string out;
        for (const QTextBlock& block : CellBlocks(cell))
            if (block.length() > 1)
                out += (out.empty() ? "" : " ") + BlockText(block, true);
        return out;
    }

    // A paragraph's text: a list item's mark before a tab (`inCell`: before
    // a blank), and each of its fragments.
    std::string BlockText(const QTextBlock& block, bool inCell)
    {
        const QChar space = inCell ? QChar(' ') : QChar('\t');
        std::string out;
        if (const QString mark = ListMarkOf(block); !mark.isEmpty())
            out += InFormat(block.charFormat(), EscapeText(mark + space));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            if (inCell)
                text.replace(QChar('\t'), space).replace(QChar::LineSeparator, space);
            out += Fragment(fragment.charFormat(), text, fragment.position());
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
            format.background().style() != Qt::NoBrush)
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
