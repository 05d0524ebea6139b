/*
 * Rewrites named parameters as the '?' marks the engine expects and lists their names in order of
 * appearance. A repeated name is listed each time: "A = :X OR B = :X" gives two marks and the
 * names X, X.
 */
#include "platform/ib/IBParamParser.h"

#include <cctype>

#include "platform/ib/IBError.h"
#include "platform/ib/IBSqlLexer.h"

namespace {

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

}  // namespace

ParsedSql ParseNamedParams(std::string_view sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        // An unchanged position means that no literal or comment starts here; otherwise the whole
        // stretch is copied, so a colon inside it is no parameter.
        const std::size_t skipped = SkipSqlLiteral(sql, i);
        if (skipped == std::string_view::npos)
            throw EIBClientError(
                "Nicht abgeschlossene Zeichenkette oder nicht abgeschlossener Kommentar im SQL-Text.");
        if (skipped != i) {
            out.sql.append(sql.substr(i, skipped - i));
            i = skipped;
            continue;
        }
        // A colon without a name start after it, as in ":1", is copied as it stands.
        if (sql[i] == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            out.names.emplace_back(sql.substr(i + 1, end - i - 1));
            out.sql += '?';
            i = end;
            continue;
        }
        out.sql += sql[i++];
    }
    return out;
}
