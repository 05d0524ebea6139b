/*
 * Splits a script into statements in one pass from front to back. For each one, ParseScript skips
 * leading blanks and comments, searches for the terminator outside literals and lets Classify
 * decide whether the text is a client command or goes to the server. The terminator is state
 * shared by the two: SET TERM changes it for everything that follows. Line numbers are counted
 * along the way, so each piece of text must be counted exactly once.
 */
#include "platform/ib/IBScriptParser.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/ib/IBSqlLexer.h"
#include "platform/rtl/Strings.h"

namespace {

using Kind = ScriptStatement::Kind;

bool IsSpace(char c)
{
    // Bytes of non-ASCII characters can be negative as char, which isspace does not accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int CountLines(std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The words of a statement in upper case (only for the short client commands).
std::vector<std::string> Words(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(UpperCase(w));
    return words;
}

// Classifies a client command; terminator is changed by SET TERM.
ScriptStatement Classify(std::string text, int line, std::string& terminator)
{
    ScriptStatement st{Kind::Sql, std::move(text), line, {}};
    const std::vector<std::string> w = Words(st.text);
    const std::size_t n = w.size();
    if (n >= 2 && w[0] == "SET" && w[1] == "TERM") {
        // In "SET TERM ^ ;" the ";" is still the terminator and already cut off, which leaves
        // three words, the last being the new terminator.
        if (n == 3) {
            // The new terminator as written (it may contain letters).
            std::istringstream in{st.text};
            std::string skip;
            in >> skip >> skip >> terminator;
            st.kind = Kind::Ignored;
        } else {
            st.kind = Kind::ParseError;
            st.error = "SET TERM braucht genau ein neues Endezeichen.";
        }
    } else if ((n == 1 || (n == 2 && w[1] == "WORK")) && (w[0] == "COMMIT" || w[0] == "ROLLBACK")) {
        // Only the plain forms are handled by the client; "COMMIT RETAIN", for example, stays
        // Kind::Sql and goes to the server.
        st.kind = w[0] == "COMMIT" ? Kind::Commit : Kind::Rollback;
    } else if (n == 3 && w[0] == "SET" && w[1] == "AUTODDL" && (w[2] == "ON" || w[2] == "OFF")) {
        st.kind = w[2] == "ON" ? Kind::AutoDDLOn : Kind::AutoDDLOff;
    } else if (n == 4 && w[0] == "SET" && w[1] == "SQL" && w[2] == "DIALECT") {
        st.kind = w[3] == "3" ? Kind::Ignored : Kind::ParseError;
        if (st.kind == Kind::ParseError)
            st.error = "Nur der SQL-Dialekt 3 wird unterstützt.";
    } else if (n == 3 && w[0] == "SET" && w[1] == "NAMES") {
        st.kind = Kind::Ignored;  // the connection's character set is always UTF8
    }
    return st;
}

// Skips blanks and comments; returns npos for an unterminated comment.
std::size_t SkipBlank(std::string_view s, std::size_t pos)
{
    while (pos < s.size()) {
        if (IsSpace(s[pos])) {
            ++pos;
            continue;
        }
        const bool comment = (s[pos] == '-' || s[pos] == '/');
        // Quotes are not skipped here, since a quoted text is already part of a statement.
        const std::size_t next = comment ? SkipSqlLiteral(s, pos) : pos;
        // A single "-" or "/" opens no comment, so the statement starts here.
        if (next == pos)
            return pos;
        if (next == std::string_view::npos)
            return next;
        pos = next;
    }
    return pos;
}

}  // namespace

std::vector<ScriptStatement> ParseScript(std::string_view s, std::string terminator)
{
    std::vector<ScriptStatement> out;
    std::size_t pos = 0;
    int line = 1;
    while (true) {
        const std::size_t start = SkipBlank(s, pos);
        if (start == std::string_view::npos) {
            out.push_back({Kind::ParseError, Trim(s.substr(pos)), line, "Unterminated comment"});
            return out;
        }
        // Counts the skipped lines first, so that line belongs to the statement's first character
        // and not to a comment before it.
        line += CountLines(s.substr(pos, start - pos));
        if (start >= s.size())
            return out;
        std::size_t i = start;
        std::size_t end = std::string_view::npos;
        while (i < s.size()) {
            // Since literals and comments are jumped over as a whole, i only stops outside them,
            // and a terminator inside a string is never seen.
            if (s.compare(i, terminator.size(), terminator) == 0) {
                end = i;
                break;
            }
            const std::size_t skipped = SkipSqlLiteral(s, i);
            if (skipped == std::string_view::npos) {
                out.push_back({Kind::ParseError, std::string(s.substr(start)), line,
                               "Unterminated string, identifier or comment"});
                return out;
            }
            i = skipped == i ? i + 1 : skipped;
        }
        const std::size_t stop = end == std::string_view::npos ? s.size() : end;
        const std::size_t endedBy = terminator.size();  // before SET TERM changes it
        out.push_back(Classify(TrimRight(s.substr(start, stop - start)), line, terminator));
        // The statement's own lines are added after it was stored with its starting line.
        line += CountLines(s.substr(start, stop - start));
        if (end == std::string_view::npos)
            return out;
        pos = stop + endedBy;
    }
}
