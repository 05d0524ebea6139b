#pragma once
// Message boxes through a replaceable handler.
//
// MessageBox(text, caption, flags) returns the code of the pressed button
// (IDOK, IDCANCEL, IDYES, IDNO, ...). The default handler shows a message
// dialog (MessageDialog.h); a test installs its own handler (or a
// TMessageBoxRecorder) that records the box and answers it without a user.

#include <functional>
#include <string>
#include <vector>

// Button sets
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0x00F0;
// Default button
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_DEFMASK = 0x0F00;
// Modality
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;

// Button codes returned by MessageBox
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class TMsgIcon { None, Error, Question, Warning, Information };

// One box as the caller asked for it.
struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    unsigned Flags = MB_OK;
    // More than the text, in a part the user opens ("Details"); none where empty.
    std::string Details;

    unsigned ButtonSet() const { return Flags & MB_TYPEMASK; }
    TMsgIcon Icon() const;
    // Button codes in display order, e.g. {IDYES, IDNO, IDCANCEL}.
    std::vector<int> Buttons() const;
    // Code of the default button (MB_DEFBUTTONn, first button if out of range).
    int DefaultButton() const;
    // The answer that changes nothing: Cancel, else No, else Ignore/OK.
    int SafeButton() const;
    bool TaskModal() const { return (Flags & MB_TASKMODAL) != 0; }
};

using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;

// Shows a box through the current handler; returns the pressed button's code.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK,
               const std::string& details = {});

// Installs a handler (empty: the default) and returns the one it replaces.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// The default handler: a TMessageDialog when a QApplication exists; without
// one, the box is written to stderr and answered with SafeButton().
int DefaultMessageBoxHandler(const TMessageBoxRequest& request);

// Runs an action of a control; an error is shown in an error box ("Fehler")
// instead of leaving the Qt event handler.
void RunShowingErrors(const std::function<void()>& action);

// Installs a handler for its lifetime and restores the previous one.
class TMessageBoxHandlerScope {
public:
    explicit TMessageBoxHandlerScope(TMessageBoxHandler handler);
    ~TMessageBoxHandlerScope();
    TMessageBoxHandlerScope(const TMessageBoxHandlerScope&) = delete;
    TMessageBoxHandlerScope& operator=(const TMessageBoxHandlerScope&) = delete;

private:
    TMessageBoxHandler previous_;
};
