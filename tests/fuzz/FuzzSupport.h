#pragma once
// Shared by the fuzz harnesses: every harness defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
// and feeds the bytes to one reader of outside data. Linked with libFuzzer it
// is a fuzzer; linked with FuzzReplay.cpp it replays a corpus as a test.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The input as text.
inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process: message boxes are answered at once with their default
// button, and Qt runs offscreen with an application object for the readers
// that need one.
void QuietEnvironment();

// A file of the process's own temporary folder holding the bytes; removed
// with the folder when the process ends. Same name for the same tag.
std::string TempFile(std::string_view tag, std::string_view bytes);

}  // namespace fuzz
