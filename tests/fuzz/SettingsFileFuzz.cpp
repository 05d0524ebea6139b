// The settings store's files in the .reg text form (TRegFile::Parse): what
// parses is written and parsed again.
#include "FuzzSupport.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    try {
        const TRegFile file =
            TRegFile::Parse(fuzz::Bytes(data, size), "HKEY_CURRENT_USER", "fuzz.reg");
        TRegFile::Parse(file.Serialize("HKEY_CURRENT_USER"), "HKEY_CURRENT_USER", "fuzz.reg");
    } catch (const Exception&) {
        // a damaged file: the reader's own error
    }
    return 0;
}
