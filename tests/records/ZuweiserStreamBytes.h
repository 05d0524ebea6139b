#pragma once
// Bytes of the referrer stream, built by hand for the tests: texts are
// given as they stand in the stream (Windows-1252).

#include <cstdint>
#include <string>
#include <vector>

namespace zwbytes {

inline std::string Int32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
}

inline std::string Byte(int v)
{
    return std::string(1, char(v));
}

inline std::string Str(const std::string& cp1252)
{
    return Int32(int32_t(cp1252.size())) + cp1252;
}

// One referrer record: version 1, key, flag and the 16 texts (missing ones empty).
inline std::string Satz(const std::string& key, std::vector<std::string> texte = {},
                        bool aktiv = false)
{
    texte.resize(16);
    std::string s = Int32(1) + Str(key) + Byte(aktiv ? 1 : 0);
    for (const std::string& t : texte)
        s += Str(t);
    return s;
}

// A list of these records; count -1 gives their number.
inline std::string Liste(const std::vector<std::string>& saetze, int32_t count = -1,
                         const std::string& sortField = "", bool desc = false,
                         bool nurAktive = false)
{
    std::string s = Int32(1) + Int32(count < 0 ? int32_t(saetze.size()) : count);
    for (const std::string& satz : saetze)
        s += satz;
    return s + Str(sortField) + Byte(desc ? 1 : 0) + Byte(nurAktive ? 1 : 0);
}

}  // namespace zwbytes
