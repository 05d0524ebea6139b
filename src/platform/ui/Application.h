#pragma once
// Program bootstrap and the message pump.

#include <memory>
#include <string>

class QApplication;

// Owns the program's QApplication. One per program; the global Application
// points to it while it lives.
class TApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Runs the event loop until the last window closes; returns its exit code.
  int Run();
  void ProcessMessages();
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
  std::string Title() const;
  void SetTitle(const std::string& title);

 private:
  std::unique_ptr<QApplication> app_;
};

extern TApplication* Application;

// Runs pending events once; a no-op without an application.
void ProcessMessages();
// Runs pending events and gives up the rest of the time slice; long
// database steps call this between their steps.
void YieldToMessageLoop();
// Creates a QApplication for tools and tests when none exists yet (it lives
// until the program ends); returns true when one exists afterwards.
bool EnsureQApplication();
