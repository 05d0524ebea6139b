#pragma once
// The raw-file reference record that a blob column may hold in place of its
// content, and the checks on the file name it carries.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvano::udf {

// The file name of a raw-file reference record ("ZuzOVRawFile|", two zero
// bytes, int32 little-endian n, n name bytes ending in a zero byte, one zero
// byte). Empty when the bytes are not such a record.
std::optional<std::string> ParseRawFileReference(std::string_view bytes);

// True for a plain file name: not empty, not "." or "..", no path separator,
// no zero byte. Only such a name may be opened inside the raw-data folder.
bool IsBareFileName(std::string_view name);

// Bytes a reader needs at most to parse a reference record.
constexpr std::size_t kMaxRawFileReferenceSize = 19 + 4096 + 1;

}  // namespace orvano::udf
