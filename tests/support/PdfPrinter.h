#pragma once
// The printer component printing into a PDF file, as the settings name it.

#include <string>

#include "controls/VEviveer.h"
#include "platform/sys/Registry.h"

// Names `file` as the printer component's PDF file; whether the settings
// took it.
inline bool PrintIntoPdf(const std::string& file)
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kVEviveKey, true))
        return false;
    reg.WriteString(kVEvivePdfFile, file);
    return true;
}
