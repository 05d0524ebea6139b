/*
 * Pins the byte image that carries a load profile between TLastProfil and TLastProfilStruct: 1760
 * fixed bytes, with the free lists kept beside them. FillStruct writes a profile into the image
 * and SetFromStruct reads it back, while WriteToStream and ReadFromStream store the image with its
 * lists appended. The tests check single legs first and then round trips. Raw reads at literal
 * offsets stand against the struct's named offsets, so a shifted field can't hide behind a
 * matching getter. Several tests call AfterRead before FillStruct, because it derives the
 * ergospirometry flag from the form text.
 */
#include <bit>
#include <cstring>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "support/SettingsFixture.h"
#include "training/edcLastprofil.h"

namespace {

class LastProfilStructTest : public SettingsFixture {};

// Little-endian reads straight from the bytes, apart from the class's own getters.
int32_t RawInt(const uint8_t* bytes, std::size_t o)
{
    // Widening to uint32_t before the shift matters for the top byte: a uint8_t would promote to
    // int, where 0xFF << 24 doesn't fit. The bytes E8 03 00 00 give 1000.
    const uint8_t* p = bytes + o;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

double RawDouble(const TLastProfilStruct& s, std::size_t o)
{
    // Byte 7 goes in first and is pushed up by the seven that follow, so it ends as the most
    // significant one. 0.25, for example, is stored as six zero bytes followed by D0 3F.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | s.Data()[o + i];
    return std::bit_cast<double>(v);
}

int32_t RawInt(const TLastProfilStruct& s, std::size_t o)
{
    return RawInt(s.Data(), o);
}

// The layout, written out: property, offset, kind ('i' int32, 'f' flag, 'd' double).
constexpr struct {
    const char* name;
    // Counted from the start of the image. Bytes 12 to 15 and byte 89 are absent from the table,
    // because the load form code and the ergospirometry flag aren't plain copies of a property;
    // the first test checks them by hand.
    std::size_t ofs;
    char art;
} kLayout[] = {
    {"Nummer", 0, 'i'},
    {"Anfangslast", 4, 'i'},
    {"Anfangslastdauer", 8, 'i'},
    {"Stufenhoehe", 16, 'i'},
    {"Stufendauer", 20, 'i'},
    {"Rampensteigung", 24, 'i'},
    {"AGHFAktiv", 28, 'f'},
    {"AGSysAktiv", 29, 'f'},
    {"AGDiasAktiv", 30, 'f'},
    {"AGSTAktiv", 31, 'f'},
    {"AGHF", 32, 'i'},
    {"AGSys", 36, 'i'},
    {"AGDias", 40, 'i'},
    {"AGST", 44, 'i'},
    {"MaxLast", 48, 'i'},
    {"E1Dauer", 52, 'i'},
    {"E2Dauer", 56, 'i'},
    {"E1Typ", 60, 'f'},
    {"E2Typ", 61, 'f'},
    {"E1AbsWert", 64, 'i'},
    {"E2AbsWert", 68, 'i'},
    {"E1RelWert", 72, 'i'},
    {"E2RelWert", 76, 'i'},
    {"BDIntervallLast", 80, 'i'},
    {"BDIntervallErholung", 84, 'i'},
    {"BDMAuto", 88, 'f'},
    {"AGVESAktiv", 90, 'f'},
    {"AGVESMinute", 92, 'i'},
    {"AGVTACHAktiv", 96, 'f'},
    {"LaktatLaststufe", 97, 'f'},
    {"LaktatLastRampe", 98, 'f'},
    {"LaktatRampeMinute", 100, 'i'},
    {"LaktatErholung", 104, 'f'},
    {"LaktatErholungMinute", 108, 'i'},
    {"LaktatAuto", 112, 'f'},
    {"Typ", 116, 'i'},
    {"LBProtokoll", 120, 'i'},
    {"LBAnfangDauer", 124, 'i'},
    {"LBAnfangGeschwindigkeit", 128, 'd'},
    {"LBAnfangSteigung", 136, 'd'},
    {"LBStufeDauer", 144, 'i'},
    {"LBStufeGeschwindigkeit", 152, 'd'},
    {"LBStufeSteigung", 160, 'd'},
    {"LBMaxGeschwindigkeit", 168, 'd'},
    {"LBMaxSteigung", 176, 'd'},
    {"LBE1Dauer", 184, 'i'},
    {"LBE2Dauer", 188, 'i'},
    {"LBE1Typ", 192, 'f'},
    {"LBE2Typ", 193, 'f'},
    {"LBE1GeschwindigkeitAbsWert", 200, 'd'},
    {"LBE1SteigungAbsWert", 208, 'd'},
    {"LBE1GeschwindigkeitRelWert", 216, 'i'},
    {"LBE1SteigungRelWert", 220, 'i'},
    {"LBE2GeschwindigkeitAbsWert", 224, 'd'},
    {"LBE2SteigungAbsWert", 232, 'd'},
    {"LBE2GeschwindigkeitRelWert", 240, 'i'},
    {"LBE2SteigungRelWert", 244, 'i'},
    {"LaktatLBAutoStop", 248, 'f'},
};

// Distinct values for every slot; flags follow the parity pattern.
void Beschriften(TLastProfil& p, int paritaet)
{
    // k counts entries of all kinds together, and the checking loops must count the same way.
    // Stufenhoehe is entry 3 and gets 1051, LBAnfangGeschwindigkeit is entry 38 and gets 38.25.
    // The quarter is exact in binary, so the doubles can be compared for equality.
    int k = 0;
    for (const auto& f : kLayout) {
        // A reference, so the assignments below reach the profile; a copy would leave it at its
        // defaults.
        Variant& v = p.EsName(f.name)->vWert;
        if (f.art == 'i')
            v = Variant(int32_t(1000 + 17 * k));
        else if (f.art == 'd')
            v = Variant(0.25 + k);
        else
            v = Variant(k % 2 == paritaet);
        ++k;
    }
}

// The table, the two fields checked by hand and the padding list together account for each byte
// from 0 to 255. A field written to the wrong place therefore shows up as a wrong value or as a
// non-zero gap.
TEST_F(LastProfilStructTest, EveryValueLandsAtItsOffset)
{
    // Two passes flip each flag, so a byte stuck at 0 or 1 fails in one of them. AGHFAktiv, entry
    // 6, is true for parity 0 and false for parity 1.
    for (int paritaet = 0; paritaet < 2; ++paritaet) {
        TLastProfil p;
        Beschriften(p, paritaet);
        // Form and flag are set separately, with no AfterRead in between, so each must reach the
        // image by itself: the form as code 2 at offset 12, the flag as 1 in byte 89.
        p.EsName("Belastungsform")->vWert = Variant("BFRAMPE");
        p.bErgospirometrie = true;
        // A free-list blob is an int32 count followed by its records, four int32 for a load step
        // and two for a blood-pressure time. Here that makes two steps, {1, 10, 50, 60} and {2,
        // 20, 75, 120}, and one time, {1, 3}.
        SetBlob(p, "FRLastFrei", Int32s({2, 1, 10, 50, 60, 2, 20, 75, 120}));
        SetBlob(p, "BDLFrei", Int32s({1, 1, 3}));
        TLastProfilStruct s;
        p.FillStruct(&s);
        int k = 0;
        for (const auto& f : kLayout) {
            SCOPED_TRACE(f.name);
            if (f.art == 'i')
                EXPECT_EQ(RawInt(s, f.ofs), 1000 + 17 * k);
            else if (f.art == 'd')
                EXPECT_EQ(RawDouble(s, f.ofs), 0.25 + k);
            else
                EXPECT_EQ(s.Data()[f.ofs], k % 2 == paritaet ? 1 : 0);
            ++k;
        }
        EXPECT_EQ(RawInt(s, 12), 2);
        EXPECT_EQ(s.Data()[89], 1);
        // Gaps left by alignment, such as 62 and 63 ahead of the int32 at 64. Keeping them zero
        // lets equal profiles give identical bytes.
        for (std::size_t pad :
             {62,  63,  91,  99,  105, 106, 107, 113, 114, 115, 148, 149, 150, 151,
              194, 195, 196, 197, 198, 199, 249, 250, 251, 252, 253, 254, 255})
            EXPECT_EQ(s.Data()[pad], 0) << pad;
        // The five protocols from 256, 296 bytes each.
        EXPECT_EQ(std::memcmp(s.Data() + 256, "Bruce\0\0", 7), 0);
        // A protocol record holds its name, the stage count at 28 and eleven stages from 32, each
        // with speed, incline and duration as doubles: 32 + 11 * 24 = 296. Bruce counts seven
        // stages, so 6 * 24 + 16 below reaches the duration of the last counted one.
        EXPECT_EQ(RawInt(s, 256 + 28), 7);
        EXPECT_EQ(RawDouble(s, 256 + 32), 2.7);
        EXPECT_EQ(RawDouble(s, 256 + 32 + 8), 10.0);
        EXPECT_EQ(RawDouble(s, 256 + 32 + 6 * 24 + 16), -1.0);
        // 248 = 32 + 9 * 24 is the speed of stage 9. It lies beyond the seven counted stages and
        // is filled all the same.
        EXPECT_EQ(RawDouble(s, 256 + 248), 2.7);
        EXPECT_EQ(std::memcmp(s.Data() + 552, "Modified Bruce\0", 15), 0);
        EXPECT_EQ(RawInt(s, 552 + 28), 9);
        EXPECT_EQ(RawDouble(s, 552 + 32 + 8 * 24), 10.6);
        // The length of 6 takes in the terminating zero, so a longer name that merely starts with
        // Balke would fail.
        EXPECT_EQ(std::memcmp(s.Data() + 256 + 4 * 296, "Balke", 6), 0);
        // Counts and zero pointer slots.
        EXPECT_EQ(RawInt(s, 1736), 2);
        // The protocols end at 256 + 5 * 296 = 1736, where three pairs of count and slot begin.
        // The lists live in members of the struct, so a slot stays 0 even when its list exists.
        EXPECT_EQ(RawInt(s, 1740), 0);
        EXPECT_EQ(RawInt(s, 1744), 1);
        EXPECT_EQ(RawInt(s, 1748), 0);
        EXPECT_EQ(RawInt(s, 1752), 0);
        EXPECT_EQ(RawInt(s, 1756), 0);
        ASSERT_TRUE(s.FRLastFrei);
        EXPECT_EQ(*s.FRLastFrei, (std::vector<TFreiLastStufe>{{1, 10, 50, 60}, {2, 20, 75, 120}}));
        EXPECT_EQ(*s.BDLFrei, (std::vector<TFreiBDZeitpunkt>{{1, 3}}));
        EXPECT_FALSE(s.BDEFrei);
    }
    EXPECT_EQ(TLastProfilStruct::Groesse, 1760u);
}

TEST_F(LastProfilStructTest, LoadFormCodeAndErgospirometryTravelThroughTheImage)
{
    // BFSTUFEX still gives code 1 while BFFREIX gives 0, and case matters throughout. The code
    // keeps no trailing text, so BFSTUFEX comes back as BFSTUFE; a form with code 0 leaves the
    // fresh profile's text empty.
    const struct {
        const char* form;
        int32_t code;
        const char* zurueck;  // read into a fresh profile
    } faelle[] = {
        {"BFSTUFE", 1, "BFSTUFE"},
        {"BFSTUFE_SPIRO", 1, "BFSTUFE_SPIRO"},
        {"BFRAMPE", 2, "BFRAMPE"},
        {"BFRAMPE_SPIRO", 2, "BFRAMPE_SPIRO"},
        {"BFFREI", 3, "BFFREI"},
        {"BFFREIX", 0, ""},
        {"BFFREI_SPIRO", 0, ""},
        {"bfstufe", 0, ""},
        {"BF", 0, ""},
        {"", 0, ""},
        {"BFSTUFEX", 1, "BFSTUFE"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.form);
        TLastProfil p;
        p.EsName("Belastungsform")->vWert = Variant(f.form);
        // Sets bErgospirometrie from the form text. Without it FillStruct would see the false of a
        // new profile and the _SPIRO rows would fail.
        p.AfterRead(nullptr, nullptr);
        TLastProfilStruct s;
        p.FillStruct(&s);
        EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsBelastungsform), f.code);
        // The test on the code excludes BFFREI_SPIRO, which has the suffix but no code, so its
        // flag stays 0.
        const bool spiro = std::string(f.form).ends_with("_SPIRO") && f.code != 0;
        EXPECT_EQ(s.Data()[89], spiro ? 1 : 0);
        TLastProfil q;
        q.SetFromStruct(&s);
        EXPECT_EQ(VarToStr(q.EsName("Belastungsform")->vWert), f.zurueck);
        EXPECT_EQ(q.bErgospirometrie, spiro);
    }
}

