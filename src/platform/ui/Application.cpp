#include "platform/ui/Application.h"

#include <QApplication>

#include <thread>

#include "platform/ui/MessageBox.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)) {
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

int TApplication::Run() { return QApplication::exec(); }

void TApplication::ProcessMessages() { ::ProcessMessages(); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return ::MessageBox(text, caption, flags);
}

std::string TApplication::Title() const { return QApplication::applicationName().toStdString(); }

void TApplication::SetTitle(const std::string& title) {
  QApplication::setApplicationName(QString::fromStdString(title));
}

void ProcessMessages() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void YieldToMessageLoop() {
  ProcessMessages();
  std::this_thread::yield();
}

bool EnsureQApplication() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "orvano";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
