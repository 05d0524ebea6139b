// The fitness-test records' exchange structures, byte for byte, and the
// restoring of the edited copies.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "db/RecordProbes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "support/SettingsFixture.h"

namespace {

// Little-endian bytes built field by field at the layout's offsets.
class Golden {
public:
    // Each byte starts as 0, so padding and fields not set through At are compared as zero bytes
    // too.
    explicit Golden(std::size_t size) : b_(size, '\0') {}
    // T fixes how many bytes are written, so callers name it: At<float>(8, 178) stores four float
    // bytes, not the int 178. Offset plus size must stay within the length given to the
    // constructor, as nothing checks it here. Returning the object lets the calls be chained.
    template <class T>
    Golden& At(std::size_t offset, T value)
    {
        std::memcpy(&b_[offset], &value, sizeof value);
        return *this;
    }
    const std::string& Bytes() const { return b_; }

private:
    std::string b_;
};

// Takes the raw memory including padding, so a comparison also fails on a padding byte that was
// left unset. S must be trivially copyable.
template <class S>
std::string Bytes(const S& s)
{
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

// Builds the content of a blob made of 32-bit integers in the machine's byte order, four bytes a
// value and without a length in front.
std::string Int32s(std::initializer_list<int32_t> values)
{
    std::string b;
    for (int32_t v : values)
        b.append(reinterpret_cast<const char*>(&v), 4);
    return b;
}

// ---- recording conditions ---------------------------------------------------

class IPNAufn : public SettingsFixture {};

TEST_F(IPNAufn, NewRecordGivesUnknownSexAndZeros)
{
    TIPNParAufn a;
    TIPNAufnStruct s;
    // The garbage proves that FillStruct writes every byte: one it left out would still be 0x5A
    // and differ from the zeros expected.
    std::memset(&s, 0x5A, sizeof s);
    a.FillStruct(&s);
    // The structure holds two sets of 32 bytes, recorded and edited, so the sex at 16 comes again
    // at 16 + 32 = 48.
    EXPECT_EQ(Bytes(s), Golden(64).At<uint8_t>(16, 'U').At<uint8_t>(48, 'U').Bytes());
    // A null pointer is allowed in both directions; the two calls must simply return.
    a.FillStruct(nullptr);
    a.FillFields(nullptr);
}

TEST_F(IPNAufn, BothSetsAtTheirOffsets)
{
    TIPNParAufn a;
    // The values go in with varying types on purpose, such as a double for the weight and a float
    // for the height: FillStruct has to convert each to the field's type.
    const auto set = [&](const char* name, const Variant& v) { a.EsName(name)->vWert = v; };
    set("PatAlter", Variant(int32_t(54)));
    set("PatGewicht", Variant(82.5));
    set("PatGroesse", Variant(float(178)));
    set("PatBMI", Variant(26.0));
    set("PatGeschlecht", Variant("MX"));
    set("Typ", Variant(int32_t(2)));
    set("RuheHF", Variant(int32_t(61)));
    set("ZielHF", Variant(int32_t(130)));
    set("PatAlterEd", Variant(int32_t(55)));
    set("PatGeschlechtEd", Variant("Ä"));
    set("ZielHFEd", Variant::Null());  // NULL reads as 0
    TIPNAufnStruct s;
    a.FillStruct(&s);
    // Of "MX" one byte is kept, 'M'. "Ä" is two bytes in UTF-8 but goes out as its single CP1252
    // byte 0xC4, at 48 in the edited set. The edited fields that were not set, and the NULL one,
    // are 0.
    EXPECT_EQ(Bytes(s), Golden(64)
                            .At<int32_t>(0, 54)
                            .At<float>(4, 82.5f)
                            .At<float>(8, 178)
                            .At<float>(12, 26)
                            .At<uint8_t>(16, 'M')
                            .At<int32_t>(20, 2)
                            .At<int32_t>(24, 61)
                            .At<int32_t>(28, 130)
                            .At<int32_t>(32, 55)
                            .At<uint8_t>(48, 0xC4)
                            .Bytes());

    TIPNParAufn b;
    // The way back turns the byte 0xC4 into the UTF-8 text "Ä" again, which is why the text and
    // not just the byte is checked below.
    b.FillFields(&s);
    EXPECT_EQ(VarToStr(b.EsName("PatGeschlecht")->vWert), "M");
    EXPECT_EQ(VarToStr(b.EsName("PatGeschlechtEd")->vWert), "Ä");
    EXPECT_FLOAT_EQ(float(b.EsName("PatGewicht")->vWert.AsDouble()), 82.5f);
    EXPECT_EQ(b.EsName("ZielHF")->vWert.AsInteger(), 130);
    TIPNAufnStruct again;
    b.FillStruct(&again);
    // Filling a second structure from the read fields must give the same 64 bytes, so nothing is
    // lost in either direction.
    EXPECT_EQ(Bytes(again), Bytes(s));
}

TEST_F(IPNAufn, RestoreGivesTheRecordedSetBack)
{
    TIPNParAufn a;
    // Start time and Frei have no edited copy. They are noted here to show that restoring leaves
    // them alone.
    const TDateTime begin = a.EsName("UntersuchungsBeginn")->vWert.AsDateTime();
    Fill(*a.EsName("Frei"), "frei");
    TIPNAufnStruct s{};
    // The two sets differ in every value, so a field that restoring forgot would show up. The
    // inner braces zero the bytes between the sex at 16 and the next number at 20, which the
    // comparison includes.
    s.Org = {60, 70.5f, 170, 24.4f, 'W', {}, 1, 58, 120};
    s.Ed = {61, 71, 171, 24, 'M', {}, 3, 59, 125};
    a.FillFields(&s);
    a.RestoreOrgWerte();
    TIPNAufnStruct r;
    a.FillStruct(&r);
    // The edited age, for example, goes from 61 back to 60, while the recorded set stays as it
    // was.
    EXPECT_EQ(Bytes(r.Ed), Bytes(s.Org));
    EXPECT_EQ(Bytes(r.Org), Bytes(s.Org));
    EXPECT_EQ(a.EsName("UntersuchungsBeginn")->vWert.AsDateTime(), begin);
    EXPECT_EQ(Content(*a.EsName("Frei")), "frei");
}

// ---- results ----------------------------------------------------------------

class IPNAusw : public SettingsFixture {
protected:
    TIPNParAusw a_;
    TIPNAuswStruct s_;
    Variant& V(const char* name) { return a_.EsName(name)->vWert; }
    TEigenschaft& E(const char* name) { return *a_.EsName(name); }
    // Fills the same s_ on each call and returns a reference to it, so a later call changes what
    // an earlier reference shows. Tests that need an older state take a copy.
    TIPNAuswStruct& Struct()
    {
        a_.FillStruct(&s_);
        return s_;
    }
};

TEST_F(IPNAusw, NewRecordGivesVersionZeroNoListsAndNoRating)
{
    std::memset(&s_, 0x5A, sizeof s_);
    // The list counts at 28 and 532 are -1 when the record has no list, which differs from an
    // empty list with count 0. The edited set lies 504 bytes behind the recorded one: 28 + 504 =
    // 532.
    EXPECT_EQ(Bytes(Struct()), Golden(1016).At<int32_t>(28, -1).At<int32_t>(532, -1).Bytes());
}

TEST_F(IPNAusw, BothSetsAtTheirOffsets)
{
    V("Intervall") = Variant(int32_t(120));
    V("DeltaLast") = Variant(int32_t(25));
    V("AnfangsLast") = Variant(int32_t(50));
    V("HFGrenzeErreicht") = Variant(int16_t(1));  // as a flag column reads
    V("ZHFIndex") = Variant(int32_t(3));
    V("HFErreicht") = Variant(int32_t(162));
    // The first integer of the list is its count, so this is a list of the two values 140 and 155.
    // It lands unchanged from offset 28 on.
    Fill(E("HFMerker"), Int32s({2, 140, 155}));
    V("Score") = Variant(int32_t(7));
    V("SportTyp") = Variant(int32_t(4));
    V("Erschöpfungsabbruch") = Variant(true);
    V("EndeLast") = Variant(175.5);
    V("PWCSoll") = Variant(float(150));
    V("PWCErreicht") = Variant(140.0);
    V("AbsolutLeistung") = Variant(2.25);
    V("FitnessIndex") = Variant(1.0625);
    V("Beurteilung") = Variant("B");
    V("KardAlter") = Variant(int32_t(48));
    V("AusdauerHFLB") = Variant(int32_t(131));
    V("AusdauerHFFR") = Variant(int32_t(126));
    V("FettVerbrnHFLB") = Variant(int32_t(118));
    V("FettVerbrnHFFR") = Variant(int32_t(112));
    V("BeurteilungEd") = Variant("é");
    // NULL must come out as 0.0, so no entry for it appears in the expected bytes.
    V("FitnessIndexEd") = Variant::Null();
    V("ScoreEd") = Variant(int32_t(-3));
    // A list that exists with count 0 gives 0 at offset 532, not the -1 of a missing list.
    Fill(E("HFMerkerEd"), Int32s({0}));
    // Edited values are expected 504 bytes behind their recorded twins: the score at 432 and 936,
    // the rating at 472 and 976.
    EXPECT_EQ(Bytes(Struct()), Golden(1016)
                                   .At<int32_t>(4, 120)
                                   .At<int32_t>(8, 25)
                                   .At<int32_t>(12, 50)
                                   .At<uint8_t>(16, 1)
                                   .At<int32_t>(20, 3)
                                   .At<int32_t>(24, 162)
                                   .At<int32_t>(28, 2)
                                   .At<int32_t>(32, 140)
                                   .At<int32_t>(36, 155)
                                   .At<int32_t>(432, 7)
                                   .At<int32_t>(436, 4)
                                   .At<uint8_t>(440, 1)
                                   .At<float>(444, 175.5f)
                                   .At<float>(448, 150)
                                   .At<float>(452, 140)
                                   .At<float>(456, 2.25f)
                                   .At<double>(464, 1.0625)
                                   .At<int32_t>(472, 66)  // "B"
                                   .At<int32_t>(484, 48)
                                   .At<int32_t>(488, 131)
                                   .At<int32_t>(492, 126)
                                   .At<int32_t>(496, 118)
                                   .At<int32_t>(500, 112)
                                   .At<int32_t>(532, 0)
                                   .At<int32_t>(936, -3)
                                   .At<int32_t>(976, -23)  // "é", 0xE9 as a signed byte
                                   .Bytes());
}

TEST_F(IPNAusw, HeartRateListsHoldAtMostAHundredValues)
{
    // The count says 150 and 150 values do follow, so it is the structure's room for 100 that
    // limits the result. The last one kept is 1000 + 99 = 1099.
    std::string list = Int32s({150});
    for (int i = 0; i < 150; ++i)
        list += Int32s({1000 + i});
    Fill(E("HFMerker"), list);
    Fill(E("HFMerkerEd"), Int32s({10, 1, 2, 3}));  // announces more than it holds
    TIPNAuswStruct& s = Struct();
    EXPECT_EQ(s.Org.nHFMerkerAnzahl, 100);
    EXPECT_EQ(s.Org.HFMerker[99], 1099);
    // Here the blob's length decides: ten values are announced, three are there, so the count
    // becomes 3 and the next entry stays 0.
    EXPECT_EQ(s.Ed.nHFMerkerAnzahl, 3);
    EXPECT_EQ(s.Ed.HFMerker[2], 3);
    EXPECT_EQ(s.Ed.HFMerker[3], 0);

    s.Org.nHFMerkerAnzahl = 150;
    // A count of -1 is written back as the bare count with no values behind it.
    s.Ed.nHFMerkerAnzahl = -1;
    a_.FillFields(&s);
    EXPECT_EQ(s.Org.nHFMerkerAnzahl, 100);  // lowered in the caller's structure
    // The stored list is the lowered count followed by 100 values of four bytes, which is 400
    // bytes from behind the old count.
    EXPECT_EQ(Content(E("HFMerker")), Int32s({100}) + list.substr(4, 400));
    EXPECT_EQ(Content(E("HFMerkerEd")), Int32s({-1}));
}

TEST_F(IPNAusw, FreiBlobVersions)
{
    V("Beurteilung") = Variant("C");
    V("BeurteilungEd") = Variant("D");
    // In version 1 the numbers behind the version are ignored: 5 and 6 show up nowhere. The rating
    // is the character code of the letter, and the two free values get -9999.
    Fill(E("Frei"), Int32s({1, 5, 6}));
    TIPNAuswStruct s = Struct();
    EXPECT_EQ(s.nVersion, 1);
    // 0xC61C3C00 is the bit pattern of the float -9999, so one integer comparison covers the
    // rating, the integer and the float.
    EXPECT_EQ(Bytes(s).substr(472, 12), Int32s({'C', -9999, int32_t(0xC61C3C00)}));
    EXPECT_EQ(Bytes(s).substr(976, 12), Int32s({'D', -9999, int32_t(0xC61C3C00)}));

    const int32_t f1 = std::bit_cast<int32_t>(1.5f), f2 = std::bit_cast<int32_t>(-2.5f);
    // After the version the values come in pairs, recorded before edited: ratings 300 and 301,
    // nFrei1 7 and 8, fFrei1 1.5 and -2.5. The last pair, 99 and 98, belongs to nFrei2 and counts
    // from version 3 on, so version 2 must ignore it.
    Fill(E("Frei"), Int32s({2, 300, 301, 7, 8, f1, f2, 99, 98}));
    s = Struct();
    EXPECT_EQ(s.nVersion, 2);
    // With a version 2 blob the rating comes from the blob, 300, and no longer from the letter "C"
    // in the field.
    EXPECT_EQ(Bytes(s).substr(472, 12), Int32s({300, 7, f1}));
    EXPECT_EQ(Bytes(s).substr(976, 12), Int32s({301, 8, f2}));
    EXPECT_EQ(s.Org.nFrei2, 0);
    EXPECT_EQ(s.Ed.nFrei2, 0);

    Fill(E("Frei"), Int32s({3, 300, 301, 7, 8, f1, f2, 99, 98}));
    s = Struct();
    EXPECT_EQ(s.nVersion, 3);
    EXPECT_EQ(s.Org.nFrei2, 99);
    EXPECT_EQ(s.Ed.nFrei2, 98);

    // A short blob: what it lacks reads as 0.
    Fill(E("Frei"), Int32s({3, 300, 301}).substr(0, 10));
    s = Struct();
    EXPECT_EQ(s.nVersion, 3);
    EXPECT_EQ(s.Org.Beurteilung, 300);
    EXPECT_EQ(s.Ed.Beurteilung, 301 & 0xFFFF);
    EXPECT_EQ(s.Org.nFrei1, 0);
}

TEST_F(IPNAusw, FillFieldsThenFillStructGivesEveryValueBack)
{
    // The braces zero the padding as well, which the byte comparison at the end needs.
    TIPNAuswStruct in{};
    for (TIPNAuswSatz* set : {&in.Org, &in.Ed}) {
        // The edited set gets values one higher than the recorded set in nearly every field, so
        // mixing up the two sets or two lists would be noticed.
        const int d = set == &in.Ed ? 1 : 0;
        *set = TIPNAuswSatz{};
        set->Intervall = 60 + d;
        set->DeltaLast = 20 + d;
        set->AnfangsLast = 40 + d;
        set->HFGrenzeErreicht = 1;
        set->ZHFIndex = 2 + d;
        set->HFErreicht = 150 + d;
        set->nHFMerkerAnzahl = 2;
        set->HFMerker[0] = 100 + d;
        set->HFMerker[1] = 110 + d;
        set->Score = 9 + d;
        set->SportTyp = 1 + d;
        set->ErschoepfungsAbbruch = uint8_t(d);
        set->EndeLast = 200.5f + d;
        set->PWCSoll = 180.25f + d;
        set->PWCErreicht = 170 + d;
        set->AbsolutLeistung = 2.5f + d;
        set->FitnessIndex = 0.875 + d;
        // The letter field can hold just the 'A' of 0x141. The full number survives the round trip
        // because Frei keeps it too.
        set->Beurteilung = d ? 0 : 0x141;  // low byte 'A'; 0: no rating
        set->nFrei1 = 11 + d;
        set->fFrei1 = 1.25f + d;
        set->KardAlter = 45 + d;
        set->AusdauerHFLB = 130 + d;
        set->AusdauerHFFR = 125 + d;
        set->FettVerbrnHFLB = 115 + d;
        set->FettVerbrnHFFR = 110 + d;
        set->nFrei2 = 5 + d;
    }
    in.nVersion = 0;  // not read
    a_.FillFields(&in);
    EXPECT_EQ(VarToStr(V("Beurteilung")), "A");
    EXPECT_EQ(VarToStr(V("BeurteilungEd")), "");
    // Nine integers of four bytes: the version and four pairs of recorded and edited values.
    EXPECT_EQ(Content(E("Frei")).size(), 36u);
    TIPNAuswStruct& out = Struct();
    EXPECT_EQ(out.nVersion, 3);
    // FillStruct reports the version FillFields wrote, 3, and not the 0 passed in, so the expected
    // structure is adapted before the comparison.
    in.nVersion = 3;
    EXPECT_EQ(Bytes(out), Bytes(in));
}

TEST_F(IPNAusw, RestoreCopiesTheComputedValuesOnly)
{
    V("Intervall") = Variant(int32_t(60));
    V("IntervallEd") = Variant(int32_t(90));
    V("Erschöpfungsabbruch") = Variant(true);
    V("BeurteilungEd") = Variant("Z");
    V("Beurteilung") = Variant("A");
    // Stored as a single so that the check below can tell a copied Variant from one converted to
    // double.
    V("AbsolutLeistung") = Variant(float(2.5));
    Fill(E("HFMerker"), Int32s({1, 140}));
    Fill(E("HFMerkerEd"), Int32s({3, 1, 2, 3}));  // longer: replaced whole
    Fill(E("Frei"), Int32s({3, 1, 2}));
    Fill(E("Befund"), "Befund");
    a_.RestoreOrgWerte();
    EXPECT_EQ(V("IntervallEd").AsInteger(), 60);
    // The two names differ in the case of "abbruch" and "Abbruch", so pairing them by plainly
    // appending "Ed" would need a lookup that ignores case.
    EXPECT_TRUE(V("ErschöpfungsAbbruchEd").AsBool());
    EXPECT_EQ(VarToStr(V("BeurteilungEd")), "A");
    EXPECT_EQ(V("AbsolutLeistungEd").VarType(), varSingle);
    EXPECT_EQ(Content(E("HFMerkerEd")), Int32s({1, 140}));
    EXPECT_EQ(Content(E("HFMerker")), Int32s({1, 140}));
    EXPECT_EQ(Content(E("Frei")), Int32s({3, 1, 2}));
    EXPECT_EQ(Content(E("Befund")), "Befund");
    // Each computed value has its copy: the structure's two sets agree.
    TIPNAuswStruct& s = Struct();
    // Frei is not restored and still gives the sets the different ratings 1 and 2. So just the
    // first 468 bytes of each set are compared.
    EXPECT_EQ(Bytes(s.Org).substr(0, 468), Bytes(s.Ed).substr(0, 468));
}

// A one-character code whose character has no CP1252 byte is refused with
// the character named; the host's structure keeps what it held.
TEST_F(IPNAusw, CodeWithoutCp1252ByteIsRefusedAndLeavesTheStructure)
{
    TIPNParAufn aufn;
    aufn.EsName("PatGeschlechtEd")->vWert = Variant("β");
    V("Beurteilung") = Variant("≥ 50 %");
    TIPNAufnStruct s;
    std::memset(&s, 0x5A, sizeof s);
    std::memset(&s_, 0x5A, sizeof s_);
    // The garbage is remembered to show that a refused call changes no byte: the conversion has to
    // fail before anything is written to the structure.
    const std::string vorher = Bytes(s), vorherAusw = Bytes(s_);
    // Passes if the call raises EConvertError with the character in its message. A call that
    // returns normally is recorded as a failure, and another exception type is not caught here.
    const auto fehler = [](auto fill, const char* zeichen) {
        try {
            fill();
            ADD_FAILURE() << "not refused";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(zeichen), std::string::npos) << e.Message();
        }
    };
    fehler([&] { aufn.FillStruct(&s); }, "\"β\"");
    fehler([&] { a_.FillStruct(&s_); }, "\"≥\"");
    EXPECT_EQ(Bytes(s), vorher);
    EXPECT_EQ(Bytes(s_), vorherAusw);

    aufn.EsName("PatGeschlechtEd")->vWert = Variant("Äβ");  // only the first character is carried
    aufn.FillStruct(&s);
    EXPECT_EQ(s.Ed.PatGeschlecht, 0xC4);
}

}  // namespace