TEST_F(LastProfilStructTest, SpiroFlagOnAnImageTurnsAStoredFormIntoItsSpiroForm)
{
    TLastProfil p;
    p.EsName("Belastungsform")->vWert = Variant("BFRAMPE");
    TLastProfilStruct s;
    // Code 0 leaves the form text of the profile in place, and the flag is then applied to
    // whatever stands there. That is why BFRAMPE has to be set beforehand.
    s.SetInt32(TLastProfilStruct::ofsBelastungsform, 0);
    s.SetFlag(TLastProfilStruct::ofsErgospirometrie, true);
    p.SetFromStruct(&s);
    EXPECT_EQ(VarToStr(p.EsName("Belastungsform")->vWert), "BFRAMPE_SPIRO");
    EXPECT_TRUE(p.bErgospirometrie);
}

TEST_F(LastProfilStructTest, FillNormalisesTheProfileButNotTheFirstGroup)
{
    TLastProfil frisch;
    TLastProfilStruct s;
    // The 0 of a new profile is a valid Typ and stays. The NULL further down becomes 1, and it is
    // AfterRead that does this before the fill.
    frisch.FillStruct(&s);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsTyp), 0);
    EXPECT_EQ(frisch.EsName("Typ")->vWert, Variant(int32_t(0)));

    TLastProfil p;
    p.EsName("Typ")->vWert = Variant::Null();
    p.AfterRead(nullptr, nullptr);  // a row with NULL nTyp_
    // These are cleared after AfterRead, which would have turned the NULL in LBProtokoll into 1.
    // FillStruct has a fallback of its own, and that one is 0.
    for (const char* n : {"LBE2GeschwindigkeitAbsWert", "LBE2SteigungAbsWert",
                          "LBE2GeschwindigkeitRelWert", "LBE2SteigungRelWert", "LBProtokoll"})
        p.EsName(n)->vWert = Variant::Null();
    p.EsName("LBE1Typ")->vWert = Variant("ja");
    p.EsName("AGVESMinute")->vWert = Variant(true);
    p.EsName("LBMaxSteigung")->vWert = Variant(true);  // a flag counts in a double slot
    p.FillStruct(&s);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsTyp), 1);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsLBProtokoll), 0);
    EXPECT_EQ(s.GetDouble(TLastProfilStruct::ofsLBE2GeschwindigkeitAbsWert), 0.0);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsLBE2SteigungRelWert), 0);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsAGVESMinute), 0);
    // A true variant converts to the number -1, so the slot holds -1.0 and not 1.0.
    EXPECT_EQ(s.GetDouble(TLastProfilStruct::ofsLBMaxSteigung), -1.0);
    // The replacements are written back to the profile as well, so these properties agree with
    // their slots after a fill.
    EXPECT_EQ(p.EsName("LBE2GeschwindigkeitAbsWert")->vWert, Variant(0.0));
    EXPECT_EQ(p.EsName("LBE2SteigungRelWert")->vWert, Variant(int32_t(0)));
    EXPECT_EQ(p.EsName("LBE1Typ")->vWert, Variant(false));
    EXPECT_EQ(p.EsName("AGVESMinute")->vWert, Variant(int32_t(0)));

    // The first group is converted as it stands: a NULL there is an error.
    p.EsName("AGHF")->vWert = Variant::Null();
    EXPECT_THROW(p.FillStruct(&s), EVariantError);
    EXPECT_THROW(p.FillStruct(nullptr), Exception);
}

