/*
 * Writes and recognises the small record that stands for a raw file in a blob. The reader gives
 * one of three answers: no reference, a damaged one, or a name that may be empty. A name it
 * returns is unchecked, which is why IsBareFileName exists for callers that join it to a folder.
 */
#include "db/record/rawfile/RawFileRef.h"

#include <cstring>

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace {
constexpr char kTag[] = "ZuzOVRawFile|";
constexpr std::size_t kTagLen = 13;
constexpr std::size_t kHeadLen = 15;
}  // namespace

void WriteRawFileRef(TStream& stream, const std::string& fileName)
{
    const std::string bytes = Cp1252FromUtf8Exact(fileName);
    const char head[kHeadLen] = {'Z', 'u', 'z', 'O', 'V', 'R',  'a', 'w',
                                 'F', 'i', 'l', 'e', '|', '\0', '\0'};
    stream.WriteBuffer(head, kHeadLen);
    // The count includes the first closing zero but not the second: a five-byte name gives 6, and
    // the record takes 15 + 4 + 6 + 1 = 26 bytes.
    stream.WriteInt32(int32_t(bytes.size() + 1));
    stream.WriteBuffer(bytes.data(), bytes.size());
    stream.WriteByte(0);
    stream.WriteByte(0);
}

std::optional<RawFileRef> ReadRawFileRef(TStream& stream)
{
    char head[kHeadLen] = {};
    stream.SetPosition(0);
    const std::size_t got = stream.Read(head, kHeadLen);
    if (got < kHeadLen || std::memcmp(head, kTag, kTagLen) != 0 || head[kTagLen] != 0) {
        // Rewound so that the caller can read the blob as ordinary content.
        stream.SetPosition(0);
        return std::nullopt;
    }
    RawFileRef ref;
    if (stream.Remaining() < 4) {
        ref.damaged = true;
        return ref;
    }
    const int32_t n = stream.ReadInt32();
    if (n > stream.Remaining()) {
        ref.damaged = true;
        return ref;
    }
    // A zero or negative length leaves the name empty without marking damage.
    if (n > 0) {
        std::string bytes = stream.ReadBytes(n);
        const std::size_t zero = bytes.find('\0');
        if (zero != std::string::npos)
            bytes.resize(zero);
        ref.name = Utf8FromCp1252(bytes);
    }
    return ref;
}

bool IsBareFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}
