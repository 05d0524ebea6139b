// The referrer book's stream form without a database: layout, round trip,
// and streams that are damaged or were never written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/ZuweiserStreamBytes.h"
#include "records/edcZuweiserAdr.h"
#include "support/SettingsFixture.h"

using namespace zwbytes;

namespace {

const char* const kVersionText =
    "Diese Zuweiserliste kann mit dieser Softwareversion nicht verarbeitet werden.";

class ZuweiserStream : public SettingsFixture {
protected:
    // Reads the bytes into book_ (cleared first).
    bool Lies(const std::string& bytes)
    {
        TMemoryStream s(bytes);
        return book_.Read(&s, false);
    }
    std::string Geschrieben(bool listIsCurrent = true)
    {
        TMemoryStream s;
        written_ = book_.Write(&s, listIsCurrent);
        return s.Bytes();
    }

    TZuweiserAdressen book_{nullptr};
    TMessageBoxRecorder boxes_;
    bool written_ = false;
};

std::unique_ptr<TZuweiserAdresse> Voll(const std::string& tag)
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = "SUR" + tag;
    a->Aktiv = true;
    int n = 0;
    for (std::string* s : {&a->ZID, &a->MatchCode, &a->Praxis1, &a->Praxis2, &a->Praxis3,
                           &a->Praxis4, &a->StrasseNr, &a->PLZ, &a->Ort, &a->Telefon, &a->Fax,
                           &a->EMail, &a->Frei1, &a->Frei2, &a->Frei3, &a->Frei4})
        *s = "Ä" + tag + "ß" + std::to_string(++n);
    return a;
}

std::vector<std::string> Werte(const TZuweiserAdresse& a)
{
    return {a.Surrogat,  a.Aktiv ? "1" : "0",
            a.ZID,       a.MatchCode,
            a.Praxis1,   a.Praxis2,
            a.Praxis3,   a.Praxis4,
            a.StrasseNr, a.PLZ,
            a.Ort,       a.Telefon,
            a.Fax,       a.EMail,
            a.Frei1,     a.Frei2,
            a.Frei3,     a.Frei4};
}

}  // namespace

TEST_F(ZuweiserStream, EmptyBookIsFourteenBytes)
{
    EXPECT_EQ(Geschrieben(), Int32(1) + Int32(0) + Int32(0) + std::string("\0\0", 2));
    EXPECT_TRUE(written_);
    // Read back: the empty sort field becomes "MatchCode", the flags stay.
    ASSERT_TRUE(Lies(Int32(1) + Int32(0) + Str("") + Byte(1) + Byte(1)));
    EXPECT_EQ(book_.Count(), 0);
    EXPECT_EQ(book_.asSortField, "MatchCode");
    EXPECT_TRUE(book_.bSortDesc);
    EXPECT_TRUE(book_.bNurAktive);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZuweiserStream, TwoReferrersRoundTripWithAllValues)
{
    book_.AddZuweiserAdresse(Voll("b"));
    auto zweiter = Voll("a");
    zweiter->Aktiv = false;
    zweiter->MatchCode = "Öhm";
    book_.AddZuweiserAdresse(std::move(zweiter));
    book_.asSortField = "Ort";
    book_.bSortDesc = true;
    const std::string bytes = Geschrieben();
    ASSERT_TRUE(written_);
    // Texts are Windows-1252 in the stream: "Öhm" is three bytes.
    EXPECT_NE(bytes.find(Str("\xD6hm")), std::string::npos);

    TZuweiserAdressen gelesen(nullptr);
    TMemoryStream s(bytes);
    ASSERT_TRUE(gelesen.Read(&s, false));
    ASSERT_EQ(gelesen.Count(), 2);
    EXPECT_EQ(Werte(*gelesen.GetZuweiserAdressen(1)), Werte(*book_.GetZuweiserAdressen(1)));
    EXPECT_EQ(Werte(*gelesen.GetZuweiserAdressen(2)), Werte(*book_.GetZuweiserAdressen(2)));
    EXPECT_EQ(gelesen.asSortField, "Ort");
    EXPECT_TRUE(gelesen.bSortDesc);
    EXPECT_FALSE(gelesen.bNurAktive);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZuweiserStream, TextEndsAtItsFirstZeroByte)
{
    ASSERT_TRUE(Lies(Liste({Satz("K1", {std::string("ab\0cd", 5)})})));
    EXPECT_EQ(book_.GetZuweiserAdressen(1)->ZID, "ab");
}

