// The standard controls are defined in their header; this unit gives them
// their meta-object code, the edit's width for a text and the memo's limit.
#include "platform/ui/StdCtrls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>

namespace {

// A line break of the document, in its plain text or a selection.
bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

int StoredWeight(QChar c)
{
    if (IsLineBreak(c))
        return 2;
    return c.isLowSurrogate() ? 0 : 1;  // a surrogate pair is one character
}

// The text a key press inserts; empty for keys that insert none.
QString TypedText(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    for (QChar c : text)
        if (!c.isPrint() && c != u'\t' && !c.isSurrogate())
            return {};
    return text;
}

}  // namespace

int StoredLength(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += StoredWeight(c);
    return n;
}

QString TMemo::Fitting(const QString& text) const
{
    if (maxLength_ <= 0)
        return text;
    const int room =
        maxLength_ - StoredLength(toPlainText()) + StoredLength(textCursor().selectedText());
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype next = end + 1;
        if (text[end].isHighSurrogate() && next < text.size() && text[next].isLowSurrogate())
            ++next;
        used += StoredWeight(text[end]);
        if (used > room)
            break;
        end = next;
    }
    return text.left(end);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const QString typed = TypedText(*event);
    if (!typed.isEmpty() && Fitting(typed).size() < typed.size()) {
        event->accept();  // no room: the key is swallowed, as in a full line edit
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString fitting = Fitting(event->commitString());
    if (fitting.size() == event->commitString().size())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (maxLength_ <= 0 || source == nullptr || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    QTextCursor cursor = textCursor();
    cursor.insertText(Fitting(source->text()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

int EditWidthFor(const QLineEdit& edit, const QString& sample)
{
    // The edit keeps 2 px blank either side of its text, inside its text
    // margins and its frame.
    const QMargins margins = edit.textMargins();
    const int text =
        edit.fontMetrics().horizontalAdvance(sample) + 4 + margins.left() + margins.right();
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    const QSize contents(text, edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, &edit).width();
}
