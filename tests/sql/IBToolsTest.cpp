/*
 * Calls the functions declared by ibtools.sql through SQL and checks their integer answers and
 * their effect on disk. SetUp declares the functions and points ORVANO_RAWDATA_DIR at a temporary
 * folder; the tests then put files there and call a function by a select. IB_DELRAWFILE answers 1
 * for a deleted file, 0 when there is nothing to delete, -1 for a refused name and -2 when no
 * folder is set.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ib/IBSQL.h"
#include "platform/ib/IBScript.h"
#include "support/db/DbTempFolder.h"
#include "support/db/QuillstoreDatabase.h"

namespace fs = std::filesystem;

namespace {

// The server-side functions declared in a base-schema database, with a
// raw-data folder of the test's own.
class IBToolsTest : public ::testing::Test {
protected:
    testdb::QuillstoreDatabase qdb{testdb::Schema::BaseOnly};
    testdb::DbTempFolder raw{"orvano-raw"};
    testdb::DbTempFolder outside{"orvano-outside"};
    // Declared last and so destroyed first: the statements it owns go before the database they
    // use.
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    void SetUp() override
    {
        std::ifstream in(std::string(std::getenv("ORVANO_SOURCE_DIR")) +
                         "/sql/functions/ibtools.sql");
        std::stringstream text;
        text << in.rdbuf();
        auto script = MakeComponent<TIBScript>();
        script->SetDatabase(&qdb.Database());
        script->SetTransaction(&qdb.Transaction());
        script->Script().SetText(text.str());
        ASSERT_TRUE(script->ExecuteScript());
        // The functions read this at the call, not once at the start: a test that removes it later
        // gets -2.
        setenv("ORVANO_RAWDATA_DIR", raw.Path().c_str(), 1);
    }
    void TearDown() override { unsetenv("ORVANO_RAWDATA_DIR"); }

    int Call(const std::string& expression)
    {
        if (!qdb.Transaction().InTransaction())
            qdb.Transaction().StartTransaction();
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(&qdb.Database());
        // RDB$DATABASE has exactly one row, so the function in the select runs once.
        q->SQL().SetText("select " + expression + " from RDB$DATABASE");
        q->ExecQuery();
        return q->Fields(0)->AsInteger();
    }
    // IB_DELRAWFILE on the raw-file reference record that names `name`.
    int DeleteRawFile(const std::string& name)
    {
        // The length is given because a plain C string would lose the two closing NUL bytes: 13
        // characters and 2 NULs make 15.
        std::string record("ZuzOVRawFile|\0\0", 15);
        // Counts one closing NUL and is stored lowest byte first: A.TMP has 5 characters, so n is
        // 6 and the bytes are 06 00 00 00.
        const auto n = static_cast<uint32_t>(name.size() + 1);
        for (int i = 0; i < 4; ++i)
            record.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        record += name;
        record.append(2, '\0');
        std::string hex;
        char buf[3];
        // unsigned char keeps bytes from 0x80 up from being sign-extended, so each gives exactly
        // two digits and fits buf with its NUL.
        for (unsigned char c : record) {
            std::snprintf(buf, sizeof buf, "%02X", c);
            hex += buf;
        }
        return Call("IB_DELRAWFILE(cast(x'" + hex + "' as blob sub_type 0))");
    }
    static void Touch(const std::string& file) { std::ofstream(file) << "raw"; }
};

TEST_F(IBToolsTest, DeletesTheNamedRawFileInTheRawDataFolder)
{
    Touch(raw.File("EDB20170726143005a1b2c3d4.TMP"));
    EXPECT_EQ(DeleteRawFile("EDB20170726143005a1b2c3d4.TMP"), 1);
    EXPECT_FALSE(fs::exists(raw.File("EDB20170726143005a1b2c3d4.TMP")));
    EXPECT_EQ(DeleteRawFile("EDB20170726143005a1b2c3d4.TMP"), 0);  // already gone
    // Content without the record's head and a null are no errors; both count as nothing to delete.
    EXPECT_EQ(Call("IB_DELRAWFILE(cast('plain content' as blob sub_type 0))"), 0);
    EXPECT_EQ(Call("IB_DELRAWFILE(null)"), 0);
}

TEST_F(IBToolsTest, RefusesNamesThatLeaveTheRawDataFolder)
{
    Touch(outside.File("victim.TMP"));
    fs::create_directory(raw.File("sub"));
    Touch(raw.File("sub/inner.TMP"));
    const std::string up = "../" + fs::path(outside.Path()).filename().string() + "/victim.TMP";
    // Covers a path through the parent, an absolute path, a subfolder with either slash and the
    // bare parent; inner.TMP is refused although it lies below the raw-data folder.
    for (const std::string& name : {up, outside.File("victim.TMP"), std::string("sub/inner.TMP"),
                                    std::string(".."), std::string("sub\\inner.TMP")})
        EXPECT_EQ(DeleteRawFile(name), -1) << name;
    EXPECT_TRUE(fs::exists(outside.File("victim.TMP")));
    EXPECT_TRUE(fs::exists(raw.File("sub/inner.TMP")));
}

TEST_F(IBToolsTest, DoesNothingWithoutARawDataFolder)
{
    Touch(raw.File("A.TMP"));
    unsetenv("ORVANO_RAWDATA_DIR");
    EXPECT_EQ(DeleteRawFile("A.TMP"), -2);
    EXPECT_TRUE(fs::exists(raw.File("A.TMP")));
}

TEST_F(IBToolsTest, ReportsFreeDiskSpaceOfTheDatabaseFolder)
{
    EXPECT_GT(Call("GETFREEDISKSPACEMB('" + qdb.Path() + "')"), 0);
    EXPECT_EQ(Call("GETFREEDISKSPACEMB('/no/such/folder/x.fdb')"), -1);
}

}  // namespace
