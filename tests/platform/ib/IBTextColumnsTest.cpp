#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "platform/ib/IBError.h"
#include "platform/ib/IBTextColumns.h"
#include "support/db/TempDatabase.h"

// A table's text columns with the characters each holds (a UTF-8 column in
// characters, not bytes); other columns are left out. They are read once
// while the connection lasts: a column widened meanwhile shows once the
// connection was closed.
TEST(IBTextColumns, TextColumnsReadOncePerConnection)
{
    testdb::TempDatabase tdb(
        "create table T (ID integer not null, VC varchar(50), CH char(5),"
        " OCT varchar(8) character set octets, TX blob sub_type 1, D date);");
    TIBDatabase& db = tdb.Database();
    const std::map<std::string, int> vorher{{"CH", 5}, {"OCT", 8}, {"VC", 50}};
    EXPECT_EQ(TextColumnLengths(db, "t"), vorher);

    tdb.RunScript("alter table T alter VC type varchar(80);");
    EXPECT_EQ(TextColumnLengths(db, "T"), vorher);
    db.Close();
    db.Open();
    EXPECT_EQ(TextColumnLengths(db, "T").at("VC"), 80);
}

// Two databases open at once, one table name: each connection has its own.
TEST(IBTextColumns, EachConnectionReadsItsOwnDatabase)
{
    testdb::TempDatabase schmal("create table T (VC varchar(50));");
    testdb::TempDatabase breit("create table T (VC varchar(80));");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TextColumnLengths(schmal.Database(), "T").at("VC"), 50);
        EXPECT_EQ(TextColumnLengths(breit.Database(), "T").at("VC"), 80);
    }
}

TEST(IBTextColumns, UnknownTableOrNameThatIsNoIdentifierRaises)
{
    testdb::TempDatabase tdb("create table T (VC varchar(10));");
    EXPECT_THROW(TextColumnLengths(tdb.Database(), "FEHLT"), EIBInterBaseError);
    EXPECT_THROW(TextColumnLengths(tdb.Database(), "T where 1 = 0"), EIBClientError);
    EXPECT_EQ(TextColumnLengths(tdb.Database(), "T").at("VC"), 10);  // nothing kept of the failures
    tdb.Database().Close();
    EXPECT_THROW(TextColumnLengths(tdb.Database(), "T"), EIBClientError);
}

// Columns holding numbers: whole ones without a scale, others with a
// fraction, each with the range its storage holds; text, date and blob
// columns are none.
TEST(IBTextColumns, NumberColumnsByKindAndRange)
{
    testdb::TempDatabase tdb(
        "create table T (S smallint, I integer, B bigint, N numeric(9, 2), DC decimal(18, 4),"
        " F float, DP double precision, VC varchar(10), D date, TX blob sub_type 1);");
    const double flt = std::numeric_limits<float>::max();
    const double dbl = std::numeric_limits<double>::max();
    const std::map<std::string, TNumberColumn> erwartet{
        {"S", {true, -32768, 32767}},
        {"I", {true, -2147483648.0, 2147483647}},
        {"B", {true, -9223372036854775808.0, 9223372036854775807.0}},
        {"N", {false, -21474836.48, 21474836.47}},
        {"DC", {false, -922337203685477.5808, 922337203685477.5807}},
        {"F", {false, -flt, flt}},
        {"DP", {false, -dbl, dbl}}};
    const std::map<std::string, TNumberColumn> gelesen = NumberColumns(tdb.Database(), "T");
    ASSERT_EQ(gelesen.size(), erwartet.size());
    for (const auto& [name, spalte] : erwartet) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gelesen.at(name).Whole, spalte.Whole);
        EXPECT_DOUBLE_EQ(gelesen.at(name).Min, spalte.Min);
        EXPECT_DOUBLE_EQ(gelesen.at(name).Max, spalte.Max);
    }
    EXPECT_EQ(TextColumnLengths(tdb.Database(), "T"), (std::map<std::string, int>{{"VC", 10}}));
}
