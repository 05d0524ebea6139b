// The recording of a Holter examination: the recorder's file imported
// (TLangzeitEKG::LoadFromFile, in raw-file or in database mode) and a
// stored signal read back (RohdatenHeaderLesen, PacerSpikesLesen,
// PatEvents2EreignisListe, SignalAbschnittLesen, GetSamples, GetMaxValues
// and the pause check over them).
// The input: two bytes p (little-endian) for the recording values, then the
// file. Channels 1 + q % 3, bytes per point 2 - q / 3 % 2, stretches of
// 1 + q / 6 frames, with q the low 15 bits of p; the top bit imports in
// raw-file mode.
// An import must give the computed header, the blocks and the file's bytes
// (without a leading raw header of its own in raw-file mode) behind the data
// offset. A stored signal read back must give a header that fits it, or none;
// its stretches must add up to the frames behind the data offset, and a
// stretch outside the data has no frames.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "holter/HolterBytes.h"
#include "holter/edcEreignis.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edcPacerSpike.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"
#include "records/edcblob.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
constexpr int kRate = 200;
const int kMarker[] = {200, 20000};
const int kSpikes[] = {10, 20, 3000};

struct TWerte {
    int kanaele, bpp, strecke;
};

struct TProbe : TLangzeitEKG {
    explicit TProbe(const TWerte& w) : TLangzeitEKG("", nullptr, nullptr, false)
    {
        SetzeAufnahmeParameter("Rekorder", kBeginn, kBeginn + 1.0 / 24, w.kanaele, w.bpp, kRate,
                               0.0025);
    }
    using TLangzeitEKG::SignalAbschnittLesen;
    TStream& Signal() { return *bdSignal->EsName("Inhalt")->stmAktuell; }
    std::string SignalBytes()
    {
        TStream& s = Signal();
        s.SetPosition(0);
        std::string b = s.ReadBytes(s.Size());
        s.SetPosition(0);
        return b;
    }
};

void Pruefen(bool ok)
{
    if (!ok)
        std::abort();
}

// The raw-data folder, emptied after each import.
const std::string& RawOrdner()
{
    static TempDir ordner;
    static const bool gesetzt = [] {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        return reg.OpenKey(kZuzOVKey, true) &&
               (reg.WriteString("asRawFilePath", ordner.Path() + "/"), true);
    }();
    (void)gesetzt;
    return ordner.Path();
}

bool MitEigenemKopf(std::string_view datei)
{
    if (datei.size() < kLZEKGRohdatenHeaderLaenge)
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(datei.data());
    return IstRohdatenHeader(Get<int32_t>(b, 0), Get<int32_t>(b, 4), Get<int32_t>(b, 8));
}

void Importieren(const TWerte& w, std::string_view datei, bool rawFile)
{
    const std::string pfad = fuzz::TempFile("rekorder.dat", datei);
    {
        TProbe l(w);
        l.SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kBeginn, kBeginn + 1.0 / 24, w.kanaele,
                                        w.bpp, kRate, 0.0025, kMarker, 2, kSpikes, 3, false);
        const _TLZEKGRohdatenHeader kopf = l.lzrhHeader;
        const int groesse = l.LoadFromFile(pfad, 0, rawFile);
        if (groesse >= 0) {
            l.SetzePatEventData(kMarker, 2, nullptr);
            l.SetzePacerData(kSpikes, 3);
            const std::string_view nutzdaten =
                rawFile && MitEigenemKopf(datei) ? datei.substr(kLZEKGRohdatenHeaderLaenge) : datei;
            const std::string signal = l.SignalBytes();
            Pruefen(signal.size() == std::size_t(kopf.nDatenOffset) + nutzdaten.size() &&
                    std::string_view(signal).substr(std::size_t(kopf.nDatenOffset)) == nutzdaten);
            Pruefen(l.RohdatenHeaderLesen() && l.lzrhHeader.nDatenOffset == kopf.nDatenOffset &&
                    l.lzrhHeader.nPacerOffset == kopf.nPacerOffset);
            Pruefen(l.PacerSpikesLesen() && l.pslSpikes->Count() == 3);
            Pruefen(l.PatEvents2EreignisListe());
            Pruefen(int64_t(l.GetnEndePos()) == int64_t(nutzdaten.size()) / (w.kanaele * w.bpp));
        }
    }
    for (const auto& e : fs::directory_iterator(RawOrdner()))
        fs::remove_all(e.path());
}

