/*
 * Sends each message box to one process-wide handler, or to the default one that opens a modal
 * dialog, and returns the code of the chosen button. The request decodes its flag word into icon,
 * buttons and default answer, for handlers to use. A mutex guards the handler while it is swapped
 * or copied, but is not held while a box is open.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"

namespace {

std::mutex handlerMutex;
TMessageBoxHandler currentHandler;

int ShowMessageDialog(const TMessageBoxRequest& request)
{
    TMessageDialog box(request, QApplication::activeWindow());
    box.setWindowModality(request.Flags & (MB_TASKMODAL | MB_SYSTEMMODAL) ? Qt::ApplicationModal
                                                                          : Qt::WindowModal);
    const TDialogLoopGuard keepRunning;
    box.exec();
    return box.Answer();
}

}  // namespace

TMsgIcon TMessageBoxRequest::Icon() const
{
    // The icon is a number within its four bits, not a set of flags: warning (0x30) contains the
    // bits of both error (0x10) and question (0x20), so the masked value is compared whole.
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
    // An unknown button set falls through to a lone OK, so the list is never empty and front() in
    // the methods below is valid.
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
    // MB_DEFBUTTON2 (0x0100) gives index 1, which is IDNO in a Yes/No box; MB_DEFBUTTON3 gives 2,
    // past the end there, so IDYES is taken.
    const std::size_t index = (Flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int TMessageBoxRequest::SafeButton() const
{
    const std::vector<int> buttons = Buttons();
    // The order of the codes is the order of preference: Yes/No/Cancel yields IDCANCEL,
    // Abort/Retry/Ignore yields IDIGNORE, and a lone OK matches none and falls to the first
    // button.
    for (int code : {IDCANCEL, IDNO, IDIGNORE})
        if (std::find(buttons.begin(), buttons.end(), code) != buttons.end())
            return code;
    return buttons.front();
}

int DefaultMessageBoxHandler(const TMessageBoxRequest& request)
{
    // Widgets need a QApplication, so a process with only a QCoreApplication also takes the stderr
    // path and does not wait for a user.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s: %s\n", request.Caption.c_str(), request.Text.c_str());
        return request.SafeButton();
    }
    return ShowMessageDialog(request);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    // After the swap the parameter holds the replaced handler, which is what gets returned.
    std::swap(currentHandler, handler);
    return handler;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags,
               const std::string& details)
{
    TMessageBoxHandler handler;
    {
        // The handler runs on a copy after the lock is released: it may wait long for an answer,
        // and a nested MessageBox or SetMessageBoxHandler call would deadlock on this
        // non-recursive mutex.
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    const TMessageBoxRequest request{text, caption, flags, details};
    return handler ? handler(request) : DefaultMessageBoxHandler(request);
}

TMessageBoxHandlerScope::TMessageBoxHandlerScope(TMessageBoxHandler handler)
    : previous_(SetMessageBoxHandler(std::move(handler)))
{
}

TMessageBoxHandlerScope::~TMessageBoxHandlerScope()
{
    // Puts back whatever was installed at construction, so nested scopes must end in reverse
    // order.
    SetMessageBoxHandler(std::move(previous_));
}

void RunShowingErrors(const std::function<void()>& action)
{
    try {
        // Only exceptions derived from std::exception become a box; others still reach the caller.
        action();
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Fehler", MB_OK | MB_ICONERROR);
    }
}
