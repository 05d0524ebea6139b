/*
 * Checks the two text parsers, which need no database. One replaces named parameters by question
 * marks and returns the names; the other splits a script into statements with their kind and
 * starting line. Both have to recognise literals and comments, since colons and terminators inside
 * them mean nothing.
 */
#include <gtest/gtest.h>

#include "platform/ib/IBError.h"
#include "platform/ib/IBParamParser.h"
#include "platform/ib/IBScriptParser.h"

namespace {

TEST(IBParamParser, ReplacesNamesOutsideLiteralsAndComments)
{
    // There is one name for each question mark, in order and as written, so X and x both appear. A
    // doubled quote does not end a literal, quoted identifiers are skipped like literals, and a
    // colon before a digit starts no parameter.
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } cases[] = {
        {"select * from t where a = :A and b = :b_2",
         "select * from t where a = ? and b = ?",
         {"A", "b_2"}},
        {"update t set x = :X where y = :x", "update t set x = ? where y = ?", {"X", "x"}},
        {"select ':NO' from t where a = :Yes", "select ':NO' from t where a = ?", {"Yes"}},
        {"select 'it''s :NO' from \"T:X\" where a=:A",
         "select 'it''s :NO' from \"T:X\" where a=?",
         {"A"}},
        {"select 1 -- :NO\nfrom t /* :NO */ where a=:A",
         "select 1 -- :NO\nfrom t /* :NO */ where a=?",
         {"A"}},
        {"select a from t where b = :1", "select a from t where b = :1", {}},
    };
    for (const Case& c : cases) {
        const ParsedSql p = ParseNamedParams(c.sql);
        EXPECT_EQ(p.sql, c.expected) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

TEST(IBParamParser, RejectsUnterminatedLiteral)
{
    EXPECT_THROW(ParseNamedParams("select 'abc from t"), EIBClientError);
    EXPECT_THROW(ParseNamedParams("select 1 /* open"), EIBClientError);
}

using Kind = ScriptStatement::Kind;

TEST(IBScriptParser, SplitsAtTerminatorWithLineNumbers)
{
    const auto st = ParseScript(
        "create table a (x int);\n\n"
        "/* comment; not a statement */\n"
        "insert into a values (';');\n"
        "SET TERM ^ ;\n"
        "create procedure p as\nbegin\n  exit;\nend^\n"
        "set term ; ^\n"
        "commit work;\n"
        "select 1 from rdb$database");
    // Terminator changes are kept as ignored entries, and the last statement counts without a
    // terminator. A line number is that of the statement's own first word: the insert is on 4,
    // after the comment on 3.
    ASSERT_EQ(st.size(), 7u);
    EXPECT_EQ(st[0].text, "create table a (x int)");
    EXPECT_EQ(st[0].line, 1);
    EXPECT_EQ(st[1].text, "insert into a values (';')");
    EXPECT_EQ(st[1].line, 4);
    EXPECT_EQ(st[2].kind, Kind::Ignored);
    EXPECT_EQ(st[3].text, "create procedure p as\nbegin\n  exit;\nend");
    EXPECT_EQ(st[3].line, 6);
    EXPECT_EQ(st[4].kind, Kind::Ignored);
    EXPECT_EQ(st[5].kind, Kind::Commit);
    EXPECT_EQ(st[6].text, "select 1 from rdb$database");
    EXPECT_EQ(st[6].line, 12);
}

TEST(IBScriptParser, ReportsBrokenTextAsParseError)
{
    const auto open = ParseScript("select 1 from a;\nselect 'x from b;\nselect 2 from c;");
    // The open quote swallows the rest of the text, third statement included. Unlike the parameter
    // parser, this one reports the error as an entry and does not throw, so the statement before
    // it stays usable.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].kind, Kind::ParseError);
    EXPECT_EQ(open[1].line, 2);

    // The new terminator is missing, so the statement cannot be carried out.
    const auto term = ParseScript("set term;\nselect 1 from a;");
    EXPECT_EQ(term[0].kind, Kind::ParseError);

    const auto ddl = ParseScript("set autoddl off; set sql dialect 1;");
    EXPECT_EQ(ddl[0].kind, Kind::AutoDDLOff);
    EXPECT_EQ(ddl[1].kind, Kind::ParseError);
}

}  // namespace