void Lesen(const TWerte& w, std::string_view signal)
{
    TProbe l(w);
    TStream& s = l.Signal();
    s.SetSize(0);
    s.WriteBuffer(signal.data(), signal.size());
    s.SetPosition(0);
    if (l.RohdatenHeaderLesen())
        Pruefen(RohdatenHeaderPasst(l.lzrhHeader, int64_t(signal.size())));
    l.PacerSpikesLesen();
    l.PatEvents2EreignisListe();

    const int ende = l.GetnEndePos();
    std::vector<std::vector<int32_t>> k;
    int64_t gelesen = 0;
    for (int start = 0;; start += w.strecke) {
        const int r = l.SignalAbschnittLesen(start, w.strecke, k);
        Pruefen(r >= 0 && r <= w.strecke);
        if (r == 0)
            break;
        Pruefen(k.size() == std::size_t(w.kanaele));
        for (const auto& kanal : k)
            Pruefen(kanal.size() >= std::size_t(r));
        gelesen += r;
        Pruefen(gelesen <= ende);
    }
    Pruefen(gelesen == ende);
    Pruefen(l.SignalAbschnittLesen(0, INT_MAX, k) == ende);
    Pruefen(l.SignalAbschnittLesen(INT_MAX, INT_MAX, k) == 0 && k.empty());
    Pruefen(l.SignalAbschnittLesen(-1, w.strecke, k) == 0);

    std::vector<unsigned char> puffer(std::size_t(w.strecke) * w.kanaele * w.bpp);
    const int offset = l.lzrhHeader.nDatenOffset;
    Pruefen(l.GetSamples(&s, w.kanaele, w.bpp, 1, offset, 0, w.strecke, puffer.data()) ==
            std::min(ende, w.strecke));
    Pruefen(l.GetSamples(&s, w.kanaele, w.bpp, 1, offset, ende, w.strecke, puffer.data()) == 0);
    Pruefen(l.GetSamples(&s, w.kanaele, w.bpp, 1, offset, -1, w.strecke, puffer.data()) == 0);
    std::vector<short> maxima(std::size_t(w.kanaele));
    l.GetMaxValues(&s, w.kanaele, w.bpp, offset, 0, maxima.data());

    // A pause between two beats, checked against the signal.
    l.Einstellungen.bEPPauseRangeCheck = l.Einstellungen.bEPPauseStreuungCheck = true;
    const int zweiter = 10 + std::max(std::min(ende, 400), 1);
    l.ekgklKomplexe->Add(new TEKGKomplex(10, 1, 'N', 0, 0, zweiter - 10, 20, 40, 8, 8, {}, false));
    l.ekgklKomplexe->Add(new TEKGKomplex(zweiter, 1, 'N', 0, 0, 200, 20, 40, 8, 8, {}, false));
    TEKGEreignis pause(eaPause1, "", 0, 1, 2, 0, zweiter - 10, true, false, 0);
    l.EPPause(&pause);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    RawOrdner();
    if (size < 2)
        return 0;
    const int p = data[0] | (data[1] << 8);
    const int q = p & 0x7FFF;
    const TWerte w{1 + q % 3, 2 - q / 3 % 2, 1 + q / 6};
    const std::string_view datei = fuzz::Bytes(data + 2, size - 2);
    Importieren(w, datei, (p & 0x8000) != 0);
    Lesen(w, datei);
    return 0;
}
