/*
 * Converts the four anamnesis records to and from their blob bytes with one generic writer and one
 * generic reader. Each record type has a table that pairs a byte offset with a pointer to the
 * member kept there; Write and Read walk the same table, so both directions agree on the layout.
 * Texts go through a second list, built by Texte, which fixes their order for both. The public
 * functions at the end only pick the table for the record type.
 */
#include "records/PatADatBlobs.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace {

// One field of a record image: a flag (one byte) or a number (int32).
template <class S>
struct TFeld {
    // B and N set exactly one of the two member pointers; Write and Read test flag alone and use
    // zahl unchecked when flag is null.
    std::size_t ofs;
    bool S::*flag = nullptr;
    int32_t S::*zahl = nullptr;
};

template <class S>
constexpr TFeld<S> B(std::size_t ofs, bool S::*flag)
{
    return {ofs, flag, nullptr};
}

template <class S>
constexpr TFeld<S> N(std::size_t ofs, int32_t S::*zahl)
{
    return {ofs, nullptr, zahl};
}

using D = TPatADatDiagStruct;
using M = TPatADatMedikStruct;
using E = TPatADatEchoStruct;
using K = TPatADatBEKGStruct;

// A member missing from its table is neither stored nor loaded, and nothing fails to compile, so a
// new field needs an entry here as well as an offset. Bytes without an entry, such as 5 to 7
// between bAP and nGE, stay zero from the image's fill.
const TFeld<D> kDiag[] = {
    N(D::ofsVersion, &D::nVersion),
    B(D::ofsAP, &D::bAP),
    N(D::ofsGE, &D::nGE),
    B(D::ofsZNHI, &D::bZNHI),
    B(D::ofsVWI, &D::bVWI),
    B(D::ofsHWI, &D::bHWI),
    B(D::ofsKHKSonstige, &D::bKHKSonstige),
    B(D::ofsRhythmusStoerungen, &D::bRhythmusStoerungen),
    B(D::ofsVArrhythmien, &D::bVArrhythmien),
    B(D::ofsSVArrhythmien, &D::bSVArrhythmien),
    B(D::ofsVorhofflimmern, &D::bVorhofflimmern),
    B(D::ofsAVB, &D::bAVB),
    N(D::ofsAVBlock, &D::nAVBlock),
    B(D::ofsAA, &D::bAA),
    B(D::ofsPM, &D::bPM),
    B(D::ofsICD, &D::bICD),
    B(D::ofsRhStSonstige, &D::bRhStSonstige),
    B(D::ofsPCI, &D::bPCI),
    B(D::ofsPCIStent, &D::bPCIStent),
    B(D::ofsACB, &D::bACB),
    B(D::ofsIMA, &D::bIMA),
    B(D::ofsMKE, &D::bMKE),
    B(D::ofsAKE, &D::bAKE),
    B(D::ofsTKE, &D::bTKE),
    B(D::ofsPKE, &D::bPKE),
    B(D::ofsEingriffeSonstige, &D::bEingriffeSonstige),
    B(D::ofsDCM, &D::bDCM),
    B(D::ofsHCM, &D::bHCM),
    B(D::ofsRCM, &D::bRCM),
    B(D::ofsARVC, &D::bARVC),
    B(D::ofsNKCM, &D::bNKCM),
    B(D::ofsSpezCM, &D::bSpezCM),
    B(D::ofsCMSonstige, &D::bCMSonstige),
    B(D::ofsVitien, &D::bVitien),
    B(D::ofsSHKSonstige, &D::bSHKSonstige),
    B(D::ofsPAVK, &D::bPAVK),
    B(D::ofsArtHypertonie, &D::bArtHypertonie),
    B(D::ofsDiabetesMellitus, &D::bDiabetesMellitus),
    N(D::ofsDiabetesTyp, &D::nDiabetesTyp),
    B(D::ofsCOPD, &D::bCOPD),
    B(D::ofsNInsuff, &D::bNInsuff),
    B(D::ofsBAA, &D::bBAA),
    B(D::ofsAneurysma, &D::bAneurysma),
    B(D::ofsOrtho, &D::bOrtho),
    B(D::ofsDSonstige, &D::bDSonstige),
    N(D::ofsNYHA, &D::nNYHA),
};