TEST_F(LastProfilStructTest, FreeListsFollowTheirCountsAndRefillingReplacesThem)
{
    TLastProfil p;
    // One struct serves the successive fills, so a list left over from an earlier one would be
    // noticed.
    TLastProfilStruct s;
    p.FillStruct(&s);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl), 0);
    EXPECT_FALSE(s.FRLastFrei);
    SetBlob(p, "FRLastFrei", "xyz");  // too short for a count
    p.FillStruct(&s);
    EXPECT_FALSE(s.FRLastFrei);

    // Bytes after the counted records are ignored; a count larger than the
    // blob takes the records that are there.
    SetBlob(p, "FRLastFrei", Int32s({1, 1, 30, 50, 120, 99, 99}));
    SetBlob(p, "BDEFrei", Int32s({4, 1, 2, 2, 4}));
    p.FillStruct(&s);
    EXPECT_EQ(*s.FRLastFrei, (std::vector<TFreiLastStufe>{{1, 30, 50, 120}}));
    // The count is the number of records found, 2, and not the 4 announced by the blob. Code that
    // walks the list by this count depends on the two agreeing.
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsBDEFreiAnzahl), 2);
    EXPECT_EQ(*s.BDEFrei, (std::vector<TFreiBDZeitpunkt>{{1, 2}, {2, 4}}));

    // The fill before left one step in s. An empty blob has to remove that list as well as set its
    // count to 0.
    SetBlob(p, "FRLastFrei", "");
    p.FillStruct(&s);
    EXPECT_FALSE(s.FRLastFrei);
    EXPECT_EQ(s.GetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl), 0);

    TLastProfil q;
    // Old contents make it visible that SetFromStruct empties a blob whose list is missing instead
    // of leaving stale bytes. For BDLFrei the missing array outweighs the count of 3.
    SetBlob(q, "FRLastFrei", "alt");
    SetBlob(q, "BDLFrei", "alt");
    s.SetInt32(TLastProfilStruct::ofsBDLFreiAnzahl, 3);  // count without an array
    q.SetFromStruct(&s);
    EXPECT_EQ(BlobBytes(q, "FRLastFrei"), "");
    EXPECT_EQ(BlobBytes(q, "BDLFrei"), "");
    EXPECT_EQ(BlobBytes(q, "BDEFrei"), Int32s({2, 1, 2, 2, 4}));
}

