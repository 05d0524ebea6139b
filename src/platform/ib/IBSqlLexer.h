#pragma once

#include <cstddef>
#include <string_view>

// Skips over SQL text that must be copied unchanged: string literals, quoted
// identifiers and comments. Returns the position after the construct that
// starts at pos, or pos itself when none starts there. Returns npos when the
// construct is not closed before the end of the text.
std::size_t SkipSqlLiteral(std::string_view sql, std::size_t pos);
