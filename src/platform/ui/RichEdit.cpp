#include "platform/ui/RichEdit.h"

#include <QKeyEvent>

#include "platform/rtl/Stream.h"
#include "platform/ui/Rtf.h"
#include "platform/ui/RichTextClipboard.h"
#include "platform/ui/RtfCarried.h"
#include "platform/ui/RtfTabStops.h"

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    SetDefaultTabStops(*document(), kRtfDefaultTabTwips);
}

void TRichEdit::LoadFromStream(TStream& stream)
{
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
    RtfToDocument(rtf, *document());
}

std::string TRichEdit::Text() const
{
    return ShownText(*document()).toStdString();
}

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    return WithSelectionRtf(QTextEdit::createMimeDataFromSelection(), textCursor());
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return (source && HasRtf(*source)) || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    if (!source || !PasteRtf(cursor, *source)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Hidden text is not deleted by a key that seems to delete nothing.
    const bool back =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if ((back || event->matches(QKeySequence::Delete)) && !textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        StepOverHidden(cursor, back);
        setTextCursor(cursor);
    }
    QTextEdit::keyPressEvent(event);
}