TEST_F(LastProfilStructTest, RoundTripReproducesValuesFormListsAndRecoveryStages)
{
    // BFFREI_SPIRO is left out because it maps to code 0 and couldn't come back.
    for (const char* form : {"BFSTUFE", "BFRAMPE", "BFFREI", "BFSTUFE_SPIRO", "BFRAMPE_SPIRO"}) {
        SCOPED_TRACE(form);
        TLastProfil p;
        Beschriften(p, 1);
        p.EsName("Belastungsform")->vWert = Variant(form);
        p.AfterRead(nullptr, nullptr);
        SetBlob(p, "FRLastFrei", Int32s({2, 1, 10, 50, 60, 2, 20, 75, 120}));
        SetBlob(p, "BDLFrei", Int32s({1, 1, 3}));
        SetBlob(p, "BDEFrei", Int32s({2, 1, 1, 2, 5}));
        // Assigned after AfterRead, which loads stage 10 from Divers1 and would overwrite these
        // values. The protocol at index 3 gets {5.0, 3.0, -1.0}.
        for (int i = 0; i < 5; ++i)
            p.LBProtokolle[i].Stufen[10] = {2.0 + i, 1.0 * i, -1.0};
        TLastProfilStruct s;
        p.FillStruct(&s);
        TLastProfil q;
        q.SetFromStruct(&s);
        // Compared as numbers, so flags, integers and doubles can share one loop.
        for (const auto& f : kLayout)
            EXPECT_EQ(q.EsName(f.name)->vWert.AsDouble(), p.EsName(f.name)->vWert.AsDouble())
                << f.name;
        EXPECT_EQ(VarToStr(q.EsName("Belastungsform")->vWert), form);
        EXPECT_EQ(q.bErgospirometrie, p.bErgospirometrie);
        for (const char* b : {"FRLastFrei", "BDLFrei", "BDEFrei"})
            EXPECT_EQ(BlobBytes(q, b), BlobBytes(p, b)) << b;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Geschwindigkeit, 2.0 + i);
            EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Steigung, 1.0 * i);
            EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Dauer, -1.0);
            EXPECT_EQ(q.LBProtokolle[i].Anzahl, p.LBProtokolle[i].Anzahl);
        }
    }
}

