/*
 * Lets the user enter where the database lies, where the raw ECG data go and which port the server
 * uses, and tries the connection. The caller fills the form with SetDBInfo and collects the values
 * with GetDBInfo, which also writes the port to the services file. Whether the server text is
 * "localhost" decides which file edit can be browsed and whether this computer's path mirrors the
 * server's; UpdateControls applies that after each change of the radio buttons or server name. A
 * non-standard port travels as a service name, so the services file must hold it before a
 * connection is opened.
 */
#include "db/setup/fsfmDB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "db/datamodule/DBAccountSettings.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/setup/ServicesFile.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FilenameEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Lower case is required, because ServerIsLocalhost compares it with lower-cased text.
constexpr const char* kLocalhost = "localhost";
// Must stay a slash followed by kFbServiceName, the service whose port ServicesFile reads and
// writes.
constexpr const char* kServiceSuffix = "/kr_fb";
constexpr int kBrowseButtonWidth = 21;
constexpr int kPortDigits = 9;
constexpr const char* kFileFilter = "Quillstore-Dateien (*.cdb)|*.cdb|Alle Dateien (*.*)|*.*";

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <class T>
T* WithName(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const char* caption)
{
    return WithName(new QGroupBox(QString::fromUtf8(caption), parent), name);
}

TFilenameEdit* FileEdit(QWidget* parent, const char* name, const char* title)
{
    auto* edit = WithName(new TFilenameEdit(parent), name);
    edit->DialogTitle = title;
    edit->Filter = kFileFilter;
    edit->DefaultExt = "cdb";
    return edit;
}

// The text without one double quote at its end and one at its start.
std::string WithoutQuotes(std::string text)
{
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    // The check for empty text is repeated because a text of one lone quote is already empty after
    // the first step.
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    return text;
}

// Text is set only when a quote was removed. The change handlers call this, so setting it
// unconditionally could start them again without end.
void PutBackWithoutQuotes(TFilenameEdit& edit)
{
    const std::string text = WithoutQuotes(edit.Text());
    if (text != edit.Text())
        edit.SetText(text);
}

// Leaves equal text alone, which also spares the edit a reset of its cursor position.
void SetTextIfOther(TEdit& edit, const std::string& text)
{
    if (edit.Text() != text)
        edit.SetText(text);
}

// Shows the busy indicator and the hourglass for its lifetime.
class TBusyScope {
public:
    explicit TBusyScope(QProgressBar& indicator) : indicator_(indicator), cursor_(crHourGlass)
    {
        indicator_.show();
    }
    ~TBusyScope() { indicator_.hide(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    QProgressBar& indicator_;
    TCursorGuard cursor_;
};

}  // namespace

// The order matters: the group boxes must exist before they are laid out, BuildButtons casts
// layout() to the box layout made here, and PreviewKeys reaches only children that exist when it
// runs.
TfmDB::TfmDB(QWidget* parent) : TForm(parent)
{
    setObjectName("fmDB");
    SetCaption("Datenbank");
    auto* layout = new QVBoxLayout(this);
    BuildLocation();
    BuildRawPath();
    BuildPort();
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(gbRAW);
    layout->addWidget(gbPort);
    layout->addStretch();
    BuildButtons();
    BuildDatabase();
    // The designed client area, taller where this platform's fonts need more.
    setFixedSize(QSize(591, 500).expandedTo(minimumSizeHint()));
    PreviewKeys();
    FormCreate();
}

TfmDB::~TfmDB() = default;

void TfmDB::BuildLocation()
{
    GroupBox1 = GroupBox(this, "GroupBox1", "Dieser Computer heißt");
    auto* row = new QHBoxLayout(GroupBox1);
    edLokal = WithName(new TEdit(GroupBox1), "edLokal");
    // Display only: the name comes in through SetDBInfo and goes back unchanged through GetDBInfo.
    edLokal->setEnabled(false);
    edLokal->setReadOnly(true);
    auto* localhost = new TLabel("\"localhost\"", GroupBox1);
    QFont bold = localhost->font();
    bold.setBold(true);
    localhost->setFont(bold);
    row->addWidget(edLokal);
    row->addWidget(new TLabel("und wird vom Datenbank-Management-System als", GroupBox1));
    row->addWidget(localhost);
    row->addWidget(new TLabel("angesprochen.", GroupBox1));
    row->addStretch();

    GroupBox2 =
        GroupBox(this, "GroupBox2", "Auf welchem Computer befindet sich die Datenbank Quillstore?");
    auto* rows = new QVBoxLayout(GroupBox2);
    rbtnLocal =
        WithName(new TRadioButton("Die Datenbank befindet sich auf diesem Computer.", GroupBox2),
                 "rbtnLocal");
    rbtnOther = WithName(
        new TRadioButton("Die Datenbank befindet sich auf einem anderen Computer.", GroupBox2),
        "rbtnOther");
    Label6 = WithName(
        new TLabel(QString::fromUtf8("Der Computer, auf dem sich die Datenbank befindet, heißt: "),
                   GroupBox2),
        "Label6");
    edServer = WithName(new TEdit(GroupBox2), "edServer");
    auto* server = new QHBoxLayout;
    server->addWidget(Label6);
    server->addWidget(edServer);
    rows->addWidget(rbtnLocal);
    rows->addWidget(rbtnOther);
    rows->addLayout(server);
    // Must run before the signals are connected below, since their handlers reach the file edits
    // created here.
    BuildFiles();
    rows->addWidget(gbDBFile);
    for (TRadioButton* button : {rbtnLocal, rbtnOther})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // Switching between the two buttons toggles both; reacting to the checked one alone
            // handles the switch once.
            if (checked)
                rbtnLocalOtherClick();
        });
    connect(edServer, &QLineEdit::textChanged, this, [this] { edServerChange(); });
}

