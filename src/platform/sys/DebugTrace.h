#pragma once

#include <string_view>

// Trace lines go to standard error when $ORVANO_DEBUG_TRACE is set to a
// value other than "0", or when the setting HKEY_CURRENT_USER
// \Software\Orvano\Debug "Trace" is true.
bool DebugTraceEnabled();
// Re-reads the environment and setting on the next call.
void ResetDebugTrace();
void OutputDebugString(std::string_view text);
void DebugTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
