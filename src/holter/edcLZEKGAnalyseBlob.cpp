// The analysis blob of a Holter examination: the header in version 4, 5 or
// 6, the beats, and the sections of events, statistics, heart-rate
// variability and saved statistics. What a stored blob lacks is rebuilt
// from the beats when it is read.

#include <algorithm>
#include <exception>
#include <string>

#include "analysis/HRVCalculator.h"
#include "holter/HolterBytes.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/MessageBox.h"
#include "records/edcblob.h"

namespace {

const StringTable kTexte{
    {15300, "Bereite Langzeit-EKG auf"},
    {15319, "Ereignisse ..."},
    {15321, "HRV ..."},
    {15406,
     "Dieses Langzeit-EKG wurde mit einer ältereren HRV-Datenstruktur abgespeichert. Die "
     "HRV muss neu berechnet werden!"},
};

constexpr int32_t kEreignisVersion = 1;
constexpr int kStatistikIntervallGelesen = 3600;  // s, rebuilt on read
constexpr int kTrendIntervallGelesen = 60;
constexpr int kHRVIntervall = 300;
constexpr double kSekundenProTag = 86400.0;

// The header image that is written, with its offsets.
enum class TVersion { v4, v5, v6 };

// The number of events in the all-events list.
int Ereignisse(TEKGEreignisListList* listen)
{
    // Without lists, or without an all-events list, the count is 0 and no null pointer is
    // followed.
    const TEKGEreignisList* alle = listen ? listen->GetEKGEreignisListenByType(eaAlle) : nullptr;
    return alle ? alle->Count() : 0;
}

}  // namespace

