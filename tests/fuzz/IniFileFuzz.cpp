// INI files (TIniFile): every section and value of the file is read, and one
// value written.
#include "FuzzSupport.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    try {
        TIniFile ini(fuzz::TempFile("fuzz.ini", fuzz::Bytes(data, size)));
        TStringList sections;
        ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            TStringList values;
            ini.ReadSectionValues(sections[i], values);
            ini.ReadInteger(sections[i], "Wert", 0);
            ini.ReadFloat(sections[i], "Wert", 0);
        }
        ini.WriteString("Fuzz", "Wert", "1");
    } catch (const Exception&) {
        // the reader's own error
    }
    return 0;
}
