#pragma once
// The short texts of the event stream forms: int32 n = length + 1, limited to
// 1 .. 256, then n CP1252 bytes of which the last is a zero byte.

#include <string>

class TStream;

// A character without a CP1252 code raises EConvertError naming it, before
// anything is written.
void WriteEreignisText(TStream& stream, const std::string& utf8);
// Raises as WriteEreignisText would; writes nothing.
void CheckEreignisText(const std::string& utf8);
// Takes a stored length as 1 .. 256 and the text up to its first zero byte.
std::string ReadEreignisText(TStream& stream);
