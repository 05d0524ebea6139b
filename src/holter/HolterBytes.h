#pragma once
// Fields of the Holter records at their offsets in a byte block (the host
// is little-endian, as the stream code asserts).

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class V>
void Put(uint8_t* p, std::size_t ofs, V v)
{
    std::memcpy(p + ofs, &v, sizeof v);
}

template <class V>
V Get(const uint8_t* p, std::size_t ofs)
{
    V v;
    std::memcpy(&v, p + ofs, sizeof v);
    return v;
}

// "MRVN" read as a little-endian int32: the magic of the Holter headers
// and sections.
inline constexpr int32_t kMRVN = 'M' | ('R' << 8) | ('V' << 16) | ('N' << 24);
