/*
 * Checks a list of strings as an ordered container, as text in several notations and as a file.
 * Lookups ignore case, umlauts included, and bad indexes raise an error. Files are read as UTF-8
 * or CP1252 without the caller saying which, and a save in CP1252 refuses text it cannot hold
 * before it touches the file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "support/TempDir.h"

TEST(StringList, KeepsOrderObjectsAndFindsFirstMatchIgnoringCase)
{
    TObject a, b;
    TStringList l;
    l.Add("Zeta");
    l.AddObject("Übung", &a);
    l.AddObject("übung", &b);
    EXPECT_EQ(l.IndexOf("ÜBUNG"), 1);
    EXPECT_EQ(l.Objects(2), &b);
    EXPECT_EQ(l.IndexOf("fehlt"), -1);
    l.Insert(0, "Alpha");
    EXPECT_EQ(l[0], "Alpha");
    EXPECT_EQ(l.Objects(0), nullptr);
    l.Delete(1);
    // The insert moved "Zeta" to index 1, so the delete removed it and left the two spellings in
    // their order.
    EXPECT_EQ(l.Text(), "Alpha\r\nÜbung\r\nübung\r\n");
    EXPECT_THROW(l.Strings(3), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(StringList, TextAndNameValues)
{
    TStringList l;
    // CR LF, LF and a lone CR each end a line, and the last line counts without a line end: four
    // in all.
    l.SetText("a=1\r\nB=2\nc\rlast");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("b"), "2");
    l.SetValue("A", "9");
    EXPECT_EQ(l[0], "A=9");
    l.SetCommaText("eins,\"zwei drei\",\"vier\"\"\"");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"eins", "zwei drei", "vier\""}));
    EXPECT_EQ(l.CommaText(), "eins,\"zwei drei\",\"vier\"\"\"");
}

TEST(StringList, LoadsUtf8OrCp1252AndSaves)
{
    TempDir dir;
    {
        // The literal is split because a hex escape would otherwise take the following "e" as
        // another digit. These bytes are not valid UTF-8, so they can only be read as CP1252.
        std::ofstream(dir.File("ansi.txt"), std::ios::binary) << "Gr\xF6\xDF"
                                                                 "e\r\n\x80";
    }
    TStringList l;
    l.LoadFromFile(dir.File("ansi.txt"));
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"Größe", "€"}));
    l.SaveToFile(dir.File("utf8.txt"));
    TStringList back;
    back.LoadFromFile(dir.File("utf8.txt"));
    EXPECT_EQ(back.ToVector(), l.ToVector());
}

TEST(StringList, SavesCp1252ExactlyOrRefusesBeforeTheFileChanges)
{
    TempDir dir;
    const std::string datei = dir.File("ansi.txt");
    TStringList l;
    l.Add("Größe €");
    l.SaveToFile(datei, TTextEncoding::Cp1252);
    TMemoryStream m;
    m.LoadFromFile(datei);
    EXPECT_EQ(m.ReadBytes(m.Size()),
              "Gr\xF6\xDF"
              "e \x80\r\n");

    l.Add("β-Blocker, ≥ 50 %");
    try {
        l.SaveToFile(datei, TTextEncoding::Cp1252);
        ADD_FAILURE() << "not refused";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message().find("\"β\""), std::string::npos) << e.Message();
    }
    TStringList back;
    back.LoadFromFile(datei);
    // The list holds two lines by now, but the file still has the one from the first save.
    EXPECT_EQ(back.ToVector(), std::vector<std::string>{"Größe €"});
}