TEST_F(LastProfilStructTest, StoredImageCarriesItsListsAndToleratesExtraBytes)
{
    TLastProfil p;
    p.EsName("Nummer")->vWert = Variant(int32_t(4));
    SetBlob(p, "FRLastFrei", Int32s({3, 1, 10, 50, 60, 2, 20, 75, 120, 3, 5, 100, 60}));
    SetBlob(p, "BDLFrei", Int32s({2, 1, 3, 2, 6}));
    TLastProfilStruct s;
    p.FillStruct(&s);
    TMemoryStream m;
    s.WriteToStream(m);
    // Three steps of 16 bytes and two times of 8 bytes follow the image, 1824 bytes in all.
    ASSERT_EQ(m.Size(), int64_t(1760 + 48 + 16));
    const uint8_t* kopf = m.Memory();
    EXPECT_EQ(RawInt(kopf, 1736), 3);
    // The slots are stored as 0 although two of the lists exist, so no memory address gets into
    // the stored blob.
    EXPECT_EQ(RawInt(kopf, 1740), 0);
    EXPECT_EQ(RawInt(kopf, 1748), 0);
    EXPECT_EQ(RawInt(kopf, 1756), 0);

    m.Seek(0, soEnd);
    m.WriteBuffer("overhang", 8);  // an over-long blob
    // The append left the position at the end; the read has to start at the image.
    m.SetPosition(0);
    TLastProfilStruct r;
    ASSERT_TRUE(r.ReadFromStream(m));
    EXPECT_EQ(std::memcmp(r.Data(), s.Data(), 1760), 0);
    EXPECT_EQ(r.FRLastFrei, s.FRLastFrei);
    EXPECT_EQ(r.BDLFrei, s.BDLFrei);
    // The eight surplus bytes would make exactly one blood-pressure record, but the count for this
    // list is 0, so they are not taken for one.
    EXPECT_FALSE(r.BDEFrei);
    TLastProfil q;
    q.SetFromStruct(&r);
    EXPECT_EQ(q.EsName("Nummer")->vWert, Variant(int32_t(4)));
    EXPECT_EQ(BlobBytes(q, "FRLastFrei"), BlobBytes(p, "FRLastFrei"));
    EXPECT_EQ(BlobBytes(q, "BDLFrei"), BlobBytes(p, "BDLFrei"));
}

