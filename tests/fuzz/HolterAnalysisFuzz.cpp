// The analysis blob of a Holter examination (TLangzeitEKG::AnalyseHeaderLesen
// and AnalyseDatenVonBlobInListe) for a one-hour recording; what is missing
// or damaged is rebuilt from the beats. The statistics export (extended),
// the findings text and the interval arrays the variability is calculated
// from are built from what was read. The analysis is written back and read
// again into the same examination: it must give the same beats and
// statistics. Then the input is read once more into that examination, as a
// record read again does, and exported again. No statistics count may
// exceed the rows held.
// The heart-rate variability section is read, but not calculated anew from
// the beats (its Poincare block alone is 49 MB); its stream has a harness of
// its own (hrv_stream).
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "holter/edcKomplexList.h"
#include "holter/LZEKGDistArray.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"
#include "records/edcblob.h"

namespace {

struct TOhneHRVRechnung : TLangzeitEKG {
    TOhneHRVRechnung() : TLangzeitEKG("", nullptr, nullptr, false) {}
    bool HRVAnalyse(int, int) override { return false; }
};

void SetBlob(TLangzeitEKG& l, std::string_view blob)
{
    TStream& s = *l.bdAnalyse->EsName("Inhalt")->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(blob.data(), blob.size());
    s.SetPosition(0);
}

template <class R>
std::string Abbild(const std::vector<R>& a, int anzahl, int intervall)
{
    std::string b = std::to_string(anzahl) + "/" + std::to_string(intervall) + ":";
    if (anzahl > 0 && std::size_t(anzahl) <= a.size())
        b.append(reinterpret_cast<const char*>(a.data()), std::size_t(anzahl) * sizeof(R));
    return b;
}

// The four statistics with their counts and intervals. (A foreign
// time-course section reads as none and is rebuilt after a write.)
std::vector<std::string> Statistiken(const TLangzeitEKG& l)
{
    return {Abbild(l.lzsStatistik, l.nStatistikAnzahl, l.nStatistikIntervall),
            Abbild(l.lzsStatistikEdit, l.nStatistikEditAnzahl, l.nStatistikEditIntervall),
            Abbild(l.lzsStatistikTrend, l.nStatistikTrendAnzahl, l.nStatistikTrendIntervall),
            Abbild(l.lzsStatistikOrgSave, l.nStatistikOrgSaveAnzahl, l.nStatistikOrgSaveIntervall)};
}

// Every count within its array.
bool Stimmig(const TLangzeitEKG& l)
{
    const auto passt = [](int anzahl, std::size_t zeilen) {
        return anzahl <= 0 || std::size_t(anzahl) <= zeilen;
    };
    return passt(l.nStatistikAnzahl, l.lzsStatistik.size()) &&
           passt(l.nStatistikEditAnzahl, l.lzsStatistikEdit.size()) &&
           passt(l.nStatistikTrendAnzahl, l.lzsStatistikTrend.size()) &&
           passt(l.nStatistikOrgSaveAnzahl, l.lzsStatistikOrgSave.size()) &&
           passt(l.nTCEStatistikOrgSaveAnzahl, l.tcesOrgSave.size()) &&
           passt(l.nTCEStatistikAnzahl, l.tcesAktuell.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    static const bool erweitert = [] {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        return reg.OpenKey("\\SOFTWARE\\Kestrel\\Marovin24\\Batch", true) &&
               (reg.WriteBool("bErwStatExp", true), true);
    }();
    (void)erweitert;
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    TOhneHRVRechnung l;
    l.SetzeAufnahmeParameter("Rekorder", beginn, beginn + 1.0 / 24, 1, 2, 200, 0.0);
    l.lzrhHeader.dBeginn = beginn;
    l.lzrhHeader.nBytesProPunkt = 2;
    l.lzrhHeader.nKanalAnzahl = 1;
    l.lzrhHeader.nAbtastRate = 200;
    l.SetnAnalyseKanal(1);
    l.bStatOrgSave = l.bEStatOrgSave = true;
    const std::string_view bytes = fuzz::Bytes(data, size);
    SetBlob(l, bytes);
    if (!l.AnalyseDatenVonBlobInListe())
        return 0;
    if (!Stimmig(l))
        std::abort();
    l.GetStatistikASCII();
    l.ErzeugeBefundText(true);
    int paare = 0, intervalle = 0;
    l.GetRPosRRDistArray(paare, 300, intervalle);
    l.GetRPosNNDistArray(paare);
    const int schlaege = l.ekgklKomplexe->Count();
    const std::vector<std::string> statistiken = Statistiken(l);
    l.AnalyseDatenVonListeInBlob();
    if (!l.AnalyseDatenVonBlobInListe() || l.ekgklKomplexe->Count() != schlaege ||
        Statistiken(l) != statistiken)
        std::abort();

    SetBlob(l, bytes);
    l.AnalyseDatenVonBlobInListe();
    if (!Stimmig(l))
        std::abort();
    l.GetStatistikASCII();
    return 0;
}
