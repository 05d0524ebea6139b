/*
 * Runs dialogs that end with a modal result. ShowModal hands the form to the installed handler or
 * to an event loop, with BeginModal and EndModal around the run. Buttons, keys and the window's
 * close box all lead to SetModalResult, where CheckModalClose lets CloseQuery agree or refuse
 * before the form closes.
 */
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include <mutex>

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

namespace {

std::mutex handlerMutex;
TModalHandler currentHandler;

TModalResult RunWithEventLoop(TForm& form)
{
    // A plain QCoreApplication is refused too, since widgets need a QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        throw Exception("Ein Dialog kann ohne Anwendung nicht angezeigt werden.");
    const TDialogLoopGuard keepRunning;
    // Must come before exec: it clears the old result, and a result set in FormShow closes the
    // form only once inModal_ is true.
    form.BeginModal();
    form.exec();
    return form.EndModal();
}

}  // namespace

TForm::TForm(QWidget* parent) : QDialog(parent) {}

void TForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    CheckModalClose();
}

void TForm::CheckModalClose()
{
    // Outside a modal run the result is just stored. After closing, closed_ keeps CloseQuery from
    // being asked a second time.
    if (modalResult_ == mrNone || !inModal_ || closed_)
        return;
    // A refusal clears the result, so the form stays open and a later result starts afresh.
    if (!CloseQuery()) {
        modalResult_ = mrNone;
        return;
    }
    closed_ = true;
    done(modalResult_);
}

TModalResult TForm::ShowModal()
{
    return ::ShowModal(*this);
}

std::string TForm::Caption() const
{
    return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void TForm::CenterOnScreen()
{
    // On a free area of 1920 x 1040 at 0,0 the centre is 959,519; a 400 x 300 form has its own at
    // 199,149 and moves to 760,370.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TButton* TForm::FindButton(bool cancel) const
{
    for (TButton* button : findChildren<TButton*>()) {
        const bool marked = cancel ? button->Cancel() : button->Default();
        // isVisibleTo ignores whether the form itself is on screen, so buttons are also found when
        // a handler never shows it.
        if (marked && button->isVisibleTo(this) && button->isEnabled())
            return button;
    }
    return nullptr;
}

TButton* TForm::CancelButton() const
{
    return FindButton(true);
}

TButton* TForm::DefaultButton() const
{
    return FindButton(false);
}

void TForm::BeginModal()
{
    modalResult_ = mrNone;
    closed_ = false;
    inModal_ = true;
}

TModalResult TForm::EndModal()
{
    inModal_ = false;
    // Covers a handler that showed the form without closing it.
    if (isVisible())
        hide();
    return modalResult_;
}

void TForm::accept()
{
    SetModalResult(mrOk);
}

void TForm::reject()
{
    SetModalResult(mrCancel);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm::closeEvent(QCloseEvent* event)
{
    // Closing the window in a modal run counts as mrCancel; if closed_ is still false afterwards,
    // CloseQuery refused and the event is ignored. Outside a modal run CloseQuery is asked
    // directly.
    if (inModal_ && !closed_) {
        SetModalResult(mrCancel);
        if (!closed_) {
            event->ignore();
            return;
        }
    } else if (!inModal_ && !CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // The key is used up even without a cancel button, so QDialog's own Escape handling, which
    // would call reject, does not run.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (TButton* cancel = CancelButton())
            cancel->click();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (TButton* button = DefaultButton())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TModalHandler SetModalHandler(TModalHandler handler)
{
    std::lock_guard lock(handlerMutex);
    std::swap(currentHandler, handler);
    return handler;
}

TModalResult ShowModal(TForm& form)
{
    TModalHandler handler;
    {
        // Only the copy is made under the lock. The handler runs after its release, so it can open
        // another form or install a handler without deadlocking.
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    return handler ? handler(form) : RunWithEventLoop(form);
}