TEST_F(LastProfilStructTest, TruncatedStoredImagesGiveZerosOrDropTheirLists)
{
    TLastProfil p;
    p.EsName("Nummer")->vWert = Variant(int32_t(9));
    TLastProfilStruct s;
    p.FillStruct(&s);
    TMemoryStream m;
    s.WriteToStream(m);

    // Shorter than the image: all zero, no lists.
    TMemoryStream kurz(m.Bytes().substr(0, 1759));
    TLastProfilStruct r;
    // Old contents show that a failed read clears the struct: offset 0 goes from 5 to 0 and the
    // list disappears.
    r.FRLastFrei.emplace(2);
    r.SetInt32(0, 5);
    EXPECT_FALSE(r.ReadFromStream(kurz));
    EXPECT_EQ(r.GetInt32(0), 0);
    EXPECT_FALSE(r.FRLastFrei);

    // Five free steps announced, 40 bytes behind the image: no steps, and the
    // blood-pressure lists read on from the end come out empty as well.
    s.SetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl, 5);
    s.SetInt32(TLastProfilStruct::ofsBDLFreiAnzahl, 1);
    s.FRLastFrei.emplace(5);
    s.BDLFrei.emplace(1);
    TMemoryStream lang;
    s.WriteToStream(lang);
    // The full stream has 1760 + 80 + 8 bytes. The cut leaves two and a half of the five steps and
    // nothing of the blood-pressure time.
    TMemoryStream abgeschnitten(lang.Bytes().substr(0, 1760 + 40));
    // The image itself is complete, so the read succeeds. FillStruct keeps the whole records of a
    // short blob, but here an incomplete list is dropped entirely and its count reset to 0.
    ASSERT_TRUE(r.ReadFromStream(abgeschnitten));
    EXPECT_EQ(r.GetInt32(0), 9);
    EXPECT_EQ(r.GetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl), 0);
    EXPECT_FALSE(r.FRLastFrei);
    EXPECT_FALSE(r.BDLFrei);
    EXPECT_EQ(r.GetInt32(TLastProfilStruct::ofsBDLFreiAnzahl), 0);
}

}  // namespace