void TfmDB::BuildFiles()
{
    gbDBFile = GroupBox(GroupBox2, "gbDBFile",
                        "Wie lautet der vollständige Pfad- und Dateiname des Datenbankfiles?");
    auto* grid = new QGridLayout(gbDBFile);
    Label1 = WithName(
        new TLabel("aus Sicht des Computers, auf dem sich die Datenbank befindet", gbDBFile),
        "Label1");
    Label2 = WithName(new TLabel("aus Sicht dieses Computers", gbDBFile), "Label2");
    edDBFile1 = WithName(new TEdit(gbDBFile), "edDBFile1");
    edUNCDBName1 = WithName(new TEdit(gbDBFile), "edUNCDBName1");
    fnedDBFile =
        FileEdit(gbDBFile, "fnedDBFile",
                 "Datenbankfile aus Sicht des Computers, auf dem sich die Datenbank befindet");
    fnedUNCDBName = FileEdit(gbDBFile, "fnedUNCDBName", "Datenbankfile aus Sicht dieses Computers");
    grid->addWidget(Label1, 0, 0);
    // The plain edit and the file name edit share a grid cell, here and in the row for this
    // computer's path. The raise() calls below put the file name edits on top.
    grid->addWidget(edDBFile1, 1, 0);
    grid->addWidget(fnedDBFile, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(edUNCDBName1, 3, 0);
    grid->addWidget(fnedUNCDBName, 3, 0);
    fnedDBFile->raise();
    fnedUNCDBName->raise();
    fnedDBFile->OnChange = [this] { fnedDBFileChange(); };
    fnedDBFile->OnExit = [this] { fnedDBFileExit(); };
    fnedUNCDBName->OnChange = [this] { fnedUNCDBNameChange(); };
    fnedUNCDBName->OnExit = [this] { fnedUNCDBNameExit(); };
    // PreviewKeys installs the same filter on this edit again. Qt keeps one entry per filter
    // object, so the focus event is still handled once.
    edUNCDBName1->installEventFilter(this);
}

void TfmDB::BuildRawPath()
{
    gbRAW = GroupBox(this, "gbRAW",
                     "In welchem Verzeichnis werden die Langzeit-EKG-Rohdaten abgelegt?");
    fnedRawFilePath = FileEdit(gbRAW, "fnedRawFilePath", "Verzeichnis der Langzeit-EKG-Rohdaten");
    fnedRawFilePath->SetButtonHint("Alt-V oder Click zum Durchsuchen");
    (new QVBoxLayout(gbRAW))->addWidget(fnedRawFilePath);
}

void TfmDB::BuildPort()
{
    gbPort = GroupBox(this, "gbPort",
                      "Wie lautet der Netzwerk-Port des Firebird-Datenbank-Management-Systems?");
    auto* rows = new QVBoxLayout(gbPort);
    rbtnPortStandard = WithName(new TRadioButton("Firebird- / Interbase-Standard (3050)", gbPort),
                                "rbtnPortStandard");
    // The three port buttons have gbPort as parent, so Qt makes them exclusive among themselves
    // and independent of the location buttons in GroupBox2.
    rbtnPortStandard->setChecked(true);
    rbtnPortKestrel = WithName(new TRadioButton("Kestrel (30500)", gbPort), "rbtnPortKestrel");
    rbtnPortCustom = WithName(new TRadioButton("Benutzerdefiniert:", gbPort), "rbtnPortCustom");
    edPortCustom = WithName(new TEdit(gbPort), "edPortCustom");
    // Nine digits at most, up to 999999999, fit into an int. The port range itself is checked by
    // SetFbPortToServices.
    edPortCustom->setMaxLength(kPortDigits);
    auto* custom = new QHBoxLayout;
    custom->addWidget(rbtnPortCustom);
    custom->addWidget(edPortCustom);
    custom->addStretch();
    rows->addWidget(rbtnPortStandard);
    rows->addWidget(rbtnPortKestrel);
    rows->addLayout(custom);
}

void TfmDB::BuildButtons()
{
    bbtnTestconnect = WithName(new TButton("&Verbindung testen", this), "bbtnTestconnect");
    bbtnTestconnect->OnClick = [this] { bbtnTestconnectClick(); };
    Animate = WithName(new QProgressBar(this), "Animate");
    Animate->setRange(0, 0);  // busy
    Animate->setTextVisible(false);
    Animate->hide();
    bbtnOK = WithName(new TButton("&OK", this), "bbtnOK");
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    bbtnAbbrechen = WithName(new TButton("&Abbrechen", this), "bbtnAbbrechen");
    bbtnAbbrechen->SetModalResult(mrCancel);
    bbtnAbbrechen->SetCancel(true);
    auto* row = new QHBoxLayout;
    row->addWidget(bbtnTestconnect);
    row->addWidget(Animate);
    row->addStretch();
    row->addWidget(bbtnOK);
    row->addWidget(bbtnAbbrechen);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// The connection used by the test button has its own transaction and the account from DBTestUser
// and DBTestPassword. Without a login prompt these parameters have to be complete before Open().
void TfmDB::BuildDatabase()
{
    ibdbQuillstore = NewComponent<TIBDatabaseStart>(&components_);
    ibdbQuillstore->SetName("ibdbQuillstore");
    ibdbQuillstore->SetLoginPrompt(false);
    ibdbQuillstore->Params().SetValue("user_name", DBTestUser());
    ibdbQuillstore->Params().SetValue("password", DBTestPassword());
    ibtaQuillstore = NewComponent<TIBTransaction>(&components_);
    ibtaQuillstore->SetName("ibtaQuillstore");
    ibtaQuillstore->SetDefaultDatabase(ibdbQuillstore);
    ibdbQuillstore->SetDefaultTransaction(ibtaQuillstore);
}

// The form sees key strokes before its controls.
void TfmDB::PreviewKeys()
{
    // Key events go to the focused child first, so the filter sits on the form and on each
    // descendant. Widgets added later would not be covered.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TfmDB::eventFilter(QObject* watched, QEvent* event)
{
    // The focus event is only observed and still passed on below; swallowing it would keep the
    // edit from noticing that it lost the focus.
    if (event->type() == QEvent::FocusOut && watched == edUNCDBName1)
        edUNCDBName1Exit();
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // Alt-V is also the mnemonic of the test button. Accepting the ShortcutOverride makes Qt
        // deliver an ordinary key press instead of triggering that button.
        if (alt && (key->key() == Qt::Key_D || key->key() == Qt::Key_V)) {
            // Taken before any button's shortcut; the press opens the dialog.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                FormKeyDown(key->key(), key->modifiers());
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TfmDB::FormCreate()
{
    // The pattern admits an empty field as well as digits; GetFbPortFromCtrl turns the empty field
    // into the standard port.
    edPortCustom->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edPortCustom));
    // Stands until SetDBInfo reads the real value; the connection test compares against it and
    // puts it back.
    nServicesPort = kFbStandardPort;
}

void TfmDB::FormShow()
{
    if (rbtnOther->isChecked())
        edServer->setFocus();
    else
        fnedDBFile->setFocus();
}

// Alt-D opens the file dialog of the edit that currently shows a browse button: the server's view
// for localhost, otherwise this computer's view. Alt-V opens the one for the raw data. The result
// tells whether the key was used.
bool TfmDB::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::AltModifier))
        return false;
    if (key == Qt::Key_D) {
        (ServerIsLocalhost() ? fnedDBFile : fnedUNCDBName)->DoClick();
        return true;
    }
    if (key == Qt::Key_V) {
        fnedRawFilePath->DoClick();
        return true;
    }
    return false;
}

