/*
 * Takes out of a pasted document the backgrounds and text colours its HTML did not give it.
 * KeepReadColours makes one TReadColours, the test for every format, and runs it over the text
 * fragments, then the paragraphs, then the tables. Each pass lets Dropped clear properties in a
 * copy of a format and writes the copy back only where something was cleared.
 */
#include "platform/ui/rtf/PastedColours.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

#include "platform/ui/rtf/RtfCharFormat.h"

namespace {

// The colours a pasted text may keep: those read from its HTML, and the
// links' own.
class TReadColours {
public:
    explicit TReadColours(const std::set<QRgb>& read)
        : read_(read), link_(QGuiApplication::palette().link().color().rgb())
    {
    }

    // The format without the colours it may not keep; false where it keeps
    // all.
    bool Dropped(QTextFormat& format) const
    {
        bool dropped = false;
        // Links get no exception here, unlike for the text colour below.
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            (!PaintsBackground(format.background()) || !Read(format.background().color()))) {
            format.clearBackground();
            dropped = true;
        }
        // link_ comes from rgb(), whose alpha is 255, so comparing it with rgba() spares only the
        // opaque link colour; the same colour at alpha 128 is dropped.
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush && !Read(format.foreground().color()) &&
            format.foreground().color().rgba() != link_) {
            format.clearForeground();
            dropped = true;
        }
        return dropped;
    }

private:
    bool Read(const QColor& colour) const
    {
        // rgb() ignores alpha, so without the alpha test a half-transparent red would pass for a
        // read opaque one.
        return colour.isValid() && colour.alpha() == 255 && read_.count(colour.rgb()) > 0;
    }

    // Held by reference: the caller's set must outlive this object.
    const std::set<QRgb>& read_;
    QRgb link_;
};

void DropFromWords(QTextDocument& document, const TReadColours& colours)
{
    struct TWords {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<TWords> words;  // changed once all are found
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (colours.Dropped(format))
                words.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), format});
        }
    // New formats can split or join fragments, which would upset the iteration above, but they
    // move no text, so the positions noted there still hold.
    QTextCursor cursor(&document);
    for (const TWords& part : words) {
        cursor.setPosition(part.from);
        cursor.setPosition(part.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(part.format);
    }
}

void DropFromParagraphs(QTextDocument& document, const TReadColours& colours)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        if (colours.Dropped(format))
            cursor.setBlockFormat(format);
        // No fragment holds this format, so DropFromWords does not reach it.
        QTextCharFormat mark = block.charFormat();  // of its paragraph mark
        if (colours.Dropped(mark))
            cursor.setBlockCharFormat(mark);
    }
}

void DropFromTables(const QTextFrame& frame, const TReadColours& colours)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            if (colours.Dropped(format))
                table->setFormat(format);
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextCharFormat cellFormat = cell.format();
                    // cellAt gives a merged cell for each place it covers; it is handled only at
                    // its top left. For a cell over columns 0 and 1, column 1 yields column() 0
                    // and is passed over.
                    if (cell.row() == row && cell.column() == column && colours.Dropped(cellFormat))
                        cell.setFormat(cellFormat);
                }
        }
        // Tables within this table's cells are among its child frames.
        DropFromTables(*child, colours);
    }
}

}  // namespace

void KeepReadColours(QTextDocument& document, const std::set<QRgb>& read)
{
    const TReadColours colours(read);
    DropFromWords(document, colours);
    DropFromParagraphs(document, colours);
    DropFromTables(*document.rootFrame(), colours);
}