TEST_F(ZuweiserStream, WrongVersionFailsWithItsMessage)
{
    book_.AddZuweiserAdresse(Voll("x"));
    EXPECT_FALSE(Lies(Int32(2) + Int32(0) + Str("") + Byte(0) + Byte(0)));
    EXPECT_EQ(book_.Count(), 0);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, kVersionText);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");

    // A record of version 2 in the middle: the ones before it stay, nothing after.
    boxes_.Clear();
    std::string mitte = Satz("K2");
    mitte.replace(0, 4, Int32(2));
    EXPECT_FALSE(Lies(Liste({Satz("K1"), mitte, Satz("K3")})));
    ASSERT_EQ(book_.Count(), 1);
    EXPECT_EQ(book_.GetZuweiserAdressen(1)->Surrogat, "K1");
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, kVersionText);
    EXPECT_EQ(book_.asSortField, "MatchCode");
}

// A number no version of the format has, where the list's or a record's
// version stands, is what is left of a damaged stream and told as such,
// not as a book of a later version.
TEST_F(ZuweiserStream, VersionBeyondAnyIsToldAsDamage)
{
    for (const int32_t version : {0, -1, 100, 0x726f7e23}) {
        SCOPED_TRACE(version);
        for (const bool satz : {false, true}) {
            std::string bytes = Liste({Satz("K1"), Satz("K2")});
            bytes.replace(satz ? 8 : 0, 4, Int32(version));
            boxes_.Clear();
            EXPECT_FALSE(Lies(bytes));
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text,
                      Format("Die Zuweiserliste ist beschädigt: An der Stelle einer Formatversion "
                             "steht %d.",
                             version));
        }
    }
}

TEST_F(ZuweiserStream, BadCountsFailWithoutReadingOutside)
{
    const struct {
        const char* was;
        std::string bytes;
    } faelle[] = {
        {"negative referrer count", Int32(1) + Int32(-1) + Str("") + Byte(0) + Byte(0)},
        {"huge referrer count", Int32(1) + Int32(0x7FFFFFFF) + Str("") + Byte(0) + Byte(0)},
        {"one referrer too many", Liste({Satz("K1")}, 2)},
        {"negative text count",
         Int32(1) + Int32(1) + Int32(1) + Int32(-5) + std::string(100, '\0')},
        {"text beyond the stream",
         Int32(1) + Int32(1) + Int32(1) + Int32(1000) + std::string(100, '\0')},
        {"sort field beyond the stream", Int32(1) + Int32(0) + Int32(50) + Byte(0) + Byte(0)},
        {"truncated stream", Liste({Satz("K1"), Satz("K2")}).substr(0, 100)},
        {"flags missing", Int32(1) + Int32(0) + Str("")},
    };
    for (const auto& f : faelle) {
        boxes_.Clear();
        EXPECT_FALSE(Lies(f.bytes)) << f.was;
        EXPECT_EQ(boxes_.Count(), 1u) << f.was;
        EXPECT_LE(book_.Count(), 1) << f.was;
        EXPECT_TRUE(book_.LeseFehler()) << f.was;
    }
}

// Nothing follows the flags in the stream form: a stream with bytes after
// them is refused with a box, among them a shorter book written over the
// start of a longer one, which would else load whole with the referrers
// the shorter one had deleted gone and none of the longer one's back.
TEST_F(ZuweiserStream, BytesAfterTheBooksEndAreRefused)
{
    const std::string lang = Liste({Satz("K1"), Satz("K2"), Satz("K3")}, -1, "MatchCode");
    const std::string kurz = Liste({Satz("K1"), Satz("K3")}, -1, "MatchCode");
    const struct {
        const char* was;
        std::string bytes;
        int rest;
    } faelle[] = {
        {"one byte appended", kurz + "x", 1},
        {"a shorter book over a longer one", kurz + lang.substr(kurz.size()),
         int(lang.size() - kurz.size())},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        boxes_.Clear();
        EXPECT_FALSE(Lies(f.bytes));
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Text,
                  "Die Zuweiserliste ist beschädigt: Nach ihrem Ende folgen noch " +
                      std::to_string(f.rest) + " Bytes.");
        EXPECT_EQ(boxes_.Last().Caption, "Fehler");
        EXPECT_TRUE(book_.LeseFehler());
    }
    ASSERT_TRUE(Lies(kurz));
    EXPECT_EQ(book_.Count(), 2);
}

