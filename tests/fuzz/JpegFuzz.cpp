// JPEG pictures (JpegToImage), whole and scaled down by libjpeg.
#include "FuzzSupport.h"
#include "platform/ui/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    for (const QSize scaled : {QSize(), QSize(37, 23)}) {
        try {
            JpegToImage(fuzz::Bytes(data, size), kJpegMaxPixels, scaled);
        } catch (const EJpegError&) {
            // the reader's own error
        }
    }
    return 0;
}
