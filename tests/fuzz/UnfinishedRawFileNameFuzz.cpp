// Names found in a shared raw-data folder (ParseUnfinishedRawFileName,
// ParseProcessMark). What parses must parse to the same parts once written
// again from them.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "platform/sys/ProcessMark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name = fuzz::Bytes(data, size);
    if (const auto parts = ParseUnfinishedRawFileName(name)) {
        const auto again = ParseUnfinishedRawFileName(
            UnfinishedRawFileName(parts->finalName, parts->owner, parts->database));
        if (!again || again->finalName != parts->finalName || again->owner != parts->owner ||
            again->database != parts->database)
            std::abort();
    }
    if (const auto mark = ParseProcessMark(name))
        if (ParseProcessMark(mark->Text()) != mark)
            std::abort();
    return 0;
}
