#pragma once
// The installation's version report: a header naming the program, then
// the version line of every component, on screen, into the report file
// beside the program or on the printer.

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/VersionMembers.h"
#include "platform/rtl/Component.h"

class TStringList;
class TVEvive;

// 0 on screen, 1 into the report file, 2 on the printer.
using TExVersionInfoTyp = int;
constexpr TExVersionInfoTyp eviScreen = 0, eviFile = 1, eviPrinter = 2;

using TDatenSammelnEvent = std::function<void(TObject* Sender, TStringList* slInfo)>;

class TEVI : public TComponent, public TVersionMembers {
public:
    explicit TEVI(TComponent* owner);
    // For a program whose file is elsewhere than the running one.
    TEVI(TComponent* owner, const std::string& programFilePath);
    ~TEVI() override;

    std::string asModuleVersion;
    std::string asModuleVersionDate;
    TDatenSammelnEvent OnDatenSammeln;

    void Header();
    // Own version line at level, the printer component's at level + 1.
    void EVI(TStringList* list, int level) const;
    void DatenSammeln();
    void Info(TExVersionInfoTyp kind);
    void VersionInfoFile();
    void VersionInfoScreen();
    void VersionInfoPrinter();

    const TStringList& Lines() const { return *lines_; }
    TVEvive* Printer() const { return printer_; }
    const std::string& ProgramDir() const { return programDir_; }
    const std::string& ProgramFileName() const { return programFileName_; }
    const std::string& ReportFilePath() const { return reportFilePath_; }

private:
    std::unique_ptr<TStringList> lines_;
    TVEvive* printer_ = nullptr;  // owned through the component tree
    std::string programDir_, programFileName_, reportFilePath_;
};

// The report file of a program: its path with the extension ".EVI" in
// place of its own, or appended when it has none.
std::string EVIReportFilePath(const std::string& programFilePath);