// The whole text has to match apart from case: "LocalHost" counts, while a name with blanks around
// it or a service suffix does not.
bool TfmDB::ServerIsLocalhost() const
{
    return LowerCase(edServer->Text()) == kLocalhost;
}

void TfmDB::rbtnLocalOtherClick()
{
    UpdateControls();
}
void TfmDB::edServerChange()
{
    UpdateControls();
}
void TfmDB::rgServerClick()
{
    UpdateControls();
}

// On localhost both views name the same file, so the second edit mirrors the first and is locked.
// Browsing then happens in the first; a button width of 0 takes the other button away.
void TfmDB::ShowLocalFiles()
{
    fnedDBFile->SetButtonWidth(kBrowseButtonWidth);
    fnedDBFile->SetButtonHint(LoadStr(17509));
    if (fnedUNCDBName->Text() != fnedDBFile->Text())
        fnedUNCDBName->SetText(fnedDBFile->Text());
    fnedUNCDBName->setEnabled(false);
    fnedUNCDBName->SetButtonWidth(0);
    fnedUNCDBName->SetButtonHint("");
}

// A file dialog here can show only what this computer reaches, so browsing moves to this
// computer's view and the server's path has to be typed.
void TfmDB::ShowRemoteFiles()
{
    fnedDBFile->SetButtonWidth(0);
    fnedDBFile->SetButtonHint("");
    fnedUNCDBName->setEnabled(true);
    fnedUNCDBName->SetButtonWidth(kBrowseButtonWidth);
    fnedUNCDBName->SetButtonHint(LoadStr(17509));
}

