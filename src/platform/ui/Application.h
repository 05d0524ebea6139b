#pragma once
// Program bootstrap and the message pump.
//
//   int main(int argc, char** argv) {
//     TApplicationHost host(argc, argv);   // the program's QApplication
//     ...
//     return Application->Run();
//   }

#include <exception>
#include <memory>
#include <string>

class QApplication;

// Owns the program's QApplication for its lifetime (one per program). An
// exception that leaves an event handler is shown by ShowException (the
// default exception display) instead of ending the program.
class TApplicationHost {
public:
    TApplicationHost(int& argc, char** argv);
    ~TApplicationHost();
    TApplicationHost(const TApplicationHost&) = delete;
    TApplicationHost& operator=(const TApplicationHost&) = delete;

private:
    std::unique_ptr<QApplication> app_;
};

// The application as the program's code calls it; always available, also
// without a QApplication (then the pump does nothing).
class TApplication {
public:
    // Runs the event loop until the last window closes; returns its exit code.
    int Run();
    void ProcessMessages();
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    std::string Title() const;
    void SetTitle(const std::string& title);
    // The default exception display: an error box with the message, captioned
    // with the application's title.
    void ShowException(const std::exception& error);
};

extern TApplication* const Application;

// Held while one of our dialogs or message boxes runs its event loop: its
// closing does not quit the application as the last window's would. A host
// without a main window has only these windows, and a quit would end its
// event loop and return every later dialog at once, unanswered.
class TDialogLoopGuard {
public:
    TDialogLoopGuard();
    ~TDialogLoopGuard();
    TDialogLoopGuard(const TDialogLoopGuard&) = delete;
    TDialogLoopGuard& operator=(const TDialogLoopGuard&) = delete;

private:
    bool quitOnLastWindowClosed_;
};

// Runs pending events once; a no-op without an application.
void ProcessMessages();
// Runs pending events and gives up the rest of the time slice; long
// database steps call this between their steps.
void YieldToMessageLoop();
// Creates a QApplication for tools and tests when none exists yet (it lives
// until the program ends); returns true when one exists afterwards.
bool EnsureQApplication();
