#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TGUID {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const TGUID&) const = default;
};

// Random GUID (version 4, RFC 4122 variant).
TGUID CreateGUID();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
std::string GUIDToString(const TGUID& guid);
// Accepts the form above, braces optional; false when malformed.
bool TryStringToGUID(std::string_view text, TGUID& guid);
std::string NewGuidString();