// "localhost" typed while the other-computer button is checked is treated like a local database,
// except that the server edit stays open for correction.
void TfmDB::UpdateControls()
{
    if (rbtnLocal->isChecked()) {
        // A change of the text runs edServerChange and so this method once more; the nested call
        // finds the text equal and ends the recursion.
        SetTextIfOther(*edServer, kLocalhost);
        edServer->setEnabled(false);
        ShowLocalFiles();
        return;
    }
    edServer->setEnabled(true);
    if (ServerIsLocalhost())
        ShowLocalFiles();
    else
        ShowRemoteFiles();
    // Before the form is visible the focus is left to FormShow.
    if (isVisible())
        edServer->setFocus();
}

// Quotes, as found around copied paths, go first, so that the mirrored edit receives the stripped
// text.
void TfmDB::fnedDBFileChange()
{
    PutBackWithoutQuotes(*fnedDBFile);
    if (ServerIsLocalhost() && fnedUNCDBName->Text() != fnedDBFile->Text())
        fnedUNCDBName->SetText(fnedDBFile->Text());
}

void TfmDB::fnedUNCDBNameChange()
{
    PutBackWithoutQuotes(*fnedUNCDBName);
}
void TfmDB::fnedDBFileExit()
{
    CheckRawFilePath();
}
void TfmDB::fnedUNCDBNameExit()
{
    CheckRawFilePath();
}
void TfmDB::edUNCDBName1Exit()
{
    CheckRawFilePath();
}

// Offers to move the raw data below the database directory. For "/srv/db/q.cdb" the directory is
// "/srv/db/": raw path "/srv/db/RAW" contains it and passes, whereas "/data/raw" brings the
// question, and Yes sets "/srv/db/RAW". Case is ignored, and an empty raw path is not questioned.
void TfmDB::CheckRawFilePath()
{
    std::string dir = Trim(ExtractFilePath(fnedUNCDBName->Text()));
    // An edit without a directory part gives "/", which is found in any absolute raw path, so no
    // question appears then.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    const std::string raw = Trim(fnedRawFilePath->Text());
    if (raw.empty() || UpperCase(raw).find(UpperCase(dir)) != std::string::npos)
        return;
    if (MessageBox(LoadStr(17511), "Bestätigen", MB_YESNO | MB_ICONQUESTION) == IDYES)
        fnedRawFilePath->SetText(dir + "RAW");
}

// Reading the custom port also normalises its edit: "003051" becomes "3051", and an empty field
// becomes "3050". The range is not checked here.
int TfmDB::GetFbPortFromCtrl()
{
    if (rbtnPortStandard->isChecked())
        return kFbStandardPort;
    if (rbtnPortKestrel->isChecked())
        return kKestrelPort;
    if (!rbtnPortCustom->isChecked())
        return kFbStandardPort;
    const int port = StrToIntDef(Trim(edPortCustom->Text()), kFbStandardPort);
    edPortCustom->SetText(std::to_string(port));
    return port;
}

