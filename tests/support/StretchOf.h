#pragma once
// A content's stretch from a file's start, as saves name it.

#include <string_view>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/SaveTrailer.h"

inline TFileStretch StretchOf(std::string_view content)
{
    return {0, content.size(), ContentHash(content)};
}
