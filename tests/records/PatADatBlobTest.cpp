// The four anamnesis blobs: their byte layout, round trips and what damaged
// or foreign content reads as.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Stream.h"
#include "records/PatADatBlobs.h"

namespace {

using D = TPatADatDiagStruct;
using M = TPatADatMedikStruct;
using E = TPatADatEchoStruct;
using K = TPatADatBEKGStruct;

// A field at its documented offset.
template <class S>
struct Slot {
    std::size_t ofs;
    // Exactly one of the two pointers is set. The loops below test flag first and use zahl without
    // a check when flag is null.
    bool S::*flag = nullptr;
    int32_t S::*zahl = nullptr;
};
template <class S>
Slot<S> F(std::size_t ofs, bool S::*flag)
{
    return {ofs, flag, nullptr};
}
template <class S>
Slot<S> I(std::size_t ofs, int32_t S::*zahl)
{
    return {ofs, nullptr, zahl};
}

// A number starts at a multiple of 4, which leaves gaps after some flags: bAP is at 4 and nGE at
// 8, so bytes 5 to 7 belong to no field. The last number at 68 ends the record at 72, where the
// texts begin.
const std::vector<Slot<D>> kDiagSlots = {F(4, &D::bAP),
                                         I(8, &D::nGE),
                                         F(12, &D::bZNHI),
                                         F(13, &D::bVWI),
                                         F(14, &D::bHWI),
                                         F(15, &D::bKHKSonstige),
                                         F(16, &D::bRhythmusStoerungen),
                                         F(17, &D::bVArrhythmien),
                                         F(18, &D::bSVArrhythmien),
                                         F(19, &D::bVorhofflimmern),
                                         F(20, &D::bAVB),
                                         I(24, &D::nAVBlock),
                                         F(28, &D::bAA),
                                         F(29, &D::bPM),
                                         F(30, &D::bICD),
                                         F(31, &D::bRhStSonstige),
                                         F(32, &D::bPCI),
                                         F(33, &D::bPCIStent),
                                         F(34, &D::bACB),
                                         F(35, &D::bIMA),
                                         F(36, &D::bMKE),
                                         F(37, &D::bAKE),
                                         F(38, &D::bTKE),
                                         F(39, &D::bPKE),
                                         F(40, &D::bEingriffeSonstige),
                                         F(41, &D::bDCM),
                                         F(42, &D::bHCM),
                                         F(43, &D::bRCM),
                                         F(44, &D::bARVC),
                                         F(45, &D::bNKCM),
                                         F(46, &D::bSpezCM),
                                         F(47, &D::bCMSonstige),
                                         F(48, &D::bVitien),
                                         F(49, &D::bSHKSonstige),
                                         F(50, &D::bPAVK),
                                         F(51, &D::bArtHypertonie),
                                         F(52, &D::bDiabetesMellitus),
                                         I(56, &D::nDiabetesTyp),
                                         F(60, &D::bCOPD),
                                         F(61, &D::bNInsuff),
                                         F(62, &D::bBAA),
                                         F(63, &D::bAneurysma),
                                         F(64, &D::bOrtho),
                                         F(65, &D::bDSonstige),
                                         I(68, &D::nNYHA)};
// The eleven flags end at offset 14. Byte 15 only fills the record up to 16, where its one text
// begins.
const std::vector<Slot<M>> kMedikSlots = {F(4, &M::bACEHemmer),    F(5, &M::bDiuretika),
                                          F(6, &M::bBetaBlocker),  F(7, &M::bKalziumantagonisten),
                                          F(8, &M::bTAH),          F(9, &M::bAntikoagulantien),
                                          F(10, &M::bLipidsenker), F(11, &M::bAntiarrhythmika),
                                          F(12, &M::bDigitalis),   F(13, &M::bNitrate),
                                          F(14, &M::bMSonstige)};
const std::vector<Slot<E>> kEchoSlots = {F(4, &E::bEchokardiographie), I(8, &E::nEF),
                                         I(12, &E::nPE), I(16, &E::nPLE), I(20, &E::nLV)};
// The eight flags fill bytes 4 to 11 exactly, so this record has no gaps.
const std::vector<Slot<K>> kBEKGSlots = {F(4, &K::bBEKG),
                                         F(5, &K::bBetaBlocker),
                                         F(6, &K::bMErsch),
                                         F(7, &K::bDyspnoe),
                                         F(8, &K::bSTSenkung),
                                         F(9, &K::bAP),
                                         F(10, &K::bRhythmusStoerungen),
                                         F(11, &K::bBegrenzung),
                                         I(12, &K::nRuheHF),
                                         I(16, &K::nMaxHF),
                                         I(20, &K::nMaxLast),
                                         I(24, &K::nSys),
                                         I(28, &K::nDia)};

// Copied with memcpy because a count behind a text can lie at any offset, aligned or not. At least
// four bytes must follow ofs. The value is taken in the machine's byte order, as in Le32Bytes.
int32_t Le32(const std::string& b, std::size_t ofs)
{
    int32_t v;
    std::memcpy(&v, b.data() + ofs, 4);
    return v;
}

std::string Le32Bytes(int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Every field set (flags true, numbers distinct), written: each lies at its
// offset, the version is 1 and every other byte of the record is 0.
template <class S>
void ExpectLayout(const std::vector<Slot<S>>& slots, std::size_t size, std::size_t textCount)
{
    S r;
    // Numbers get 0x01020300 plus their index, so two swapped fields or a changed byte order show
    // up. Index 1, for example, gives 0x01020301, stored as 01 03 02 01.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].flag)
            r.*slots[i].flag = true;
        else
            r.*slots[i].zahl = 0x01020300 + int32_t(i);
    }
    TMemoryStream s;
    WritePatADat(s, r);
    const std::string b = s.Bytes();
    // An empty text still takes its 4-byte count: 72 + 8 * 4 = 104 bytes for D, 16 + 4 = 20 for M.
    ASSERT_EQ(b.size(), size + 4 * textCount);
    // Writing also sets the version in the record passed in, not only in the stream.
    EXPECT_EQ(r.nVersion, 1);
    // Starting from zeros makes the comparison cover the gaps between the fields too, so stray
    // bytes there fail the test.
    std::string expected(size, '\0');
    expected.replace(0, 4, Le32Bytes(1));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].flag)
            expected[slots[i].ofs] = 1;
        else
            expected.replace(slots[i].ofs, 4, Le32Bytes(0x01020300 + int32_t(i)));
    }
    EXPECT_EQ(b.substr(0, size), expected);
    for (std::size_t t = 0; t < textCount; ++t)
        EXPECT_EQ(Le32(b, size + 4 * t), 0) << "text " << t;
}