TEST_F(ZuweiserStream, EmptyStreamIsAnEmptyBook)
{
    book_.AddZuweiserAdresse(Voll("x"));
    ASSERT_TRUE(Lies(""));
    EXPECT_EQ(book_.Count(), 0);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(book_.asSortField, "MatchCode");
    Geschrieben();
    EXPECT_TRUE(written_);
}

TEST_F(ZuweiserStream, BookWhoseReadFailedIsNotWrittenUntilAReadSucceeds)
{
    const std::string lang(100, 'x');
    ASSERT_FALSE(Lies(Liste({Satz("K1", {lang}), Satz("K2", {lang})}).substr(0, 250)));
    ASSERT_EQ(book_.Count(), 1);
    boxes_.Clear();
    // Neither the table copy (which clears the list) nor a write clears the mark.
    book_.MD2List();
    EXPECT_EQ(Geschrieben(false), "");
    EXPECT_FALSE(written_);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    // An appending read that succeeds keeps the mark of the failed one.
    TMemoryStream leer(Liste({}));
    EXPECT_TRUE(book_.Read(&leer, true));
    EXPECT_TRUE(book_.LeseFehler());

    ASSERT_TRUE(Lies(Liste({Satz("K9")})));
    EXPECT_EQ(Geschrieben(), Liste({Satz("K9")}, -1, "MatchCode"));
    EXPECT_TRUE(written_);
}

TEST_F(ZuweiserStream, WithoutStreamNothingHappens)
{
    TZuweiserAdresse a;
    EXPECT_FALSE(a.Read(nullptr));
    EXPECT_FALSE(a.Write(nullptr));
    EXPECT_FALSE(book_.Read(nullptr, false));
    EXPECT_FALSE(book_.Write(nullptr, true));
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZuweiserStream, TextWindows1252CannotHoldFailsTheWrite)
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Ort = "Łódź";
    book_.AddZuweiserAdresse(std::move(a));
    Geschrieben();
    EXPECT_FALSE(written_);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("Windows-1252"), std::string::npos);
}

// A text longer than its field in the dialog's table, which shows it cut,
// is written whole through the table unless it was changed there;
// characters count, not bytes. A key that long is refused naming its field.
TEST_F(ZuweiserStream, TextLongerThanItsFieldStaysWholeThroughTheTable)
{
    const std::string telefon = "+49 (0)228 123456-7890";
    const struct {
        const char* was;
        const char* feld;
        std::string TZuweiserAdresse::*member;
        std::string text;
        std::string eingabe;  // typed into the table's field; "" for none
        std::string erwartet;
    } faelle[] = {
        {"phone unchanged", "Telefon", &TZuweiserAdresse::Telefon, telefon, "", telefon},
        {"umlauts one past the field", "PLZ", &TZuweiserAdresse::PLZ, "äääääääääääääääääääää", "",
         "äääääääääääääääääääää"},
        {"free text unchanged", "Frei4", &TZuweiserAdresse::Frei4, std::string(256, 'f'), "",
         std::string(256, 'f')},
        {"phone changed", "Telefon", &TZuweiserAdresse::Telefon, telefon, "0228 1", "0228 1"},
        {"phone fitting its field", "Telefon", &TZuweiserAdresse::Telefon, std::string(20, '1'), "",
         std::string(20, '1')},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        boxes_.Clear();
        book_.Clear();
        auto a = std::make_unique<TZuweiserAdresse>();
        a->Surrogat = "K1";
        (*a).*fall.member = fall.text;
        book_.AddZuweiserAdresse(std::move(a));
        book_.List2MD();
        TMemoryTable& t = *book_.rxmdZwAdr;
        if (!fall.eingabe.empty()) {
            ASSERT_TRUE(t.Locate("Surrogat", Variant("K1")));
            t.Edit();
            t.FieldByName(fall.feld).SetAsString(fall.eingabe);
            t.Post();
        }
        const std::string bytes = Geschrieben(false);
        ASSERT_TRUE(written_);
        EXPECT_EQ(boxes_.Count(), 0u);
        TZuweiserAdressen gelesen(nullptr);
        TMemoryStream stream(bytes);
        ASSERT_TRUE(gelesen.Read(&stream, false));
        ASSERT_NE(gelesen.GetZuweiserAdressenBySurrogat("K1"), nullptr);
        EXPECT_EQ((*gelesen.GetZuweiserAdressenBySurrogat("K1")).*fall.member, fall.erwartet);
    }

    boxes_.Clear();
    book_.Clear();
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = std::string(31, 'k');
    book_.AddZuweiserAdresse(std::move(a));
    Geschrieben();
    EXPECT_FALSE(written_);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text.rfind("Surrogat: ", 0), 0u) << boxes_.Last().Text;
    EXPECT_NE(boxes_.Last().Text.find("nur 30"), std::string::npos) << boxes_.Last().Text;
}

