// The heart-rate-variability stream (THRVCalculator::Read).
#include "FuzzSupport.h"
#include "analysis/HRVCalculator.h"
#include "platform/rtl/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    THRVCalculator calc(nullptr);
    calc.bSilent = true;
    TMemoryStream in(fuzz::Bytes(data, size));
    // Only a stream that Read accepts is written again; the output is not compared, so just a
    // crash or sanitizer report counts.
    if (calc.Read(&in)) {
        TMemoryStream out;
        calc.Write(&out);
    }
    return 0;
}
