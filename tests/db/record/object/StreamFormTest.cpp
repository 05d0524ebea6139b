/*
 * Fixes the stream form of properties and records byte for byte and checks that loading accepts
 * it. A property is an optional name, a four-byte type code and a counted text, while a blob uses
 * the code -1 and counted raw bytes. A record starts with its class name and four flags for the
 * parts that follow, and its children come after its own parts. Expected bytes are put together
 * with Int32 and Counted rather than by the writer, so a change on the writing side cannot hide.
 * Reading errors end in a message box and the answer false.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "db/TestRecords.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"

namespace {

// gtest creates a new fixture for each test, so the box count starts at zero every time.
class StreamFormTest : public SettingsFixture {
protected:
    TMessageBoxRecorder boxes_;
};

// Copies the number in the byte order of the machine, so the expected bytes follow the same order
// as the values in memory.
std::string Int32(int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
// The count is in bytes, not characters, and no terminating zero follows.
std::string Counted(const std::string& s)
{
    return Int32(int32_t(s.size())) + s;
}

std::string Written(TEigenschaft& e, bool bMitName)
{
    TMemoryStream s;
    EXPECT_TRUE(e.WriteToStream(&s, bMitName));
    return s.Bytes();
}

TEST_F(StreamFormTest, PropertyExamplesByteForByte)
{
    TEigenschaft name("Name", "vcName_", "", false, false, -1, 0, nullptr, nullptr, false);
    name.vWert = Variant("Meier");
    // 21 bytes in all: 4 + 4 for the name, 4 for the type code 256 (a string), 4 + 5 for the
    // value.
    EXPECT_EQ(Written(name, true), Counted("Name") + Int32(256) + Counted("Meier"));

    TEigenschaft flag;
    flag.vWert = Variant(true);
    EXPECT_EQ(Written(flag, false), Int32(11) + Counted("TRUE"));

    TEigenschaft blob("B", "blB_", "", false, true, -1, 0, nullptr, nullptr, false);
    // An empty blob still writes its length, so the reader can tell where the next item begins.
    EXPECT_EQ(Written(blob, false), Int32(-1) + Int32(0));
    blob.stmAktuell->WriteBuffer("xyz", 3);
    // The whole content is written although WriteBuffer left the blob's stream standing at its
    // end.
    EXPECT_EQ(Written(blob, false), Int32(-1) + Int32(3) + "xyz");

    TEigenschaft umlaut;
    umlaut.vWert = Variant("Müller");
    // The count is taken after conversion: the umlaut is a single byte here, so the length is 6.
    EXPECT_EQ(Written(umlaut, false), Int32(256) + Counted("M\xFCller"));  // Windows-1252
}

TEST_F(StreamFormTest, TypedValuesRoundTripInAFixedForm)
{
    // A German numeric locale on this machine must not change the form.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Decimals are written with a comma and dates as day, month, year. For the date, 45133 is
    // 26.07.2023, and 0.604224537 of 86400 seconds is 52205, which is 14:30:05.
    const struct {
        Variant value;
        int32_t code;
        const char* text;
    } cases[] = {
        {Variant(int32_t(-42)), 3, "-42"},
        {Variant(1.5f), 4, "1,5"},
        {Variant(0.1), 5, "0,1"},
        {Variant(TDateTime(45133.6042245370)), 7, "26.07.2023 14:30:05"},
        {Variant(false), 11, "FALSE"},
        {Variant("Text"), 256, "Text"},
        {Variant(int16_t(12)), 2, "12"},
        {Variant(int64_t(1) << 40), 20, "1099511627776"},
    };
    for (const auto& c : cases) {
        TEigenschaft w;
        w.vWert = c.value;
        EXPECT_EQ(Written(w, false), Int32(c.code) + Counted(c.text)) << c.text;
        TMemoryStream s(Written(w, false));
        // Starts without a value, so the type checked below can come from nothing but the stored
        // code.
        TEigenschaft r;
        ASSERT_TRUE(r.LoadFromStream(&s, false, false)) << c.text;
        EXPECT_EQ(r.vWert.VarType(), c.value.VarType()) << c.text;
        // The text keeps whole seconds, so the fraction of a day does not come back to the last
        // bit; dates are therefore compared as text.
        if (c.code == 7)
            EXPECT_EQ(r.vWert.AsString(), c.value.AsString());
        else
            EXPECT_TRUE(r.vWert == c.value) << c.text;
    }
    if (old)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(StreamFormTest, ReadingAcceptsEitherSeparatorAndKeepsOddCases)
{
    // Both decimal separators are read. A boolean is true for the exact text "TRUE" and false for
    // "true", a whole number that cannot be read becomes 0, and the codes 0 and 1 leave the
    // earlier value in place. A date without a time means midnight.
    const struct {
        int32_t code;
        const char* text;
        Variant before;
        Variant after;
    } cases[] = {
        {5, "1,25", Variant(), Variant(1.25)},
        {5, "1.25", Variant(), Variant(1.25)},
        {4, "-2.5", Variant(), Variant(-2.5f)},
        {11, "true", Variant(true), Variant(false)},
        {3, "zwölf", Variant(int32_t(5)), Variant(int32_t(0))},
        {0, "", Variant("kept"), Variant("kept")},
        {1, "", Variant(int32_t(9)), Variant(int32_t(9))},
        {7, "26.07.2023", Variant(), Variant(TDateTime(45133))},
    };
    for (const auto& c : cases) {
        TMemoryStream s(Int32(c.code) + Counted(c.text));
        TEigenschaft e;
        e.vWert = c.before;
        EXPECT_TRUE(e.LoadFromStream(&s, false, false)) << c.text;
        EXPECT_TRUE(e.vWert == c.after) << c.code << " " << c.text << " -> " << e.vWert.AsString();
    }
    EXPECT_EQ(boxes_.Count(), 0u);

    // Unlike the whole number above, a floating-point text that cannot be read is an error with a
    // box.
    TMemoryStream bad(Int32(5) + Counted("eins"));
    TEigenschaft e;
    EXPECT_FALSE(e.LoadFromStream(&bad, false, false));
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(StreamFormTest, PropertyReadErrorsShowTheBoxAndAnswerFalse)
{
    TEigenschaft named("name", "vcName_", "", false, false, -1, 0, nullptr, nullptr, false);
    // Differs from the property's name in the case of one letter. The third argument decides: true
    // makes this an error before the value is touched, false accepts it.
    const std::string stored = Counted("Name") + Int32(256) + Counted("Meier");
    {
        TMemoryStream s(stored);
        EXPECT_FALSE(named.LoadFromStream(&s, true, true));
        EXPECT_EQ(boxes_.Last().Text,
                  "Stream-Lesefehler: Eigenschaftsname erwartet: name, gefunden: Name");
        EXPECT_TRUE(named.vWert.IsEmpty());
        // A new stream, since the failed attempt has already consumed part of the first.
        TMemoryStream again(stored);
        EXPECT_TRUE(named.LoadFromStream(&again, true, false));
        EXPECT_EQ(named.vWert.AsString(), "Meier");
    }
    TEigenschaft blob("B", "blB_", "", false, true, -1, 0, nullptr, nullptr, false);
    // The lengths are the point: 1000 with five bytes left, a negative count, and the largest
    // 32-bit value with one byte left. The last two rows end before a length or even a type code
    // can be read.
    const struct {
        std::string bytes;
        bool isBlob;
        const char* expected;  // start of the message
    } cases[] = {
        {Int32(0) + Int32(0), true, "Stream-Lesefehler: Datentyp erwartet: -1, gefunden 0"},
        {Int32(-1) + Int32(1000) + "short", true, "L"},
        {Int32(-1) + Int32(-5), true, "U"},
        {Int32(256) + Int32(0x7FFFFFFF) + "x", false, "L"},
        {Int32(256), false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        // Makes the count of 1 below apply to this case alone.
        boxes_.Clear();
        TMemoryStream s(c.bytes);
        TEigenschaft plain;
        TEigenschaft& target = c.isBlob ? blob : plain;
        EXPECT_FALSE(target.LoadFromStream(&s, false, false));
        ASSERT_EQ(boxes_.Count(), 1u);
        // Finding the text at position 0 means "starts with"; an empty expectation accepts any
        // message.
        EXPECT_EQ(boxes_.Last().Text.rfind(c.expected, 0), 0u) << boxes_.Last().Text;
        EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    }
    // The same blob served for all the blob cases, so this shows that no failed load left bytes
    // behind.
    EXPECT_EQ(blob.stmAktuell->Size(), 0);
}

TEST_F(StreamFormTest, RecordExampleByteForByte)
{
    TBlobDaten r;
    TMemoryStream s;
    ASSERT_TRUE(r.WriteToStream(&s, false, true, false, false, false));
    // The flags are stored like unnamed boolean properties, each with the code 11 and a counted
    // text.
    const std::string t = Int32(11) + Counted("TRUE"), f = Int32(11) + Counted("FALSE");
    // The first flag stands for the key, which is why the key value follows; the other three parts
    // are announced as absent and take no room.
    EXPECT_EQ(s.Bytes(), Counted("TBlobDaten") + t + f + f + f + Int32(256) + Counted("NEWSUR"));
}

TEST_F(StreamFormTest, RecordWithChildrenRoundTrips)
{
    TBlobDaten src, child1, child2;
    src.lDBObjects = {&child1, &child2};
    src.ePK->vWert = Variant("K1");
    src.FKName("FKPatient")->vWert = Variant("P1");
    src.VFName("Status")->vWert = Variant("I");
    src.EsName("Ereignis")->vWert = Variant("UREKG");
    src.EsName("Inhalt")->stmAktuell->WriteBuffer("signal", 6);
    // Sits in the second child and is a number in a property that otherwise holds text, so both
    // the order of the children and the stored type are checked.
    child2.EsName("SWVersion")->vWert = Variant(int32_t(7));
    TMemoryStream s;
    ASSERT_TRUE(src.WriteToStream(&s, true, true, true, true, true));

    TBlobDaten dst, d1, d2;
    // The target gets its two children beforehand; loading fills these objects in list order.
    dst.lDBObjects = {&d1, &d2};
    // Writing left the position at the end, so without this the load would find nothing to read.
    s.SetPosition(0);
    ASSERT_TRUE(dst.LoadFromStream(&s, true, true));
    // Bytes left over would mean that the reader and the writer disagree about the layout.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(dst.ePK->vWert.AsString(), "K1");
    EXPECT_EQ(dst.FKName("FKPatient")->vWert.AsString(), "P1");
    EXPECT_EQ(dst.VFName("Status")->vWert.AsString(), "I");
    EXPECT_EQ(dst.EsName("Ereignis")->vWert.AsString(), "UREKG");
    EXPECT_EQ(dst.EsName("Inhalt")->stmMemory->Bytes(), "signal");
    EXPECT_EQ(d2.EsName("SWVersion")->vWert.AsInteger(), 7);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(StreamFormTest, StoredFlagsGovernReadingAndClassMustMatch)
{
    TBlobDaten src;
    src.ePK->vWert = Variant("K1");
    src.EsName("Ereignis")->vWert = Variant("E");
    TMemoryStream s;
    // Only the ordinary properties are asked for, so "K1" is not in the stream and the target
    // keeps its own key when loading.
    ASSERT_TRUE(src.WriteToStream(&s, false, false, false, false, true));

    TBlobDaten dst;
    s.SetPosition(0);
    ASSERT_TRUE(dst.LoadFromStream(&s, false, false));
    EXPECT_EQ(dst.ePK->vWert.AsString(), "NEWSUR");
    EXPECT_EQ(dst.EsName("Ereignis")->vWert.AsString(), "E");

    TSmallRecord other;
    s.SetPosition(0);
    // The class name is compared before any value is assigned, so the target remains as it was.
    EXPECT_FALSE(other.LoadFromStream(&s, false, false));
    EXPECT_EQ(boxes_.Last().Text,
              "Stream-Lesefehler: Klassenname erwartet: TSmallRecord, gefunden: TBlobDaten");
    EXPECT_TRUE(other.EsName("Name")->vWert.IsEmpty());
}

}  // namespace