const TFeld<M> kMedik[] = {
    N(M::ofsVersion, &M::nVersion),
    B(M::ofsACEHemmer, &M::bACEHemmer),
    B(M::ofsDiuretika, &M::bDiuretika),
    B(M::ofsBetaBlocker, &M::bBetaBlocker),
    B(M::ofsKalziumantagonisten, &M::bKalziumantagonisten),
    B(M::ofsTAH, &M::bTAH),
    B(M::ofsAntikoagulantien, &M::bAntikoagulantien),
    B(M::ofsLipidsenker, &M::bLipidsenker),
    B(M::ofsAntiarrhythmika, &M::bAntiarrhythmika),
    B(M::ofsDigitalis, &M::bDigitalis),
    B(M::ofsNitrate, &M::bNitrate),
    B(M::ofsMSonstige, &M::bMSonstige),
};

const TFeld<E> kEcho[] = {
    N(E::ofsVersion, &E::nVersion), B(E::ofsEchokardiographie, &E::bEchokardiographie),
    N(E::ofsEF, &E::nEF),           N(E::ofsPE, &E::nPE),
    N(E::ofsPLE, &E::nPLE),         N(E::ofsLV, &E::nLV),
};

const TFeld<K> kBEKG[] = {
    N(K::ofsVersion, &K::nVersion),
    B(K::ofsBEKG, &K::bBEKG),
    B(K::ofsBetaBlocker, &K::bBetaBlocker),
    B(K::ofsMErsch, &K::bMErsch),
    B(K::ofsDyspnoe, &K::bDyspnoe),
    B(K::ofsSTSenkung, &K::bSTSenkung),
    B(K::ofsAP, &K::bAP),
    B(K::ofsRhythmusStoerungen, &K::bRhythmusStoerungen),
    B(K::ofsBegrenzung, &K::bBegrenzung),
    N(K::ofsRuheHF, &K::nRuheHF),
    N(K::ofsMaxHF, &K::nMaxHF),
    N(K::ofsMaxLast, &K::nMaxLast),
    N(K::ofsSys, &K::nSys),
    N(K::ofsDia, &K::nDia),
};

// The record's texts in stored order (const for a const record).
template <class R>
auto Texte(R& r)
{
    using Text = std::conditional_t<std::is_const_v<R>, const std::string, std::string>;
    using S = std::remove_const_t<R>;
    std::vector<Text*> texte;
    // Only these two types own texts. The other two records get an empty list, so Write and Read
    // need no special case for them.
    if constexpr (std::is_same_v<S, D>)
        for (Text& t : r.asTexte)
            texte.push_back(&t);
    else if constexpr (std::is_same_v<S, M>)
        texte.push_back(&r.asMSonstige);
    return texte;
}

void PutInt32(std::string& image, std::size_t ofs, int32_t v)
{
    // Unsigned shifts give the same bytes on any host, for negative values too: 258 becomes 02 01
    // 00 00, and -1 becomes four ff bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        image[ofs + i] = static_cast<char>((u >> (8 * i)) & 0xff);
}

