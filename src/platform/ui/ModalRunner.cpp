/*
 * Drives modal forms and widgets from test code by calling them and sending events directly.
 * TModalRunner installs Run as the modal handler; Run shows the form, lets the next queued action
 * work on it, and records the result in shown_. The free functions build on each other: TypeOver
 * and TypeIntoCell use PressKey and TypeText.
 */
#include "platform/ui/ModalRunner.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QTableView>

TModalRunner::TModalRunner() : previous_(SetModalHandler([this](TForm& form) { return Run(form); }))
{
}

TModalRunner::~TModalRunner()
{
    // Puts back the handler found at construction, so nested runners must end in reverse order.
    SetModalHandler(std::move(previous_));
}

TModalRunner& TModalRunner::Then(TAction action)
{
    actions_.push_back(std::move(action));
    return *this;
}

TModalResult TModalRunner::Run(TForm& form)
{
    shown_.push_back({form.metaObject()->className(), form.Caption(), mrNone});
    // An index, not a reference: the action may open another dialog, whose nested Run appends to
    // shown_ and can move its elements.
    const std::size_t index = shown_.size() - 1;
    form.BeginModal();
    // Ends the modal state when an exception leaves Run before EndModal below, as On does for an
    // unexpected form.
    struct EndGuard {
        TForm& form;
        ~EndGuard()
        {
            if (form.InModal())
                form.EndModal();
        }
    } guard{form};
    form.show();
    if (actions_.empty()) {
        form.close();
    } else {
        // Taken off the queue before it runs, so a dialog opened by the action gets the next one
        // and not this one again.
        TAction action = std::move(actions_.front());
        actions_.pop_front();
        action(form);
    }
    shown_[index].Result = form.EndModal();
    return shown_[index].Result;
}

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        // Key code 0: the character travels only in the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

void TypeOver(QWidget* widget, const QString& text)
{
    PressKey(widget, Qt::Key_A, Qt::ControlModifier);
    PressKey(widget, Qt::Key_Backspace);
    TypeText(widget, text);
    // Sent by hand, so the widget reacts to losing the focus without the focus really moving.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &out);
}

std::optional<QString> TypeIntoCell(QTableView* grid, int row, int column, const QString& text)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
    TypeText(grid, text.left(1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            editor = edit;  // editors closed before wait for the event loop, hidden
    if (editor == nullptr)
        return std::nullopt;
    // For "123" the grid got "1", which opened the editor, and the editor gets "23".
    TypeText(editor, text.mid(1));
    const QString taken = editor->text();
    PressKey(editor, Qt::Key_Return);
    // The delegate stores and closes the editor through a queued call.
    QCoreApplication::sendPostedEvents(grid->itemDelegateForIndex(grid->currentIndex()),
                                       QEvent::MetaCall);
    return taken;
}
