/*
 * Sets the buffer capacity that TFileStream takes at construction.
 */
#include "platform/rtl/Stream.h"

std::size_t FileBufferSize()
{
    return 256 * 1024;
}
