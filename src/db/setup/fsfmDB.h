#pragma once
// The dialog "Datenbank": where the database lives (this computer or a
// server), its file as the server and as this computer see it, the Holter
// raw-data folder and the server's network port (the services file's
// "kr_fb" line). It can test the connection.
//
// A host creates it, fills it with SetDBInfo, shows it modally and on OK
// reads it back with GetDBInfo.

#include <string>

#include "platform/ib/IBProtocol.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Form.h"

class QGroupBox;
class QProgressBar;
class TButton;
class TEdit;
class TFilenameEdit;
class TIBDatabaseStart;
class TIBTransaction;
class TLabel;
class TRadioButton;

// Raised inside the connection test.
ORVANO_DECLARE_EXCEPTION(EConfigError, Exception);

class TfmDB : public TForm {
public:
    explicit TfmDB(QWidget* parent = nullptr);
    ~TfmDB() override;

    QGroupBox* GroupBox1;
    TEdit* edLokal;
    QGroupBox* GroupBox2;
    TRadioButton* rbtnLocal;
    TRadioButton* rbtnOther;
    TLabel* Label6;
    TEdit* edServer;
    QGroupBox* gbDBFile;
    TLabel* Label1;
    TFilenameEdit* fnedDBFile;
    TLabel* Label2;
    TFilenameEdit* fnedUNCDBName;
    TEdit* edDBFile1;     // beneath fnedDBFile, never read
    TEdit* edUNCDBName1;  // beneath fnedUNCDBName, never read
    QGroupBox* gbRAW;
    TFilenameEdit* fnedRawFilePath;
    QGroupBox* gbPort;
    TRadioButton* rbtnPortStandard;
    TRadioButton* rbtnPortKestrel;
    TRadioButton* rbtnPortCustom;
    TEdit* edPortCustom;
    TButton* bbtnTestconnect;
    QProgressBar* Animate;  // busy indicator, shown only during a test
    TButton* bbtnOK;
    TButton* bbtnAbbrechen;
    TIBDatabaseStart* ibdbQuillstore;  // the test connection
    TIBTransaction* ibtaQuillstore;

    // Server, "/kr_fb" unless port is the standard one, ":", database file.
    virtual std::string GetDBConnectName(int port);
    virtual void UpdateControls();
    // Reads the form back and writes the services line for the chosen port.
    virtual void GetDBInfo(TProtocol& protocol, std::string& server, std::string& localName,
                           std::string& dbFile, std::string& uncName, std::string& rawPath);
    // Fills the form; the protocol is not used.
    virtual void SetDBInfo(TProtocol protocol, std::string server, std::string localName,
                           std::string dbFile, std::string uncName, std::string rawPath);
    // Offers to move the raw-data folder below the database's folder.
    virtual void CheckRawFilePath();

    int GetFbPortFromCtrl();
    void SetFbPortFromCtrl(int port);

    void FormCreate();
    void FormShow() override;
    // Alt+D and Alt+V open the file dialogs; true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void rbtnLocalOtherClick();
    void edServerChange();
    void rgServerClick();
    void fnedDBFileChange();
    void fnedUNCDBNameChange();
    void fnedDBFileExit();
    void fnedUNCDBNameExit();
    void edUNCDBName1Exit();
    void bbtnTestconnectClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLocation();
    void BuildFiles();
    void BuildRawPath();
    void BuildPort();
    void BuildButtons();
    void BuildDatabase();
    void PreviewKeys();
    bool ServerIsLocalhost() const;
    // File edits as for a database on this computer / on a server.
    void ShowLocalFiles();
    void ShowRemoteFiles();
    // Connects and disconnects the test connection; raises on failure.
    void TestConnection(int port);
    // Error box 17512 followed by the services file's name.
    void ShowPortError();

    TComponent components_{nullptr};  // owns the test connection
    int nServicesPort = 3050;
};
