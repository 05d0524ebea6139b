#pragma once
// The service program's main window: one instance per program file, the
// version report on request of the command line, the information box.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "shell/EVIKomp.h"

class TNamedMutex;
class TSignalFilter;
class TStringList;
class TZuzOV;

class TfmMain : public TForm {
    Q_OBJECT

public:
    // args: the command-line arguments after the program's own name.
    explicit TfmMain(std::vector<std::string> args, QWidget* parent = nullptr);
    TfmMain(std::vector<std::string> args, const std::string& programFilePath,
            QWidget* parent = nullptr);
    ~TfmMain() override;

    void FormCreate();
    virtual void EVIInfo(TExVersionInfoTyp kind);
    void EVIDatenSammeln(TObject* Sender, TStringList* slInfo);
    void btnInfoClick();

    // False for a second instance: it shows no window and ends by itself.
    bool ShowMainForm() const { return showMainForm_; }
    bool OwnsInstanceMutex() const;
    const std::string& ProgramVersion() const { return programVersion_; }
    const std::string& ProgramDate() const { return programDate_; }

    TZuzOV* ZuzOV;
    TEVI* EVI;
    TSignalFilter* sfDummyZuzOV;
    TButton* btnInfo;

private:
    void CreateComponents();
    void ClosePosted();

    std::vector<std::string> args_;
    std::string programFilePath_;
    TComponent components_{nullptr};  // owns the non-visual components
    std::unique_ptr<TNamedMutex> mutex_;
    bool showMainForm_ = true;
    std::string programVersion_, programDate_;
};

// Shows an error as the application does for errors no one else handled.
void ShowApplicationException(const std::string& message);
