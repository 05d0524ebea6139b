// JPEG pictures (JpegToImage).
#include "FuzzSupport.h"
#include "platform/ui/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    try {
        JpegToImage(fuzz::Bytes(data, size));
    } catch (const EJpegError&) {
        // the reader's own error
    }
    return 0;
}
