/*
 * Exercises a registry kept as .reg text, one file for each root key used here. The tests open a
 * key, write values through it and read them back through the same object, a second one or the raw
 * file. Child processes check that concurrent writes all survive, and damaged files that bad
 * content raises an error and stays untouched. Key and value names match regardless of case, and
 * an open key is the base for relative paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "support/SettingsFixture.h"

namespace {
class Registry : public SettingsFixture {};

std::vector<std::string> Names(TStringList& l)
{
    return l.ToVector();
}
}  // namespace

TEST_F(Registry, TypedValuesRoundTripThroughTheFile)
{
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", true));
        // Quotes, backslashes, non-ASCII letters and a line break all have a meaning or a risk in
        // the line-based text format, so the value returns intact only if writing and parsing
        // agree on escapes.
        reg.WriteString("Server", "localhost \"A\" C:\\Daten\\Ä€\r\nzweite Zeile");
        reg.WriteInteger("Retries", -3);
        reg.WriteBool("Komprimieren", true);
        reg.WriteFloat("Faktor", 0.1);
        const unsigned char blob[] = {0, 1, 0xFF};
        reg.WriteBinaryData("Blob", blob, 3);
        reg.WriteString("", "Standard");
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Opened in another spelling than it was created with; the file check below shows that the
    // creating spelling is the one stored.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\kestrel\\zuzov"));
    EXPECT_EQ(reg.ReadString("server"), "localhost \"A\" C:\\Daten\\Ä€\r\nzweite Zeile");
    EXPECT_EQ(reg.ReadInteger("RETRIES"), -3);
    EXPECT_TRUE(reg.ReadBool("Komprimieren"));
    // Exact comparison is intended: the value is stored as the 8 bytes of a double, so 0.1 loses
    // nothing to decimal rounding.
    EXPECT_EQ(reg.ReadFloat("Faktor"), 0.1);
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    EXPECT_EQ(reg.ReadBinary("Blob"), std::string("\0\1\xFF", 3));
    EXPECT_EQ(reg.ReadString(""), "Standard");
    EXPECT_EQ(reg.GetDataType("Retries"), rdInteger);
    EXPECT_EQ(reg.GetDataSize("Faktor"), 8);
    // The key was opened read-only, so a write raises instead of being dropped silently.
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);

    std::string text = ReadFileBytes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]"), std::string::npos);
    // A negative integer is stored as its 32-bit two's complement: 2^32 - 3 is fffffffd.
    EXPECT_NE(text.find("\"Retries\"=dword:fffffffd"), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,ff"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(TRegistry::RootFileName(HKEY_LOCAL_MACHINE).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // settings may hold passwords
    // The other root is a file of its own.
    TRegistry user(HKEY_CURRENT_USER);
    EXPECT_FALSE(user.KeyExists("\\SOFTWARE\\Kestrel"));
}

TEST_F(Registry, MissingAndMistypedValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    reg.WriteString("Text", "abc");
    // A missing string reads as empty, while a missing number raises; ValueExists tells a missing
    // string from an empty one.
    EXPECT_EQ(reg.ReadString("Fehlt"), "");
    EXPECT_FALSE(reg.ValueExists("Fehlt"));
    EXPECT_THROW(reg.ReadInteger("Fehlt"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Text"), ERegistryException);
    EXPECT_EQ(reg.GetDataSize("Fehlt"), -1);
    char small[2];
    reg.WriteBinaryData("Bin", "abcd", 4);
    // Four stored bytes do not fit a buffer of two: the read raises rather than cutting the data
    // short.
    EXPECT_THROW(reg.ReadBinaryData("Bin", small, 2), ERegistryException);
}

TEST_F(Registry, KeysArePathsRelativeOrFromTheRoot)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Firma", true));
    ASSERT_TRUE(reg.OpenKey("Programm\\Optionen", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Firma\\Programm\\Optionen");
    reg.WriteInteger("A", 1);
    reg.WriteInteger("b", 2);
    // Without the create flag a missing key is reported as false and is not made.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Nichts", false));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE", false));
    // The open key is SOFTWARE, so this means \Software\Firma\Programm.
    EXPECT_TRUE(reg.KeyExists("firma\\programm"));
    ASSERT_TRUE(reg.OpenKey("Firma", false));
    // CreateKey leaves the open key where it is: the relative open of Programm\Optionen below
    // still starts from Firma.
    reg.CreateKey("Zweiter");
    TStringList names;
    reg.GetKeyNames(names);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Programm", "Zweiter"}));
    ASSERT_TRUE(reg.OpenKey("Programm\\Optionen", false));
    // The list still holds the key names from above; they must be replaced, not added to.
    reg.GetValueNames(names);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(reg.DeleteValue("a"));
    EXPECT_FALSE(reg.DeleteValue("a"));

    reg.CloseKey();
    // Deleting a key takes its subkeys along, here Optionen, but leaves its sibling Zweiter.
    EXPECT_TRUE(reg.DeleteKey("\\software\\firma\\PROGRAMM"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Firma\\Programm\\Optionen"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Firma\\Zweiter"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Firma\\Programm"));
}

TEST_F(Registry, TwoProcessesWritingLoseNothing)
{
    constexpr int kWrites = 40;
    auto writer = [](const char* prefix) {
        // The prefix is captured by value because the returned function outlives this call.
        return [prefix] {
            TRegistry reg;
            if (!reg.OpenKey("\\Software\\Parallel", true))
                return 1;
            for (int i = 0; i < kWrites; ++i)
                reg.WriteInteger(std::string(prefix) + std::to_string(i), i);
            return 0;
        };
    };
    // The children start with what the parent has read.
    ASSERT_FALSE(TRegistry().KeyExists("\\Software\\Parallel"));
    // Both children inherit a view without the Parallel key. A writer that stored that old view
    // plus its own value, without taking in the file's current state, would erase the other's
    // values.
    pid_t a = StartChild(writer("a"));
    pid_t b = StartChild(writer("b"));
    ASSERT_EQ(WaitChild(a), 0);
    ASSERT_EQ(WaitChild(b), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Parallel", false));
    TStringList names;
    reg.GetValueNames(names);
    // The names a0 to a39 and b0 to b39 are all distinct, so a single lost write brings the count
    // below 80.
    EXPECT_EQ(names.Count(), 2 * kWrites);
    EXPECT_EQ(reg.ReadInteger("b39"), 39);
}

TEST_F(Registry, DamagedFileGivesAnErrorAndIsKept)
{
    const std::string path = SettingsDir() + "/HKEY_CURRENT_USER.reg";
    // In turn: a dword of nine hex digits where eight fit, a value before any key, a quoted name
    // not followed by an equals sign, a key of the other root, a digit that is not hex, and bytes
    // that are no text.
    const std::string damaged[] = {
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:123456789\r\n",
        "Windows Registry Editor Version 5.00\r\n\"x\"=\"vor dem Schlüssel\"\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"offen=\"x\"\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:0g\r\n",
        std::string("\0\0\xFF garbage", 10),
    };
    for (const std::string& bytes : damaged) {
        {
            std::ofstream(path, std::ios::binary) << bytes;
        }
        TRegistry reg;
        try {
            // Even an open that may create keys must not start afresh over a file it cannot parse.
            reg.OpenKey("\\A", true);
            ADD_FAILURE() << "no error for: " << bytes;
        } catch (const ERegistryException& e) {
            EXPECT_NE(std::string(e.what()).find("HKEY_CURRENT_USER.reg"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
    // An unreadable store is a registry error as well.
    std::filesystem::remove(path);
    // A directory in the file's place cannot be read as a file by any user, whereas permission
    // bits would not stop root.
    std::filesystem::create_directory(path);
    TRegistry reg;
    EXPECT_THROW(reg.KeyExists("\\A"), ERegistryException);
}
