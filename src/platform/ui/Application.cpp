/*
 * Sets up the Qt application, runs and pumps its event loop, and turns exceptions from event
 * handlers into error boxes. The application object comes either from TApplicationHost or from
 * EnsureQApplication; both reset the numeric locale after Qt has set it. The global TApplication
 * holds no state of its own and forwards to Qt and the message box function, so it can be called
 * before a QApplication exists.
 */
#include "platform/ui/Application.h"

#include <QApplication>

#include <clocale>
#include <thread>

#include "platform/rtl/Exception.h"
#include "platform/ui/MessageBox.h"

namespace {

TApplication applicationInstance;

// QApplication takes the system locale on Linux; numbers in our texts and
// files must not follow it, so the C library's numeric locale is reset.
void KeepNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv) : QApplication(argc, argv) { KeepNumericLocale(); }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Qt delivers events through notify, so a std::exception from a handler is caught here
        // before it can unwind through the event loop. The event then counts as not handled; other
        // exception types pass on.
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Application->ShowException(error);
        }
        return false;
    }
};

}  // namespace

TApplication* const Application = &applicationInstance;

TApplicationHost::TApplicationHost(int& argc, char** argv)
{
    // Qt allows a single application object, so a second host raises before constructing one.
    if (QCoreApplication::instance() != nullptr)
        throw Exception("Die Anwendung läuft bereits");
    app_ = std::make_unique<TQtApplication>(argc, argv);
}

TApplicationHost::~TApplicationHost() = default;

int TApplication::Run()
{
    if (QCoreApplication::instance() == nullptr)
        throw Exception("Keine Anwendung zum Ausführen");
    return QCoreApplication::exec();
}

void TApplication::ProcessMessages()
{
    ::ProcessMessages();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    return ::MessageBox(text, caption, flags);
}

std::string TApplication::Title() const
{
    return QCoreApplication::applicationName().toStdString();
}

void TApplication::SetTitle(const std::string& title)
{
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::ShowException(const std::exception& error)
{
    ::MessageBox(error.what(), Title(), MB_OK | MB_ICONERROR);
}

TDialogLoopGuard::TDialogLoopGuard()
    : quitOnLastWindowClosed_(QGuiApplication::quitOnLastWindowClosed())
{
    // The previous setting is saved first and restored by the destructor, so nested guards must
    // end in reverse order, as scoped objects do.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

TDialogLoopGuard::~TDialogLoopGuard()
{
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

void ProcessMessages()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

void YieldToMessageLoop()
{
    ProcessMessages();
    std::this_thread::yield();
}

bool EnsureQApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv, so these must live as long as it does;
        // hence all are static.
        static int argc = 1;
        static char name[] = "orvano";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        KeepNumericLocale();
    }
    // An existing QCoreApplication without widget support is left in place, and the result is then
    // false.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
