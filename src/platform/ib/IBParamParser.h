#pragma once

#include <string>
#include <string_view>
#include <vector>

// SQL text with its named parameters (":NAME") replaced by positional "?".
struct ParsedSql {
    std::string sql;
    // The name of each "?" in order; a name may occur more than once.
    std::vector<std::string> names;
};

// Names start with a letter or "_" and hold letters, digits, "_" and "$".
// Text in literals, quoted identifiers and comments is left alone.
// EIBClientError for an unterminated literal or comment.
ParsedSql ParseNamedParams(std::string_view sql);
