/*
 * Runs TIBSQL statements against a temporary Firebird database holding one wide table, and checks
 * how values change between a bound parameter, the stored column and the field read back. Each
 * test gets a fresh fixture, so it starts with an empty table T. Statements come from the
 * fixture's helper, which ties them to the one database and keeps its transaction active. An
 * insert and the select that follows therefore share a transaction, and reads see rows that were
 * not committed. The later tests cover statement handling instead: repeated names, changed text,
 * error contents and procedure calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/db/TempDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/Stream.h"

namespace {

// One column for each storage type, so a single parameter can be bound to several types at once.
// Only ID is not null; all other columns can take a cleared parameter.
const char* const kSchema =
    "create table T (ID integer not null primary key, S smallint, I integer, B bigint,"
    " N numeric(15,2), F float, D double precision, DT date, TM time, TS timestamp,"
    " VC varchar(50), CH char(5), BO boolean, BL blob sub_type 0, TX blob sub_type 1);";

// Members are destroyed in reverse order, so owner frees the statements before tdb takes the
// database away. Keep that order when adding members.
class IBSQLTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb{kSchema};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    // Builds a statement that owner frees, and starts the transaction only if none is active.
    // Several calls in one test thus share a transaction, and the first call after a commit opens
    // a new one. A test that needs no active transaction has to build its statement by hand.
    TIBSQL* Sql(const std::string& text)
    {
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(&tdb.Database());
        q->SQL().SetText(text);
        if (!tdb.Transaction().InTransaction())
            tdb.Transaction().StartTransaction();
        return q;
    }
};

// The length is also the seed, so calling it again with the same n gives the same bytes. The blob
// test relies on this to rebuild the expected content instead of keeping it. Zero gives an empty
// string.
std::string RandomBytes(std::size_t n)
{
    std::mt19937 gen(static_cast<unsigned>(n));
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

// What a statement tells a column keeps of a bound value is what a read of
// the column gives back, for each type and the values that change on the way.
TEST_F(IBSQLTest, KeptParamValueIsWhatTheColumnGivesBack)
{
    // Noon plus three microseconds. Firebird stores times in steps of 0.1 ms, so the extra part is
    // lost in the column and the kept value must have lost it too.
    const TDateTime fine = EncodeDate(2026, 2, 28) + 0.5 + 3.0 / 86400.0 / 1e6;
    const struct {
        const char* column;
        Variant value;
    } cases[] = {
        {"F", Variant(82.1)},   {"F", Variant(int32_t(7))},  {"D", Variant(82.1)},
        {"I", Variant(65.6)},   {"I", Variant(-65.5)},       {"I", Variant(true)},
        {"S", Variant(2.5)},    {"B", Variant(int32_t(-4))}, {"N", Variant(1.235)},
        {"N", Variant(-7.125)}, {"N", Variant(int32_t(3))},  {"TS", Variant(fine)},
        {"DT", Variant(fine)},  {"TM", Variant(fine)},       {"VC", Variant("Müller ")},
        {"CH", Variant("ab")},  {"BO", Variant(true)},       {"I", Variant("")},
        {"VC", Variant("")},    {"F", Variant::Null()},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + VarToStr(c.value));
        // A column name cannot be a parameter, so it is put into the text, and each case prepares
        // its own statement. The rising ID gives each case a row of its own to read back.
        TIBSQL* ins = Sql(std::string("insert into T (ID, ") + c.column + ") values (:ID, :V)");
        ins->ParamByName("ID")->SetAsInteger(++id);
        ins->ParamByName("V")->SetValue(c.value);
        ins->ExecQuery();
        int hint = -1;
        const Variant kept = ins->KeptParamValue("V", hint);
        TIBSQL* sel =
            Sql(std::string("select ") + c.column + " from T where ID = " + std::to_string(id));
        sel->ExecQuery();
        const Variant read = sel->Fields(0)->AsVariant();
        EXPECT_EQ(read.IsNull(), kept.IsNull());
        if (read.IsDate()) {
            // Compared exactly, with no tolerance: a kept value that still carried the three
            // microseconds would pass a rounded comparison.
            EXPECT_EQ(read.AsDateTime().Val(), kept.AsDateTime().Val());
        } else if (!read.IsNull()) {
            // Comparing as text lets the two variants differ in type, say an integer 7 against a
            // floating 7, as long as they read the same.
            EXPECT_EQ(VarToStr(read), VarToStr(kept));
        }
    }
}

TEST_F(IBSQLTest, EveryTypeRoundTripsAndNullStaysNull)
{
    // The quarter second is a whole number of 0.1 ms steps, so the timestamp column can hold this
    // value without loss.
    const TDateTime when = EncodeDate(2026, 2, 28) + EncodeTime(13, 45, 30, 250);
    TIBSQL* ins =
        Sql("insert into T (ID, S, I, B, N, F, D, DT, TM, TS, VC, CH, BO, TX)"
            " values (:ID, :S, :I, :B, :N, :F, :D, :DT, :TM, :TS, :VC, :CH, :BO, :TX)");
    ins->ParamByName("ID")->SetAsInteger(1);
    ins->ParamByName("S")->SetAsInteger(-32768);
    ins->ParamByName("I")->SetAsInteger(2147483647);
    // This is 2^53 + 1, the first whole number a double cannot hold. It comes back intact only if
    // the value does not pass through a double in either direction.
    ins->ParamByName("B")->SetAsInt64(9007199254740993LL);
    ins->ParamByName("N")->SetAsDouble(12345.67);
    ins->ParamByName("F")->SetAsDouble(1.5);
    // Far below the smallest float, so it would turn into zero if D were handled in single
    // precision.
    ins->ParamByName("D")->SetAsDouble(-2.25e-300);
    // The same moment goes into three columns: DT should keep the day, TM the time of day and TS
    // both.
    ins->ParamByName("DT")->SetAsDateTime(when);
    ins->ParamByName("TM")->SetAsDateTime(when);
    ins->ParamByName("TS")->SetAsDateTime(when);
    ins->ParamByName("VC")->SetAsString("Müller ÄÖÜß €");
    ins->ParamByName("CH")->SetAsString("ab");
    ins->ParamByName("BO")->SetAsBoolean(true);
    ins->ParamByName("TX")->SetAsString("Befund: o.B.");
    ins->ExecQuery();
    EXPECT_EQ(ins->RowsAffected(), 1);

    // The second run reuses the prepared statement with everything but ID cleared, giving a row of
    // nulls. BL is not in the insert and is null in both rows.
    ins->ParamByName("ID")->SetAsInteger(2);
    for (const char* p : {"S", "I", "B", "N", "F", "D", "DT", "TM", "TS", "VC", "CH", "BO", "TX"})
        ins->ParamByName(p)->Clear();
    ins->ExecQuery();

    TIBSQL* sel = Sql("select * from T order by ID");
    sel->ExecQuery();
    ASSERT_FALSE(sel->Eof());
    EXPECT_EQ(sel->FieldByName("S")->AsInteger(), -32768);
    EXPECT_EQ(sel->FieldByName("I")->AsInteger(), 2147483647);
    EXPECT_EQ(sel->FieldByName("B")->AsInt64(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(sel->FieldByName("N")->AsDouble(), 12345.67);
    EXPECT_DOUBLE_EQ(sel->FieldByName("F")->AsDouble(), 1.5);
    EXPECT_DOUBLE_EQ(sel->FieldByName("D")->AsDouble(), -2.25e-300);
    EXPECT_DOUBLE_EQ(sel->FieldByName("DT")->AsDateTime(), EncodeDate(2026, 2, 28));
    // The tolerance of 1e-9 day is 0.0864 ms, less than one 0.1 ms step of the server. It absorbs
    // the rounding of the subtraction but not a time that is off by a step.
    EXPECT_NEAR(sel->FieldByName("TM")->AsDateTime(), when - EncodeDate(2026, 2, 28), 1e-9);
    EXPECT_NEAR(sel->FieldByName("TS")->AsDateTime(), when, 1e-9);
    // Asked for in lower case although the column is VC: field names are matched without regard to
    // case.
    EXPECT_EQ(sel->FieldByName("vc")->AsString(), "Müller ÄÖÜß €");
    // The server pads char(5) with blanks to "ab   "; the field gives the text without them.
    EXPECT_EQ(sel->FieldByName("CH")->AsString(), "ab");
    EXPECT_TRUE(sel->FieldByName("BO")->AsBoolean());
    EXPECT_EQ(sel->FieldByName("TX")->AsString(), "Befund: o.B.");
    EXPECT_TRUE(sel->FieldByName("BL")->IsNull());

    sel->Next();
    ASSERT_FALSE(sel->Eof());
    // Starts at 1 because column 0 is ID, the one column that is not null in this row.
    for (int i = 1; i < sel->FieldCount(); ++i) {
        EXPECT_TRUE(sel->Fields(i)->IsNull()) << sel->Fields(i)->Name();
        EXPECT_TRUE(sel->Fields(i)->AsVariant().IsNull()) << sel->Fields(i)->Name();
        // A null reads as empty text, so AsString alone cannot tell it from a stored empty string;
        // IsNull has to be asked.
        EXPECT_EQ(sel->Fields(i)->AsString(), "");
    }
    sel->Next();
    EXPECT_TRUE(sel->Eof());
}

// Flag columns of the schema are SMALLINT: true is stored as 1, as other
// programs reading the same database expect.
TEST_F(IBSQLTest, BooleanIntoNumberColumnsIsOneOrZero)
{
    // One parameter feeds four number columns of different types, so the boolean has to be
    // converted for each place it is used.
    TIBSQL* ins = Sql("insert into T (ID, S, I, B, N) values (:ID, :V, :V, :V, :V)");
    for (bool flag : {true, false}) {
        ins->ParamByName("ID")->SetAsInteger(flag ? 1 : 2);
        ins->ParamByName("V")->SetAsBoolean(flag);
        ins->ExecQuery();
    }
    // Ordering by ID puts the row written with true (ID 1) before the one written with false (ID
    // 2).
    TIBSQL* sel = Sql("select S, I, B, N from T order by ID");
    sel->ExecQuery();
    for (int i = 0; i < sel->FieldCount(); ++i)
        EXPECT_EQ(sel->Fields(i)->AsInteger(), 1) << sel->Fields(i)->Name();
    sel->Next();
    for (int i = 0; i < sel->FieldCount(); ++i)
        EXPECT_EQ(sel->Fields(i)->AsInteger(), 0) << sel->Fields(i)->Name();
}

TEST_F(IBSQLTest, EmptyTextStaysEmptyAndDiffersFromNull)
{
    TIBSQL* ins = Sql("insert into T (ID, VC, CH, TX) values (1, :V, :V, :V)");
    ins->ParamByName("V")->SetAsString("");
    ins->ExecQuery();
    TIBSQL* sel = Sql("select VC, CH, TX from T");
    sel->ExecQuery();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(sel->Fields(i)->IsNull()) << sel->Fields(i)->Name();
        // This holds for CH as well, where the stored value is five blanks.
        EXPECT_EQ(sel->Fields(i)->AsVariant().AsString(), "") << sel->Fields(i)->Name();
    }
}

TEST_F(IBSQLTest, EmptyTextIntoNumberDateOrFlagColumnsIsNull)
{
    // The same empty string goes to eight columns in one execution, and the result depends on the
    // column: null in the seven that cannot hold text, empty text in VC. The conversion therefore
    // belongs to each place in the statement, not to the parameter.
    TIBSQL* ins =
        Sql("insert into T (ID, S, I, D, DT, TM, TS, BO, VC) values (1, :V, :V, :V, :V,"
            " :V, :V, :V, :V)");
    ins->ParamByName("V")->SetAsString("");
    ins->ExecQuery();
    TIBSQL* sel = Sql("select S, I, D, DT, TM, TS, BO, VC from T");
    sel->ExecQuery();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(sel->Fields(i)->IsNull()) << sel->Fields(i)->Name();
    EXPECT_FALSE(sel->FieldByName("VC")->IsNull());
}

TEST_F(IBSQLTest, TextTooLongForColumnIsAnErrorNotTruncated)
{
    TIBSQL* ins = Sql("insert into T (ID, VC) values (1, :VC)");
    // One character more than varchar(50) takes, the smallest length that must fail.
    ins->ParamByName("VC")->SetAsString(std::string(51, 'x'));
    EXPECT_THROW(ins->ExecQuery(), EIBInterBaseError);
}

TEST_F(IBSQLTest, BlobsOfAnySizeRoundTripThroughStreams)
{
    // Must stay ascending: the size is also the ID, the select orders by ID, and row n is compared
    // with sizes[n]. The two large sizes exceed the 64 KB a single blob segment can hold, so they
    // need more than one segment.
    const std::size_t sizes[] = {0, 1, 600 * 1024, 20 * 1024 * 1024};
    TIBSQL* ins = Sql("insert into T (ID, BL) values (:ID, :BL)");
    for (std::size_t n : sizes) {
        TMemoryStream in(RandomBytes(n));
        in.SetPosition(in.Size());  // the whole stream counts, wherever it stands
        ins->ParamByName("ID")->SetAsInteger(static_cast<int>(n));
        ins->ParamByName("BL")->LoadFromStream(in);
        ins->ExecQuery();
    }
    TIBSQL* sel = Sql("select ID, BL from T order by ID");
    std::size_t row = 0;
    for (sel->ExecQuery(); !sel->Eof(); sel->Next(), ++row) {
        const std::size_t n = sizes[row];
        TIBXSQLVAR* bl = sel->FieldByName("BL");
        // The row of size 0 matters here: an empty stream is stored as an empty blob, not as null.
        EXPECT_FALSE(bl->IsNull()) << n;
        EXPECT_EQ(bl->BlobSize(), static_cast<int64_t>(n));
        TMemoryStream out;
        bl->SaveToStream(out);
        // A plain truth check keeps a mismatch from printing both contents, which can be 20 MB
        // each.
        EXPECT_TRUE(out.Bytes() == RandomBytes(n)) << n;
    }
    // Without this count the test would also pass if the select gave no rows, since the loop body
    // would never run.
    EXPECT_EQ(row, std::size(sizes));
}

TEST_F(IBSQLTest, NamedParametersRepeatInAnyCase)
{
    // Val, VAL and vAl are one parameter, so Count() is 2 and not 4, and setting it once fills I,
    // B and VC with 42.
    TIBSQL* ins = Sql("insert into T (ID, I, B, VC) values (:id, :Val, :VAL, :vAl)");
    ins->ParamByName("ID")->SetAsInteger(7);
    ins->ParamByName("val")->SetAsInteger(42);
    EXPECT_EQ(ins->Params().Count(), 2);
    ins->ExecQuery();

    // The text "42" is compared with an integer, a bigint and a varchar column. The count is 1
    // only if it is converted properly for all three.
    TIBSQL* sel = Sql("select count(*) from T where I = :X and B = :x and VC = :X");
    sel->ParamByName("x")->SetAsString("42");
    sel->ExecQuery();
    EXPECT_EQ(sel->Fields(0)->AsInteger(), 1);
    EXPECT_THROW(sel->ParamByName("missing"), EIBClientError);
}

TEST_F(IBSQLTest, ChangedTextIsPreparedAgain)
{
    TIBSQL* q = Sql("select 1 from rdb$database");
    q->ExecQuery();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 1);
    // The first statement is still prepared and its cursor open here. The new text must replace
    // it, which shows in the column count going from 1 to 2.
    q->SQL().SetText("select 2, 3 from rdb$database");
    q->ExecQuery();
    EXPECT_EQ(q->FieldCount(), 2);
    EXPECT_EQ(q->Fields(0)->AsInteger(), 2);
}

TEST_F(IBSQLTest, ErrorsCarryMessageAndCodes)
{
    TIBSQL* q = Sql("select * from NO_SUCH_TABLE");
    try {
        q->ExecQuery();
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.SQLCode(), -204);
        EXPECT_EQ(e.IBErrorCode(), isc_dsql_error);
        // The user's words by the code; the client's own apart.
        EXPECT_EQ(e.Message(), "Die Datenbank hat einen Fehler gemeldet (Fehlercode " +
                                   std::to_string(isc_dsql_error) + ").");
        EXPECT_NE(e.ClientText().find("NO_SUCH_TABLE"), std::string::npos) << e.ClientText();
    }
    // A failed prepare leaves nothing behind that would count as prepared.
    EXPECT_FALSE(q->Prepared());

    // Built without the Sql helper, which would start a transaction. After the commit below none
    // is active, and ExecQuery raises a client error instead of starting one itself.
    TIBSQL* notx = NewComponent<TIBSQL>(owner.get());
    notx->SetDatabase(&tdb.Database());
    notx->SQL().SetText("select 1 from rdb$database");
    tdb.Transaction().Commit();
    EXPECT_THROW(notx->ExecQuery(), EIBClientError);
}

// An exception raised by the database's own code keeps its own words.
TEST_F(IBSQLTest, RaisedExceptionSpeaksItsOwnText)
{
    Sql("create exception EXQS 'Anamnese abgelehnt'")->ExecQuery();
    // Firebird puts a new exception into effect at commit. The next Sql call then starts a new
    // transaction for the block that raises it.
    tdb.Transaction().Commit();
    try {
        Sql("execute block as begin exception EXQS; end")->ExecQuery();
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(), "Anamnese abgelehnt");
    }
}

TEST_F(IBSQLTest, ExecuteProcedureGivesOneRow)
{
    // The body contains semicolons, so the script switches the terminator to ^ while the procedure
    // is created.
    tdb.RunScript(
        "set term ^ ;\n"
        "create procedure ADDER (A integer, B integer) returns (S integer, T varchar(10)) as\n"
        "begin\n  S = :A + :B;\n  T = 'ok';\nend^\nset term ; ^\n");
    TIBSQL* q = Sql("execute procedure ADDER(:A, :B)");
    q->ParamByName("A")->SetAsInteger(2);
    q->ParamByName("B")->SetAsInteger(40);
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("S")->AsInteger(), 42);
    EXPECT_EQ(q->FieldByName("T")->AsString(), "ok");
    // The outputs of the call behave like a result of exactly one row: readable at once, at the
    // end after one step.
    q->Next();
    EXPECT_TRUE(q->Eof());
}

}  // namespace
