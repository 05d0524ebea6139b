// ZIP archives of blob files (blobzip::UnzipFirstMember).
#include "FuzzSupport.h"
#include "db/record/blob/BlobZip.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    blobzip::LooksLikeArchive(data, size);
    const std::string archive = fuzz::TempFile("blob.zip", fuzz::Bytes(data, size));
    try {
        blobzip::UnzipFirstMember(archive, fuzz::TempFile("blob.out", ""));
    } catch (const Exception&) {
        // the reader's own error
    }
    return 0;
}
