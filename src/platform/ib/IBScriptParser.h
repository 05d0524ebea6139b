#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry of a script as the parser splits it.
struct ScriptStatement {
    enum class Kind {
        Sql,         // a statement for the server
        Commit,      // COMMIT [WORK]
        Rollback,    // ROLLBACK [WORK]
        AutoDDLOn,   // SET AUTODDL ON
        AutoDDLOff,  // SET AUTODDL OFF
        Ignored,     // SET TERM, SET SQL DIALECT 3, SET NAMES: handled by the parser
        ParseError,  // text that cannot be split; error holds why
    };
    Kind kind = Kind::Sql;
    std::string text;   // without the terminator
    int line = 0;       // 1-based line of the statement's first character
    std::string error;  // for ParseError
};

// Splits a script at its terminator (`terminator` at the start, ";" unless
// given, changed by "SET TERM new old"). Literals, quoted identifiers and comments never end a
// statement. A non-blank remainder without terminator is a last statement.
// An unterminated literal or comment ends the script with a ParseError.
std::vector<ScriptStatement> ParseScript(std::string_view script, std::string terminator = ";");