// Flags alternate, true at even indexes, and numbers are the index minus 20, so both signs occur:
// nGE at index 1 becomes -19 and nNYHA at index 44 becomes 24. Each text has its own number and
// two letters outside ASCII.
D FullDiag()
{
    D d;
    for (std::size_t i = 0; i < kDiagSlots.size(); ++i) {
        if (kDiagSlots[i].flag)
            d.*kDiagSlots[i].flag = i % 2 == 0;
        else
            d.*kDiagSlots[i].zahl = int32_t(i) - 20;
    }
    for (std::size_t t = 0; t < d.asTexte.size(); ++t)
        d.asTexte[t] = "Text " + std::to_string(t + 1) + " Größe";
    return d;
}

template <class S>
S ReadBack(const std::string& bytes)
{
    TMemoryStream s(bytes);
    S r;
    // A value no test expects: the reader has to replace it, with 1 for a readable blob and 0
    // otherwise.
    r.nVersion = 77;
    ReadPatADat(s, r);
    // Reading leaves the stream at its start, also for empty or damaged content.
    EXPECT_EQ(s.Position(), 0);
    return r;
}

// Takes the record by value, so the version set while writing does not reach the caller's record.
// That is why the round trips set nVersion to 1 themselves before comparing.
template <class S>
std::string Written(S r)
{
    TMemoryStream s;
    WritePatADat(s, r);
    return s.Bytes();
}

}  // namespace

TEST(PatADatBlob, EveryFieldAtItsOffset)
{
    // Record size without the texts, then the number of texts.
    ExpectLayout(kDiagSlots, 72, 8);
    ExpectLayout(kMedikSlots, 16, 1);
    ExpectLayout(kEchoSlots, 24, 0);
    ExpectLayout(kBEKGSlots, 32, 0);
}

TEST(PatADatBlob, TextsFollowTheRecordAsCountedCp1252)
{
    D d;
    d.asTexte[0] = "Ä";
    d.asTexte[7] = "xy";
    const std::string b = Written(d);
    // The count is in bytes of Cp1252, where Ä is the single byte C4. The 24 zeros are the counts
    // of the six empty texts between the first and the eighth.
    EXPECT_EQ(b.substr(72), Le32Bytes(1) + "\xc4" + std::string(24, '\0') + Le32Bytes(2) + "xy");
    M m;
    m.asMSonstige = "ASS 100";
    EXPECT_EQ(Written(m).substr(16), Le32Bytes(7) + "ASS 100");
}

TEST(PatADatBlob, EveryFieldAndTextReadsBackAsWritten)
{
    D d = FullDiag();
    const D gelesen = ReadBack<D>(Written(d));
    d.nVersion = 1;
    // Compares all fields at once, so a field missing from the slot tables would still be noticed
    // here.
    EXPECT_EQ(gelesen, d);

    M m;
    m.bACEHemmer = m.bTAH = m.bNitrate = m.bMSonstige = true;
    m.asMSonstige = "Marcumar, ASS";
    M mb = ReadBack<M>(Written(m));
    m.nVersion = 1;
    EXPECT_EQ(mb, m);

    E e{0, true, 55, 3, 4, 2};
    E eb = ReadBack<E>(Written(e));
    e.nVersion = 1;
    EXPECT_EQ(eb, e);

    K k{0, true, true, false, true, false, true, false, true, 60, 140, 100, 190, 90};
    K kb = ReadBack<K>(Written(k));
    k.nVersion = 1;
    EXPECT_EQ(kb, k);
}

