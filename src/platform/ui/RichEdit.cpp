/*
 * Connects a text editor to RTF for storage, clipboard and display. Streams go through Rtf and
 * SetRtf, which convert the whole document. Copying adds RTF to the usual clipboard data, and
 * pasting prefers it. Key and paint events do some work on the document first and then pass to
 * QTextEdit.
 */
#include "platform/ui/RichEdit.h"

#include <QKeyEvent>
#include <QTextDocument>

#include "platform/rtl/Stream.h"
#include "platform/ui/RichEditView.h"
#include "platform/ui/TableValues.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RichTextClipboard.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfTabStops.h"

TRichEdit::TRichEdit(QWidget* parent)
    : QTextEdit(parent), pictures_(*document(), TPictureBudget::ScreenDpi())
{
    setAcceptRichText(true);
    // Lines part between words: a table's column is shown no narrower than
    // its longest word or value (TableValues.h), a table wider than the
    // view scrolls sideways.
    setWordWrapMode(QTextOption::WordWrap);
    SetDefaultTabStops(*document(), kRtfDefaultTabTwips);
    KeepValuesWhole(*document());
}

void TRichEdit::LoadFromStream(TStream& stream)
{
    // Takes everything left in the stream, so nothing can follow the text in it.
    SetRtf(stream.ReadBytes(stream.Remaining()));
}

void TRichEdit::SaveToStream(TStream& stream) const
{
    const std::string rtf = Rtf();
    stream.WriteBuffer(rtf.data(), rtf.size());
}

std::string TRichEdit::Rtf() const
{
    return DocumentToRtf(*document());
}

void TRichEdit::SetRtf(std::string_view rtf)
{
    RtfToDocument(rtf, *document(), TPictureBudget::None());
}

std::string TRichEdit::Text() const
{
    return ShownText(*document()).toStdString();
}

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    // The base class supplies its usual formats first; the RTF of the selection is added to them.
    return WithSelectionRtf(QTextEdit::createMimeDataFromSelection(), textCursor());
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return (source && HasRtf(*source)) || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    // RTF is tried first, HTML only when that fails, and the base class takes whatever neither
    // handled, including a null source.
    if (!source || (!PasteRtf(cursor, *source) && !PasteHtml(cursor, *source))) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // textCursor() returned a copy, so the editor's own cursor must be set to where the paste
    // ended.
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Hidden text is not deleted by a key that seems to delete nothing.
    const bool back =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    // Shift+Backspace counts as Backspace, Ctrl+Backspace doesn't. With a selection the cursor
    // stays put, because the key then deletes exactly what is selected.
    if ((back || event->matches(QKeySequence::Delete)) && !textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        // Moves the copy past hidden text, backwards for Backspace; once it is set back, the base
        // class deletes from there.
        StepOverHidden(cursor, back);
        setTextCursor(cursor);
    }
    QTextEdit::keyPressEvent(event);
}

void TRichEdit::paintEvent(QPaintEvent* event)
{
    // Must come before the base class paints, so that the pictures of the lines in view are ready
    // for it.
    pictures_.Show(LinesInView(*this));
    QTextEdit::paintEvent(event);
}