int32_t GetInt32(const std::string& image, std::size_t ofs)
{
    uint32_t u = 0;
    // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
    // signed, which would set the higher bits of u.
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(static_cast<uint8_t>(image[ofs + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// The texts' bytes; a character the blob cannot hold raises, naming it.
template <class S>
std::vector<std::string> TextBytes(const S& r)
{
    std::vector<std::string> bytes;
    for (const std::string* text : Texte(r))
        bytes.push_back(Cp1252FromUtf8Exact(*text));
    return bytes;
}

template <class S, std::size_t Count>
void Write(TStream& stream, S& r, const TFeld<S> (&felder)[Count])
{
    const std::vector<std::string> texte = TextBytes(r);  // before anything is written
    // The version is a table entry too, so it must be set before the loop copies it into the
    // image.
    r.nVersion = kPatADatVersion;
    std::string image(S::Groesse, '\0');
    for (const TFeld<S>& f : felder) {
        if (f.flag)
            image[f.ofs] = (r.*f.flag) ? 1 : 0;
        else
            PutInt32(image, f.ofs, r.*f.zahl);
    }
    stream.SetPosition(0);
    stream.WriteBuffer(image.data(), image.size());
    for (const std::string& bytes : texte) {
        // The count is that of the converted bytes, not of the UTF-8 string: "ü" takes two bytes
        // in memory but is stored as count 1 and one byte.
        stream.WriteInt32(static_cast<int32_t>(bytes.size()));
        stream.WriteBuffer(bytes.data(), bytes.size());
    }
    // Without the cut, a shorter record written over a longer one would leave old bytes behind the
    // new end.
    stream.SetSize(stream.Position());
    stream.SetPosition(0);
}

// Up to count bytes from the stream's position; what is missing stays zero.
std::string ReadPadded(TStream& stream, std::size_t count)
{
    std::string bytes(count, '\0');
    stream.Read(bytes.data(), count);
    return bytes;
}

// The texts after the record; false once the blob has ended or is damaged.
bool ReadText(TStream& stream, std::string& text)
{
    if (stream.Remaining() < 4)
        return false;
    const int32_t count = stream.ReadInt32();
    // ReadInt32 has already moved past the count, so Remaining is what is left for the text
    // itself. Checking before ReadBytes keeps a damaged count from setting the size of a read.
    if (count < 0 || count > stream.Remaining())
        return false;
    std::string bytes = stream.ReadBytes(count);
    // Without a zero byte find gives npos, the largest size_t, and min keeps the full length;
    // "ab\0cd" is cut to "ab".
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    text = Utf8FromCp1252(bytes);
    return true;
}

template <class S, std::size_t Count>
void Read(TStream& stream, S& r, const TFeld<S> (&felder)[Count])
{
    r = S{};
    stream.SetPosition(0);
    const std::string image = ReadPadded(stream, S::Groesse);
    // An empty stream gives a zero image and so version 0, which leaves the record in its reset
    // state.
    if (GetInt32(image, S::ofsVersion) == kPatADatVersion) {
        for (const TFeld<S>& f : felder) {
            if (f.flag)
                r.*f.flag = image[f.ofs] != 0;
            else
                r.*f.zahl = GetInt32(image, f.ofs);
        }
        // Texts have no offsets, so each starts where the one before ended. After a failed count
        // the next start is unknown, hence the break.
        for (std::string* text : Texte(r))
            if (!ReadText(stream, *text))
                break;
    }
    stream.SetPosition(0);
}

}  // namespace

void WritePatADat(TStream& stream, TPatADatDiagStruct& r)
{
    Write(stream, r, kDiag);
}
void WritePatADat(TStream& stream, TPatADatMedikStruct& r)
{
    Write(stream, r, kMedik);
}
void WritePatADat(TStream& stream, TPatADatEchoStruct& r)
{
    Write(stream, r, kEcho);
}
void WritePatADat(TStream& stream, TPatADatBEKGStruct& r)
{
    Write(stream, r, kBEKG);
}

void CheckPatADatTexte(const TPatADatDiagStruct& r)
{
    // The converted bytes are dropped; the call is made for the exception alone.
    TextBytes(r);
}
void CheckPatADatTexte(const TPatADatMedikStruct& r)
{
    TextBytes(r);
}

void ReadPatADat(TStream& stream, TPatADatDiagStruct& r)
{
    Read(stream, r, kDiag);
}
void ReadPatADat(TStream& stream, TPatADatMedikStruct& r)
{
    Read(stream, r, kMedik);
}
void ReadPatADat(TStream& stream, TPatADatEchoStruct& r)
{
    Read(stream, r, kEcho);
}
void ReadPatADat(TStream& stream, TPatADatBEKGStruct& r)
{
    Read(stream, r, kBEKG);
}