// A stored book may hold one key twice, or referrers without key: round
// trips through the table give it back unchanged, each row with its own
// referrer's whole texts, also where the table sorts the two otherwise
// than the list and after one of them was changed in the table.
TEST_F(ZuweiserStream, BookHoldingAKeyTwiceRoundTripsThroughTheTableUnchanged)
{
    const std::string lang(293, 'f');
    const auto satz = [](const std::string& key, const std::string& matchCode,
                         const std::string& frei4, const std::string& ort = "") {
        std::vector<std::string> texte(16);
        texte[1] = matchCode;
        texte[8] = ort;
        texte[15] = frei4;
        return Satz(key, texte, true);
    };
    const struct {
        const char* was;
        std::string bytes;
        const char* aendern;  // match code of the row whose Ort is typed over; null for none
        std::string erwartet;
    } faelle[] = {
        {"second long",
         Liste({satz("KM\xFCller", "A", ""), satz("KM\xFCller", "B", lang)}, -1, "MatchCode"),
         nullptr,
         Liste({satz("KM\xFCller", "A", ""), satz("KM\xFCller", "B", lang)}, -1, "MatchCode")},
        {"table sorts them the other way",
         Liste({satz("K", "Zeta", lang), satz("K", "Alpha", lang + "x")}, -1, "MatchCode"), nullptr,
         Liste({satz("K", "Alpha", lang + "x"), satz("K", "Zeta", lang)}, -1, "MatchCode")},
        {"without key", Liste({satz("", "A", lang), satz("", "B", lang + "y")}, -1, "MatchCode"),
         nullptr, Liste({satz("", "A", lang), satz("", "B", lang + "y")}, -1, "MatchCode")},
        {"second changed in the table",
         Liste({satz("K", "A", lang + "x"), satz("K", "B", lang)}, -1, "MatchCode"), "B",
         Liste({satz("K", "A", lang + "x"), satz("K", "B", lang, "Bonn")}, -1, "MatchCode")},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        boxes_.Clear();
        ASSERT_TRUE(Lies(fall.bytes));
        if (fall.aendern) {
            TMemoryTable& t = *book_.rxmdZwAdr;
            ASSERT_TRUE(t.Locate("MatchCode", Variant(fall.aendern)));
            t.Edit();
            t.FieldByName("Ort").SetAsString("Bonn");
            t.Post();
        }
        std::string bytes = Geschrieben(false);
        EXPECT_EQ(bytes, fall.erwartet);
        // Read and written again, twice.
        for (int runde = 0; runde < 2; ++runde) {
            ASSERT_TRUE(Lies(bytes));
            bytes = Geschrieben(false);
            EXPECT_EQ(bytes, fall.erwartet) << "round " << runde;
        }
        EXPECT_EQ(boxes_.Count(), 0u);
    }
}
