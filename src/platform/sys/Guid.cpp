/*
 * Makes random GUIDs and turns them into text and back, with the bytes held in the order they are
 * printed, so that neither direction swaps any.
 */
#include "platform/sys/Guid.h"

#include <random>

#include "platform/rtl/Strings.h"

TGUID CreateGUID()
{
    // One generator per thread, so that calls need no lock.
    thread_local std::mt19937_64 gen{std::random_device{}()};
    TGUID g;
    for (int i = 0; i < 16; i += 8) {
        uint64_t r = gen();
        for (int k = 0; k < 8; ++k)
            g.bytes[i + k] = uint8_t(r >> (8 * k));
    }
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become binary
    // 10, the variant: 0xFF turns into 0x4F and 0xBF.
    g.bytes[6] = uint8_t((g.bytes[6] & 0x0F) | 0x40);
    g.bytes[8] = uint8_t((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

std::string GUIDToString(const TGUID& g)
{
    std::string s = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += '-';
        s += Format("%02X", g.bytes[i]);
    }
    return s + "}";
}

bool TryStringToGUID(std::string_view text, TGUID& guid)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return false;
    TGUID g;
    int b = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i++] != '-')
                return false;
            continue;
        }
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[i++];
            // Setting bit 0x20 folds upper to lower case, so 'F' and 'f' both give 15.
            int d = c >= '0' && c <= '9'                     ? c - '0'
                    : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                             : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        g.bytes[b++] = uint8_t(v);
    }
    // guid is set only once the whole text has passed; a malformed one leaves it as it was.
    guid = g;
    return true;
}

std::string NewGuidString()
{
    return GUIDToString(CreateGUID());
}
