#pragma once
// The short texts of the event stream forms: int32 n = length + 1, limited to
// 1 .. 256, then n CP1252 bytes of which the last is a zero byte.

#include <string>

class TStream;

void WriteEreignisText(TStream& stream, const std::string& utf8);
// Takes a stored length as 1 .. 256 and the text up to its first zero byte.
std::string ReadEreignisText(TStream& stream);
