#pragma once
// The reference record stored in a blob column instead of a raw file's
// content: "ZuzOVRawFile|", two zero bytes, int32 n, n bytes of name ending
// in a zero byte, one more zero byte.

#include <optional>
#include <string>

class TStream;

// Writes the record for fileName (UTF-8) at the stream's position; a name
// with a character CP1252 cannot hold raises EConvertError, writing nothing.
void WriteRawFileRef(TStream& stream, const std::string& fileName);

struct RawFileRef {
    std::string name;      // UTF-8; empty when the record carries none
    bool damaged = false;  // the length field does not fit the stream
};

// Reads the record from position 0; nullopt when the content is no reference.
std::optional<RawFileRef> ReadRawFileRef(TStream& stream);

// True for a bare file name: no folder, no "..", no drive.
bool IsBareFileName(const std::string& name);
