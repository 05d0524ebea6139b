#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/ui/Application.h"

namespace {

std::mutex handlerMutex;
TMessageBoxHandler currentHandler;

QMessageBox::Icon ToQtIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQtButton(int code)
{
    switch (code) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// German button captions, as the program's users expect them.
QString ButtonText(int code)
{
    switch (code) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Abbrechen");
    case IDABORT: return QStringLiteral("&Abbrechen");
    case IDRETRY: return QStringLiteral("&Wiederholen");
    case IDIGNORE: return QStringLiteral("&Ignorieren");
    case IDYES: return QStringLiteral("&Ja");
    case IDNO: return QStringLiteral("&Nein");
    }
    return {};
}

int ShowQMessageBox(const TMessageBoxRequest& request)
{
    QMessageBox box(ToQtIcon(request.Icon()), QString::fromStdString(request.Caption),
                    QString::fromStdString(request.Text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const int defaultCode = request.DefaultButton();
    for (int code : request.Buttons()) {
        QPushButton* button = box.addButton(ToQtButton(code));
        button->setText(ButtonText(code));
        if (code == defaultCode)
            box.setDefaultButton(button);
    }
    const std::vector<int> buttons = request.Buttons();
    const bool canEscape =
        std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end() || buttons.size() == 1;
    if (canEscape)
        box.setEscapeButton(box.button(ToQtButton(request.SafeButton())));
    box.setWindowModality(request.Flags & (MB_TASKMODAL | MB_SYSTEMMODAL) ? Qt::ApplicationModal
                                                                          : Qt::WindowModal);
    const TDialogLoopGuard keepRunning;
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return request.SafeButton();  // closed without a button
    }
}

}  // namespace

TMsgIcon TMessageBoxRequest::Icon() const
{
    switch (Flags & MB_ICONMASK) {
    case MB_ICONERROR: return TMsgIcon::Error;
    case MB_ICONQUESTION: return TMsgIcon::Question;
    case MB_ICONWARNING: return TMsgIcon::Warning;
    case MB_ICONINFORMATION: return TMsgIcon::Information;
    }
    return TMsgIcon::None;
}

std::vector<int> TMessageBoxRequest::Buttons() const
{
    switch (ButtonSet()) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

int TMessageBoxRequest::DefaultButton() const
{
    const std::vector<int> buttons = Buttons();
    const std::size_t index = (Flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int TMessageBoxRequest::SafeButton() const
{
    const std::vector<int> buttons = Buttons();
    for (int code : {IDCANCEL, IDNO, IDIGNORE})
        if (std::find(buttons.begin(), buttons.end(), code) != buttons.end())
            return code;
    return buttons.front();
}

int DefaultMessageBoxHandler(const TMessageBoxRequest& request)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s: %s\n", request.Caption.c_str(), request.Text.c_str());
        return request.SafeButton();
    }
    return ShowQMessageBox(request);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    std::swap(currentHandler, handler);
    return handler;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    TMessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    const TMessageBoxRequest request{text, caption, flags};
    return handler ? handler(request) : DefaultMessageBoxHandler(request);
}

TMessageBoxHandlerScope::TMessageBoxHandlerScope(TMessageBoxHandler handler)
    : previous_(SetMessageBoxHandler(std::move(handler)))
{
}

TMessageBoxHandlerScope::~TMessageBoxHandlerScope()
{
    SetMessageBoxHandler(std::move(previous_));
}

void RunShowingErrors(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Fehler", MB_OK | MB_ICONERROR);
    }
}
