/*
 * Reads the file name out of a raw-file reference record and tells whether a name is free of path
 * parts.
 */
#include "RawFileReference.h"

#include <cstdint>

namespace orvano::udf {

namespace {
constexpr std::string_view kTag{"ZuzOVRawFile|\0\0", 15};
constexpr std::size_t kLengthOffset = 15;
constexpr std::size_t kNameOffset = 19;
}  // namespace

std::optional<std::string> ParseRawFileReference(std::string_view bytes)
{
    // At least 20 bytes are present after this check, so the subtraction from the size further
    // down cannot wrap around.
    if (bytes.size() < kNameOffset + 1 || bytes.substr(0, kTag.size()) != kTag)
        return std::nullopt;
    std::uint32_t n = 0;
    // Takes the highest byte first, whatever the byte order of the machine: the bytes 05 01 00 00
    // give 0x105, which is 261.
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(bytes[kLengthOffset + i]);
    // n counts the name and its terminating zero byte; the name must fit.
    if (n < 1 || n > bytes.size() - kNameOffset || kNameOffset + n > kMaxRawFileReferenceSize)
        return std::nullopt;
    std::string_view name = bytes.substr(kNameOffset, n);
    if (name.back() != '\0')
        return std::nullopt;
    name.remove_suffix(1);
    return std::string(name);
}

bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 3 keeps the zero byte in the set; without it the view would end before that byte.
    return name.find_first_of(std::string_view{"/\\\0", 3}) == std::string_view::npos;
}

}  // namespace orvano::udf
