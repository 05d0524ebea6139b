// Linked into the unbuffered twin of the file-access benchmark: file
// streams read and write every call at the file, zip archives through the
// C library's own small buffers, as before they had a buffer of their own.

#include "platform/rtl/Stream.h"

std::size_t FileBufferSize()
{
    return 0;
}
