#pragma once
// Shared by the fuzz harnesses: every harness defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
// and feeds the bytes to one reader of outside data. Linked with libFuzzer it
// is a fuzzer; linked with FuzzReplay.cpp it replays a corpus as a test.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The input as text.
inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Where an input holding several files or blobs is cut.
inline constexpr std::string_view kSeparator = "\n=====\n";

// The input cut at the separator into n parts: missing parts are empty, the
// last part takes the rest.
std::vector<std::string_view> Parts(std::string_view bytes, std::size_t n);
// The parts joined again (for the seed writer).
std::string Joined(const std::vector<std::string>& parts);

// Once per process: message boxes are answered at once with their default
// button, and Qt runs offscreen with an application object for the readers
// that need one.
void QuietEnvironment();

// A file of the process's own temporary folder holding the bytes; removed
// with the folder when the process ends. Same name for the same tag.
std::string TempFile(std::string_view tag, std::string_view bytes);

}  // namespace fuzz