void TfmDB::SetFbPortFromCtrl(int port)
{
    // Cleared first, so a number from an earlier custom port does not remain beside one of the
    // fixed choices.
    edPortCustom->clear();
    if (port == kFbStandardPort) {
        rbtnPortStandard->setChecked(true);
    } else if (port == kKestrelPort) {
        rbtnPortKestrel->setChecked(true);
    } else {
        rbtnPortCustom->setChecked(true);
        edPortCustom->SetText(std::to_string(port));
    }
}

// Server "srv" and file "/d/q.cdb" give "srv:/d/q.cdb" for port 3050 and "srv/kr_fb:/d/q.cdb" for
// any other. The number itself is not in the name; it is looked up in the services file.
std::string TfmDB::GetDBConnectName(int port)
{
    return edServer->Text() + (port != kFbStandardPort ? kServiceSuffix : "") + ":" +
           fnedDBFile->Text();
}

void TfmDB::SetDBInfo(TProtocol, std::string server, std::string localName, std::string dbFile,
                      std::string uncName, std::string rawPath)
{
    // The reverse of GetDBInfo: "srv/kr_fb" is shown as "srv", and the port comes from the
    // services file instead.
    const auto suffix = server.find(kServiceSuffix);
    if (suffix != std::string::npos)
        server.erase(suffix, std::string(kServiceSuffix).size());
    edServer->SetText(server);
    edLokal->SetText(localName);
    fnedDBFile->SetText(dbFile);
    // Set after the server's path, because on localhost a change of that edit overwrites this one.
    fnedUNCDBName->SetText(uncName);
    fnedRawFilePath->SetText(rawPath);
    (ServerIsLocalhost() ? rbtnLocal : rbtnOther)->setChecked(true);
    // A result of -1 means no usable entry, and the standard port is assumed.
    int port = GetFbPortFromServices();
    if (port < 0)
        port = kFbStandardPort;
    SetFbPortFromCtrl(port);
    nServicesPort = port;
}

// Not a mere getter: it may rewrite the custom port edit and the services file. The results are
// all assigned before the file is written, so a failed write shows an error but still leaves the
// caller with complete values.
void TfmDB::GetDBInfo(TProtocol& protocol, std::string& server, std::string& localName,
                      std::string& dbFile, std::string& uncName, std::string& rawPath)
{
    protocol = TCP;
    localName = edLokal->Text();
    dbFile = fnedDBFile->Text();
    uncName = fnedUNCDBName->Text();
    rawPath = fnedRawFilePath->Text();
    const int port = GetFbPortFromCtrl();
    server = edServer->Text() + (port != kFbStandardPort ? kServiceSuffix : "");
    if (!SetFbPortToServices(port))
        ShowPortError();
}

// SetFbPortToServices reports failure only by its result, so the message and the file name are
// supplied here.
void TfmDB::ShowPortError()
{
    Application->MessageBox(LoadStr(17512) + "\n" + GetServicesFileName(), LoadStr(17505),
                            MB_OK | MB_ICONERROR);
}

// Reports failure by exception; the busy indicator and cursor are reset on that path too.
void TfmDB::TestConnection(int port)
{
    TBusyScope busy(*Animate);
    ibdbQuillstore->Close();
    ibdbQuillstore->SetDatabaseName(GetDBConnectName(port));
    // Checked before connecting, so a wrong path in this computer's view gets its own message. The
    // server opens the file by the other path and would not notice.
    if (!FileExists(fnedUNCDBName->Text()))
        throw EConfigError(LoadStr(17508));
    ibdbQuillstore->Open();
    ibdbQuillstore->Close();
}

// Tries the chosen port without keeping it. With 3050 in effect and 30500 chosen, 30500 is
// written, the connection tried and 3050 written back; with equal ports the services file is not
// touched. If the first write fails, no test takes place.
void TfmDB::bbtnTestconnectClick()
{
    const int port = GetFbPortFromCtrl();
    const bool otherPort = port != nServicesPort;
    if (otherPort && !SetFbPortToServices(port)) {
        ShowPortError();
        return;
    }
    try {
        TestConnection(port);
        MessageBox(LoadStr(17510), LoadStr(17506), MB_OK | MB_TASKMODAL | MB_ICONINFORMATION);
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(17505), MB_OK | MB_TASKMODAL | MB_ICONERROR);
    }
    // Placed after the catch block, so the earlier port returns after a failed test as well as a
    // successful one. The chosen port is stored for good by GetDBInfo.
    if (otherPort && !SetFbPortToServices(nServicesPort))
        ShowPortError();
}
