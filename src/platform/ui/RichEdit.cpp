#include "platform/ui/RichEdit.h"

#include <QKeyEvent>
#include <QTextBlock>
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
    QTextDocument& doc = *document();
    RtfToDocument(rtf, doc, TPictureBudget::None());
    // Part of the loading: no step to undo, modified as loading left it.
    const bool undo = doc.isUndoRedoEnabled(), modified = doc.isModified();
    doc.setUndoRedoEnabled(false);
    KeepValuesWhole(doc);
    doc.setUndoRedoEnabled(undo);
    doc.setModified(modified);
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
    if (!source || (!PasteRtf(cursor, *source) && !PasteHtml(cursor, *source))) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    KeepValuesWhole(*document());  // in the paste's step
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
    // A value typed into a cell, or a cell's text that is no longer one, in
    // the key's step; Return leaves the paragraph before its own.
    QTextCursor step = textCursor();
    step.joinPreviousEditBlock();
    KeepValueWhole(step.block().previous());
    KeepValueWhole(step.block());
    step.endEditBlock();
}

void TRichEdit::paintEvent(QPaintEvent* event)
{
    pictures_.Show(LinesInView(*this));
    QTextEdit::paintEvent(event);
}
