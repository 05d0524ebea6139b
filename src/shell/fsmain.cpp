/*
 * Sets up the service program's main window: it creates the non-visual components, checks for a
 * running instance, then handles the report switches of the command line. The order is fixed,
 * since FormCreate writes the version into EVI, which CreateComponents must have made. When a
 * report is requested, EVI calls back into EVIDatenSammeln to collect the lines of the other
 * components. A second instance still runs through FormCreate to its end and closes later, from
 * the event loop.
 */
#include "shell/fsmain.h"

#include <QApplication>
#include <QTimer>

#include "analysis/SignalFilter.h"
#include "facade/zuzov.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Files.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "db/datamodule/DBAccountSettings.h"
#include "shell/ProgramVersion.h"
#include "shell/fsabout.h"

namespace {

constexpr int kRetryCloseMs = 100;

// Switches of the version report; compared byte by byte.
struct TEVISwitch {
    const char* text;
    TExVersionInfoTyp kind;
};
constexpr TEVISwitch kSwitches[] = {
    {"/EVIS", eviScreen}, {"/EVIF", eviFile}, {"/EVIP", eviPrinter}};

}  // namespace

void ShowApplicationException(const std::string& message)
{
    MessageBox(message, Application->Title(), MB_OK | MB_ICONERROR);
}

TfmMain::TfmMain(std::vector<std::string> args, QWidget* parent)
    : TfmMain(std::move(args), ProgramFilePath(), parent)
{
}

TfmMain::TfmMain(std::vector<std::string> args, const std::string& programFilePath, QWidget* parent)
    : TForm(parent), args_(std::move(args)), programFilePath_(programFilePath)
{
    setObjectName("fmMain");
    SetCaption(Application->Title());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(560, 450);
    CenterOnScreen();

    btnInfo = new TButton("&Info...", this);
    btnInfo->setObjectName("btnInfo");
    btnInfo->move(460, 410);
    btnInfo->OnClick = [this] { btnInfoClick(); };

    CreateComponents();
    FormCreate();
}

TfmMain::~TfmMain() = default;

// The components as the form stores them; the facade's connection settings
// come from the settings store when it has been loaded.
void TfmMain::CreateComponents()
{
    ZuzOV = new TZuzOV(&components_);
    ZuzOV->SetName("ZuzOV");
    EVI = new TEVI(&components_, programFilePath_);
    EVI->SetName("EVI");
    sfDummyZuzOV = new TSignalFilter(&components_);
    sfDummyZuzOV->SetName("sfDummyZuzOV");

    // The stored properties are assigned between BeginLoading and Loaded, so ZuzOV can take them
    // as one set; Loaded must stay after the last assignment.
    ZuzOV->BeginLoading();
    ZuzOV->asUserName = PasswordSetting("asUserName", "EKG");
    ZuzOV->asPassWord = PasswordSetting("asPassWord", "QOmarh!");
    ZuzOV->asTxtSprache = "D";
    ZuzOV->SetnMaxMemoryStreamSize(524288);
    ZuzOV->SetnCompLevel(3);
    ZuzOV->SetbNetzwerkFaehig(true);
    ZuzOV->bAskAltDB = true;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    ZuzOV->colPatVerw = ZuzOV->colUAusw = ZuzOV->colTrAusw = buttonFace;
    // The handler captures this, which is sound because components_ is a member and does not
    // outlive the form.
    EVI->OnDatenSammeln = [this](TObject* sender, TStringList* list) {
        EVIDatenSammeln(sender, list);
    };
    sfDummyZuzOV->SetftypFiltertyp(FT_NOTCH);
    sfDummyZuzOV->SetnNumKanaele(12);
    sfDummyZuzOV->bAktiv = true;

    ZuzOV->Loaded();
    EVI->Loaded();
    sfDummyZuzOV->Loaded();
}

void TfmMain::FormCreate()
{
    // The mutex is named after the file name without its directory: copies at /a/service and
    // /b/service count as the same program.
    const std::string name = ExtractFileName(programFilePath_);
    try {
        mutex_ = std::make_unique<TNamedMutex>(name);
        if (!mutex_->TryLock()) {
            MessageBox(LoadStr(17630), LoadStr(17602), MB_OK | MB_ICONINFORMATION);
            mutex_.reset();
            hide();
            showMainForm_ = false;
            // Posted, not called directly: this runs in the constructor, before main enters
            // Application->Run, and a quit issued before the event loop starts would be lost.
            QMetaObject::invokeMethod(
                this, [this] { ClosePosted(); }, Qt::QueuedConnection);
        }
    } catch (const EMutexError&) {
        // Without the mutex the program runs without the single-instance guard.
        mutex_.reset();
    }

    // The version must reach EVI before the switches below are handled, because those reports are
    // produced at once.
    programVersion_ = ProgramVersionText();
    programDate_ = kProgramDate;
    EVI->asModuleVersion = programVersion_;
    EVI->asModuleVersionDate = programDate_;
    try {
        // Reports follow the order of the arguments, and a repeated switch repeats its report. An
        // exception ends the loop, so later switches are skipped while the window itself still
        // comes up.
        for (const std::string& arg : args_)
            for (const TEVISwitch& sw : kSwitches)
                if (arg == sw.text)
                    EVIInfo(sw.kind);
    } catch (const std::exception& e) {
        ShowApplicationException(e.what());
    }
}

// Also false when creating or locking the mutex failed, although the program then runs on
// normally; ShowMainForm is what tells a second instance apart.
bool TfmMain::OwnsInstanceMutex() const
{
    return mutex_ && mutex_->Held();
}

// A second instance ends once no dialog of its own is open any more.
void TfmMain::ClosePosted()
{
    // While a modal dialog is open, the check repeats after 100 ms, so a message or report can be
    // read before the program ends.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kRetryCloseMs, this, [this] { ClosePosted(); });
        return;
    }
    // The window was never shown, so closing it is not relied on to end the event loop; quit does
    // that.
    close();
    QCoreApplication::quit();
}

void TfmMain::EVIInfo(TExVersionInfoTyp kind)
{
    EVI->Info(kind);
}

// Called by EVI while it builds a report. Both components write into the same list, so the order
// of the calls sets the order of their sections.
void TfmMain::EVIDatenSammeln(TObject*, TStringList* slInfo)
{
    ZuzOV->EVI(slInfo, 1);
    sfDummyZuzOV->EVI(slInfo, 1);
}

void TfmMain::btnInfoClick()
{
    TfmFSInfo info(this);
    info.ShowModal();
}