// Accepts a header only if marker, length and version fit together: 192 with 4, or 200 with 5 or
// 6. On success all three header copies are filled, so callers can read an offset from
// lzahHeaderV6 whatever version was stored. On failure lzahHeader goes back to its initial state
// and the result is false.
bool TLangzeitEKG::AnalyseHeaderLesen()
{
    TStream* s = bdAnalyse->EsName("Inhalt")->stmAktuell;
    lzahHeader = _TLZEKGAnalyseHeader{};
    if (!s)
        return false;
    bool ok = false;
    try {
        s->SetPosition(0);
        // 200 bytes is the longest header. A shorter blob yields fewer bytes, so each branch
        // checks the size again before the fields are taken; the 12 bytes tested first cover
        // marker, length and version.
        const std::string bytes = s->ReadBytes(std::min<int64_t>(s->Remaining(), 200));
        if (bytes.size() >= 12) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
            const int32_t magic = Get<int32_t>(p, 0), laenge = Get<int32_t>(p, 4),
                          version = Get<int32_t>(p, 8);
            if (magic == kMRVN && laenge == 192 && version == 4 && bytes.size() >= 192) {
                lzahHeader = AnalyseHeaderAusBytes(p, false);
                lzahHeaderV5 = lzahHeaderV6 = lzahHeader;
                // Version 4 has no place for the two extra offsets, so they are set to -1, the
                // mark for a missing section, and the reader then rebuilds instead of seeking.
                lzahHeaderV5.nStatistikOrgSaveOffset = -1;
                lzahHeaderV6.nStatistikOrgSaveOffset = lzahHeaderV6.nEStatistikOffset = -1;
                ok = true;
            } else if (magic == kMRVN && laenge == 200 && version == 5 && bytes.size() >= 200) {
                lzahHeaderV5 = AnalyseHeaderAusBytes(p, true);
                lzahHeader = lzahHeaderV6 = lzahHeaderV5;
                lzahHeaderV6.nEStatistikOffset = -1;
                bStatOrgSave = true;
                ok = true;
            } else if (magic == kMRVN && laenge == 200 && version == 6 && bytes.size() >= 200) {
                lzahHeaderV6 = AnalyseHeaderAusBytes(p, true);
                lzahHeader = lzahHeaderV5 = lzahHeaderV6;
                bStatOrgSave = bEStatOrgSave = true;
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        lzahHeader = _TLZEKGAnalyseHeader{};
    s->SetPosition(0);
    return ok;
}

namespace {

// Writes the header image of the blob's version at position 0 and returns
// to where the writer stands.
class TKopfSchreiber {
public:
    TKopfSchreiber(TLangzeitEKG& l, TStream& s) : l_(l), s_(s)
    {
        // The version follows from the two flags and is fixed for the whole store: neither gives
        // 4, bStatOrgSave alone gives 5, both give 6. bEStatOrgSave without bStatOrgSave still
        // gives 4. It must not change between calls, because the beats start directly behind a
        // header of this length.
        version_ = l.bStatOrgSave ? (l.bEStatOrgSave ? TVersion::v6 : TVersion::v5) : TVersion::v4;
    }
    TVersion Version() const { return version_; }
    int32_t Laenge() const { return version_ == TVersion::v4 ? 192 : 200; }
    // The image with the current 192 bytes and its own length, version and
    // beat offset; the two extra offsets as given.
    void Schreiben(int32_t orgSave, int32_t eStatistik)
    {
        const int64_t zurueck = s_.Position();
        s_.SetPosition(0);
        // Length, version and beat offset are set on a copy, so lzahHeader itself keeps the values
        // its caller gave it.
        _TLZEKGAnalyseHeader h = l_.lzahHeader;
        h.nHeaderLaenge = Laenge();
        h.nKomplexOffset = Laenge();
        if (version_ == TVersion::v4) {
            h.nVersion = 4;
            const auto b = AnalyseHeaderBytes(h);
            s_.WriteBuffer(b.data(), b.size());
        } else {
            h.nVersion = version_ == TVersion::v5 ? 5 : 6;
            h.nStatistikOrgSaveOffset = orgSave;
            h.nEStatistikOffset = version_ == TVersion::v6 ? eStatistik : 0;
            (version_ == TVersion::v5 ? l_.lzahHeaderV5 : l_.lzahHeaderV6) = h;
            const auto b = AnalyseHeaderBytes56(h);
            s_.WriteBuffer(b.data(), b.size());
        }
        // On the first call the writer stands at 0, so it stays behind the new header, at 192 or
        // 200, where the beats follow. On a later call, say from 50000, it returns to 50000 and
        // the next section is appended there.
        if (zurueck > s_.Position())
            s_.SetPosition(zurueck);
    }

private:
    TLangzeitEKG& l_;
    TStream& s_;
    TVersion version_;
};

// Writes one section at the end of what was written; its offset, or -1.
template <class F>
int32_t Abschnitt(TStream& s, F schreiben)
{
    const int64_t p = s.Position();
    if (schreiben(int(p)))
        return int32_t(p);
    // Going back to the start of a failed section lets the next one overwrite its partial bytes.
    // It also keeps them out of the final size, which is taken from the writer's position.
    s.SetPosition(p);
    return -1;
}

}  // namespace

// Writes header, beats and then the sections one after another, renewing the header after each. If
// an exception breaks off the store, the header names only sections that were completed. A section
// that reports failure gets offset -1 and does not stop the others. Without a stream nothing is
// stored and the result is still true.
bool TLangzeitEKG::AnalyseDatenVonListeInBlob()
{
    TStream* s = bdAnalyse->EsName("Inhalt")->stmAktuell;
    if (!s)
        return true;
    TEKGEreignisList* alle =
        ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
    // A text the event records cannot hold fails the store before the blob
    // changes; written, it would drop the whole event section.
    if (alle)
        alle->CheckTexte();
    _TLZEKGAnalyseHeader& h = lzahHeader;
    h.nMagic = kMRVN;
    h.nHeaderLaenge = 192;
    h.nVersion = 4;
    // All offsets start at -1 because the header goes out before the sections exist; an old offset
    // left here would point into bytes that are about to be overwritten.
    h.nEreignisOffset = h.nStatistikOffset = h.nStatistikEditOffset = h.nStatistikTrendOffset =
        h.nHRVOffset = -1;
    TKopfSchreiber kopf(*this, *s);
    h.nKomplexOffset = kopf.Laenge();
    int32_t orgSave = -1, eStatistik = -1;
    s->SetPosition(0);
    kopf.Schreiben(orgSave, eStatistik);
    // The beats must come directly after the first header, since nKomplexOffset is the header
    // length and not a measured position.
    ekgklKomplexe->Write(s);
    const auto weiter = [&](int32_t& offset, auto schreiben) {
        // The offset has to be assigned before the header is written: it refers to a field of
        // lzahHeader or to one of the two local offsets, and Schreiben picks up both.
        offset = Abschnitt(*s, schreiben);
        kopf.Schreiben(orgSave, eStatistik);
    };
    weiter(h.nEreignisOffset, [&](int p) { return EreignisseSchreiben(alle, s, p); });
    weiter(h.nStatistikOffset, [&](int p) {
        return StatistikSchreiben(lzsStatistik, nStatistikAnzahl, p, s, nStatistikIntervall);
    });
    weiter(h.nStatistikEditOffset, [&](int p) {
        return StatistikSchreiben(lzsStatistikEdit, nStatistikEditAnzahl, p, s,
                                  nStatistikEditIntervall);
    });
    weiter(h.nStatistikTrendOffset, [&](int p) {
        return StatistikSchreiben(lzsStatistikTrend, nStatistikTrendAnzahl, p, s,
                                  nStatistikTrendIntervall);
    });
    weiter(h.nHRVOffset, [&](int p) { return HRVSchreiben(s, p); });
    // These sections depend on the same version as the header, so nothing is written that the
    // header has no offset for.
    if (kopf.Version() != TVersion::v4)
        weiter(orgSave, [&](int p) {
            return StatistikSchreiben(lzsStatistikOrgSave, nStatistikOrgSaveAnzahl, p, s,
                                      nStatistikOrgSaveIntervall);
        });
    if (kopf.Version() == TVersion::v6)
        weiter(eStatistik, [&](int p) {
            return TCEStatistikSchreiben(tcesOrgSave, nTCEStatistikOrgSaveAnzahl,
                                         nTCEStatistikIntervall, s, p);
        });
    // A shorter analysis leaves no tail of the previous one.
    s->SetSize(s->Position());
    s->SetPosition(0);
    return true;
}

// Clears the lists, reads the header and the beats, then takes each section from the blob or
// rebuilds it from those beats. The beats must therefore come first. The result is false only
// without a stream or a positive beat offset; sections that had to be rebuilt still give true.
bool TLangzeitEKG::AnalyseDatenVonBlobInListe()
{
    const std::string aktion = LoadStr(15300);
    ResetAlleKomplexEreignisListen();
    AnalyseHeaderLesen();
    const int rate = GetnAbtastRate();
    if (rate > 0) {
        dtAnalyseBeginn =
            lzrhHeader.dBeginn + double(lzahHeader.nErsterSample) / rate / kSekundenProTag;
        dtAnalyseEnde =
            lzrhHeader.dBeginn + double(lzahHeader.nLetzterSample) / rate / kSekundenProTag;
    }
    TStream* s = bdAnalyse->EsName("Inhalt")->stmAktuell;
    if (lzahHeader.nKomplexOffset <= 0 || !s)
        return false;
    // Steps below set this when they rebuild something the findings rest on; the text is created
    // once at the end, after all sections are in place.
    bBefundNeu = false;
    // The offsets are taken from this copy, so a change to lzahHeader during a rebuild cannot
    // redirect the later reads.
    const _TLZEKGAnalyseHeader h = lzahHeader;
    try {
        s->SetPosition(h.nKomplexOffset);
        ekgklKomplexe->Read(s);
    } catch (const std::exception&) {
        // The beats read so far stay.
    }
    const bool schlaege = ekgklKomplexe->Count() > 0;
    if (schlaege) {
        TEKGEreignisList* alle =
            ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
        // Only a missing section or a missing list leads to events built from the beats. The
        // result of EreignisseLesen is not used in the other branch, so an unreadable event
        // section leaves an empty list and is not rebuilt, unlike the statistics.
        if (h.nEreignisOffset < 0 || !alle) {
            SonderKomplexEreignisListenErzeugen(false);
            StreifenListeErzeugen();
            TLZEKGStreifenArten arten;
            arten << lzsaAuto << lzsaAndere;
            ErzeugeStreifenToPrint(arten);
            // Older stores left an empty event list out: the findings stand
            // unless the beats give events.
            bBefundNeu = !alle || Ereignisse(ekgellEreignisse.get()) > 0;
        } else {
            DBProgress(aktion, "", "", 0);
            SonderKomplexListenAuffuellen();
            EreignisseLesen(*alle, s, h.nEreignisOffset);
            // Distribution works on the all-events list, so it has to follow the reading.
            EreignisseAufListenVerteilen();
        }
    }
    // A section that is missing or unreadable is rebuilt from the beats; an
    // examination stored before its analysis has none to rebuild it from.
    const auto neu = [schlaege](bool gelesen) { return !gelesen && schlaege; };
    // The order of the conditions matters: a negative offset stops before the read, and the count
    // is tested only after the read has set it. A section that reads well but holds 0 entries
    // counts as missing.
    if (neu(h.nStatistikOffset >= 0 &&
            StatistikLesen(lzsStatistik, nStatistikAnzahl, nStatistikIntervall, s,
                           h.nStatistikOffset, 10, 30) &&
            nStatistikAnzahl > 0)) {
        StatistikNeu(kStatistikIntervallGelesen, true, 10, 30);
        bBefundNeu = true;
    }
    if (neu(h.nStatistikEditOffset >= 0 &&
            StatistikLesen(lzsStatistikEdit, nStatistikEditAnzahl, nStatistikEditIntervall, s,
                           h.nStatistikEditOffset, 40, 60) &&
            nStatistikEditAnzahl > 0)) {
        StatistikEditNeu();
        bBefundNeu = true;
    }
    if (neu(h.nStatistikTrendOffset >= 0 &&
            StatistikLesen(lzsStatistikTrend, nStatistikTrendAnzahl, nStatistikTrendIntervall, s,
                           h.nStatistikTrendOffset, 70, 100) &&
            nStatistikTrendAnzahl > 0)) {
        StatistikTrendNeu(kTrendIntervallGelesen, true, 70, 100);
        bBefundNeu = true;
    }
    if (neu(h.nHRVOffset >= 0 && HRVLesen(s, h.nHRVOffset))) {
        // The message appears only if a section was there but could not be read. With offset -1
        // the HRV is recalculated without a word to the user.
        if (h.nHRVOffset >= 0)
            MessageBox(LoadStr(15406), LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        // The version is taken from the calculator before the new calculation, or is 0 if there is
        // no calculator.
        nHRVVersion = hrvcBerechnung ? hrvcBerechnung->nVersion : 0;
        HRVAnalyse(Einstellungen.LZEKGFensterHRV, kHRVIntervall);
    }
    if (bStatOrgSave) {
        // The V6 copy serves all versions, because the header reader fills it for each one it
        // accepts. Rebuilding this section or the next does not ask for new findings.
        const int32_t o = lzahHeaderV6.nStatistikOrgSaveOffset;  // -1 below version 5
        if (neu(o >= 0 &&
                StatistikLesen(lzsStatistikOrgSave, nStatistikOrgSaveAnzahl,
                               nStatistikOrgSaveIntervall, s, o, 40, 60) &&
                nStatistikOrgSaveAnzahl > 0))
            StatistikOrgSaveNeu();
    }
    if (bEStatOrgSave) {
        const int32_t o = lzahHeaderV6.nEStatistikOffset;  // -1 below version 6
        if (neu(o >= 0 && TCEStatistikLesen(tcesOrgSave, nTCEStatistikOrgSaveAnzahl,
                                            nTCEStatistikIntervall, s, o)))
            EStatistikOrgSaveNeu();
    }
    if (bBefundNeu)
        CreateLZEKGBefund(false);
    s->SetPosition(0);
    return true;
}

// Writes marker, version and list, the order EreignisseLesen expects. Exceptions end here as
// false, which Abschnitt turns into offset -1 so that the rest of the store goes on.
bool TLangzeitEKG::EreignisseSchreiben(TEKGEreignisList* liste, TStream* s, int nPosition)
{
    if (!liste || !s || nPosition < 0)
        return false;
    try {
        s->SetPosition(nPosition);
        s->WriteInt32(kMRVN);
        s->WriteInt32(kEreignisVersion);
        return liste->Write(s);
    } catch (const std::exception&) {
        return false;
    }
}

bool TLangzeitEKG::EreignisseLesen(TEKGEreignisList& liste, TStream* s, int nPosition)
{
    const std::string text = LoadStr(15319);
    DBProgress(text, "", "", 10);
    // Position 0 belongs to the header, so a section can only start at 1 or later.
    if (!s || nPosition < 1)
        return false;
    // The list is emptied before reading, so an unknown marker or version leaves it empty and not
    // with earlier events.
    liste.FreeItems();
    bool ok = false;
    try {
        s->SetPosition(nPosition);
        // The reads advance the stream by 4 bytes each, so the marker must be tested before the
        // version. The 8 bytes required are exactly these two values.
        if (s->Remaining() >= 8 && s->ReadInt32() == kMRVN && s->ReadInt32() == kEreignisVersion)
            ok = liste.Read(s);
        else
            ok = true;  // an empty list takes its place
    } catch (const std::exception&) {
        ok = false;
    }
    // A read that broke off may have added some events already; they are dropped so the list is
    // either complete or empty.
    if (!ok)
        liste.FreeItems();
    // Set after reading, so the list has this kind on success and on failure alike.
    liste.eArt = eaAlle;
    DBProgress(text, "", "", 100);
    return ok;
}

bool TLangzeitEKG::HRVSchreiben(TStream* s, int nPosition)
{
    // Without a calculator there is nothing to store; false gives the section offset -1, and a
    // later read recalculates the HRV if there are beats.
    if (!s || nPosition < 0 || !hrvcBerechnung)
        return false;
    try {
        s->SetPosition(nPosition);
        s->WriteInt32(kMRVN);
        // Straight into the blob: the Poincaré block of a day is large.
        hrvcBerechnung->Write(s);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns true only if the marker fits and the calculator accepts the data. Each other outcome,
// including an exception, is false and makes the caller recalculate. The check for 4 remaining
// bytes covers the marker alone; what follows is left to the calculator.
bool TLangzeitEKG::HRVLesen(TStream* s, int nPosition)
{
    const std::string text = LoadStr(15321);
    DBProgress(text, "", "", 10);
    bool ok = false;
    try {
        if (s && hrvcBerechnung) {
            s->SetPosition(nPosition);
            if (s->Remaining() >= 4 && s->ReadInt32() == kMRVN) {
                ok = hrvcBerechnung->Read(s);
                // The interval is taken over only from a complete read. The calculator's value is
                // divided by 1000, so 300000 becomes 300, the same scale as kHRVIntervall.
                if (ok)
                    nHRVIntervallLaenge = hrvcBerechnung->GetIntervallLaenge() / 1000;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    DBProgress(text, "", "", 100);
    return ok;
}
