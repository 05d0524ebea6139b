// Rich-text findings (RtfToDocument): whatever reads is written as RTF
// whose groups close where they open, and read again shows the same.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "support/RtfRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    std::string fault;
    try {
        fault = testrtf::RoundTripFault(fuzz::Bytes(data, size));
    } catch (const ERtfError&) {
        // a document nested too deeply
    }
    if (!fault.empty()) {
        std::fwrite(fault.data(), 1, fault.size(), stderr);  // NUL bytes too
        std::abort();
    }
    return 0;
}