TEST(PatADatBlob, OtherVersionOrEmptyBlobReadsAsZeros)
{
    std::string b = Written(FullDiag());
    // Only the version changes; the filled fields and texts behind it must then be ignored
    // altogether.
    b.replace(0, 4, Le32Bytes(2));
    EXPECT_EQ(ReadBack<D>(b), D{});
    EXPECT_EQ(ReadBack<D>(""), D{});
    // Three bytes are too few for the version, so even these non-zero bytes leave no trace in the
    // result.
    EXPECT_EQ(ReadBack<K>(std::string(3, '\1')), K{});
}

TEST(PatADatBlob, CutShortGivesZerosForTheMissingBytesAndEmptyTexts)
{
    const D full = FullDiag();
    const std::string b = Written(full);
    // Thirty bytes end inside the run of flags. bICD is true in FullDiag (index 14), so reading
    // false shows that the byte was missing and not merely unset.
    const D cut = ReadBack<D>(b.substr(0, 30));
    EXPECT_EQ(cut.bAA, full.bAA);  // offset 28
    EXPECT_EQ(cut.bPM, full.bPM);  // offset 29
    EXPECT_FALSE(cut.bICD);        // offset 30: missing
    EXPECT_EQ(cut.nNYHA, 0);
    EXPECT_EQ(cut.asTexte, D{}.asTexte);

    // The third text cut off in its bytes: the first two stay.
    std::size_t ofs = 72;
    // Steps over two texts, each a count and its bytes. "Text 1 Größe" has 12 bytes in Cp1252, so
    // ofs goes from 72 to 88 to 104. The cut at ofs + 6 then keeps the third count and two of its
    // bytes.
    for (int t = 0; t < 2; ++t)
        ofs += 4 + std::size_t(Le32(b, ofs));
    const D texte = ReadBack<D>(b.substr(0, ofs + 6));
    EXPECT_EQ(texte.asTexte[1], full.asTexte[1]);
    // A text cut short is dropped whole, not returned in part, and those after it are empty.
    EXPECT_EQ(texte.asTexte[2], "");
    EXPECT_EQ(texte.asTexte[7], "");
}

TEST(PatADatBlob, BytesAfterTheLastTextAreIgnored)
{
    M m;
    m.asMSonstige = "Nitro";
    EXPECT_EQ(ReadBack<M>(Written(m) + "Rest von früher").asMSonstige, "Nitro");
    E e{0, true, 60, 0, 0, 1};
    EXPECT_EQ(ReadBack<E>(Written(e) + "xxxx").nEF, 60);
}

TEST(PatADatBlob, TextEndsAtAnEmbeddedZeroByte)
{
    M m;
    // The explicit length keeps the zero byte and "cd" in the text; a plain literal would already
    // end at "ab".
    m.asMSonstige = std::string("ab\0cd", 5);
    EXPECT_EQ(ReadBack<M>(Written(m)).asMSonstige, "ab");
}

TEST(PatADatBlob, NegativeOrOversizedCountEndsTheBlobThere)
{
    M m;
    m.bDigitalis = true;
    // Cuts off the count of the empty text, so that each count below takes its place.
    const std::string record = Written(m).substr(0, 16);
    // Five bytes follow the count, so 6 is the smallest count that is too large. The other values
    // are the limits of int32_t and -1, where a careless sum or conversion would go wrong.
    for (int32_t count : {-1, -2147483647 - 1, 6, 2147483647}) {
        const M r = ReadBack<M>(record + Le32Bytes(count) + "Hallo");
        EXPECT_TRUE(r.bDigitalis) << count;
        EXPECT_EQ(r.asMSonstige, "") << count;
    }
    D d;
    d.asTexte[0] = "eins";
    std::string b = Written(d);
    // The first text takes 4 bytes for its count and 4 for "eins", which puts the second count at
    // 72 + 8 = 80. The text before the bad count is kept.
    b.replace(72 + 8, 4, Le32Bytes(-5));  // the second count
    const D r = ReadBack<D>(b);
    EXPECT_EQ(r.asTexte[0], "eins");
    EXPECT_EQ(r.asTexte[1], "");
}

TEST(PatADatBlob, ShorterRewriteLeavesNoOldBytes)
{
    TMemoryStream s;
    D lang = FullDiag();
    lang.asTexte[3] = std::string(500, 'x');
    // The first content has to be longer than the second, otherwise nothing could be left over.
    WritePatADat(s, lang);
    D kurz;
    kurz.asTexte[0] = "kurz";
    WritePatADat(s, kurz);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Bytes(), Written(kurz));
    // Record, eight counts and the four bytes of "kurz": 108 in all.
    EXPECT_EQ(s.Size(), 72 + 8 * 4 + 4);
}
