/*
 * Finds the end of quoted texts and comments by looking ahead from one position, without keeping
 * state between calls.
 */
#include "platform/ib/IBSqlLexer.h"

namespace {

// A quoted string or identifier; a doubled quote stays inside.
std::size_t SkipQuoted(std::string_view sql, std::size_t pos, char quote)
{
    std::size_t i = pos + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // In 'it''s' the two inner quotes are stepped over together, so only the last one
            // closes.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t SkipSqlLiteral(std::string_view sql, std::size_t pos)
{
    const char c = sql[pos];
    if (c == '\'' || c == '"')
        return SkipQuoted(sql, pos, c);
    if (c == '-' && pos + 1 < sql.size() && sql[pos + 1] == '-') {
        const std::size_t end = sql.find('\n', pos);
        // The end of the text also closes a line comment.
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '/' && pos + 1 < sql.size() && sql[pos + 1] == '*') {
        const std::size_t end = sql.find("*/", pos + 2);
        return end == std::string_view::npos ? end : end + 2;
    }
    return pos;
}
