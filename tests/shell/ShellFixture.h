#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/SettingsFixture.h"
#include "support/TempDir.h"

// A fresh settings folder, runtime folder (named mutexes) and program folder.
class ShellFixture : public SettingsFixture {
protected:
    ShellFixture()
    {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR"))
            previousRuntime_ = v;
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    }
    ~ShellFixture() override
    {
        if (previousRuntime_)
            setenv("XDG_RUNTIME_DIR", previousRuntime_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // The program file the components take as the running one.
    std::string ProgramPath() const { return program_.File("orvano"); }
    std::string ReportPath() const { return program_.File("orvano.EVI"); }
    const TempDir& ProgramFolder() const { return program_; }
    // Sends the printer's output into a PDF file.
    std::string PrintToPdf() const;

private:
    TempDir runtime_, program_;
    std::optional<std::string> previousRuntime_;
};
