#pragma once
// An interpretation driver for the Holter tests: its run writes the given
// result files into the working folder, or throws.

#include <map>
#include <string>

#include "analysis/HESInterpretation.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/Files.h"

struct SchreibTreiber : THESInterpretation {
    explicit SchreibTreiber(TComponent* owner) : THESInterpretation(owner) {}
    bool Execute(bool lte, bool sta) override
    {
        ++aufrufe;
        ecgGesehen = FileExists(asECGFile) ? ReadFileBytes(asECGFile) : "";
        lteGesehen = lte && !sta;
        if (werfen)
            throw Exception("Treiber defekt");
        for (const auto& [ext, inhalt] : dateien)
            WriteFileAtomic(AbsWorkingDir() + "/" + asFileName + ext, inhalt);
        return true;
    }
    std::map<std::string, std::string> dateien;
    bool werfen = false;
    int aufrufe = 0;
    std::string ecgGesehen;
    bool lteGesehen = false;
};
