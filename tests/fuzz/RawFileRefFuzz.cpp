// The raw-file reference record of a blob column (ReadRawFileRef).
#include "FuzzSupport.h"
#include "db/record/rawfile/RawFileRef.h"
#include "platform/rtl/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    TMemoryStream in(fuzz::Bytes(data, size));
    if (const auto ref = ReadRawFileRef(in))
        IsBareFileName(ref->name);
    return 0;
}
