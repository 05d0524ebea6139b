// The result files of the interpretation library read into a Holter
// examination of one hour (TLangzeitEKG::HESBeatTable2KomplexListe and
// HESEreignisse2EreignisListe over TLZEKGHESErgebnisDatei), then the events
// and statistics built from what was read.
// The input: the beat table, the ST file, the event table and the QT file,
// cut at fuzz::kSeparator.
// The beats read may raise (the library run reports it); the events must
// not. The beats must stay within the main list.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "AnalyseHeaderDefaults.h"
#include "FuzzSupport.h"
#include "holter/EKGEreignisArt.h"
#include "holter/HolterBytes.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/DateTime.h"

namespace {

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
const char* const kDateien[] = {".btf", ".stf", ".etf", ".qtf"};

struct TOhneHRVRechnung : TLangzeitEKG {
    TOhneHRVRechnung() : TLangzeitEKG("", nullptr, nullptr, true) {}
    bool HRVAnalyse(int, int) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const auto teile = fuzz::Parts(fuzz::Bytes(data, size), 4);
    TOhneHRVRechnung l;
    l.SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kBeginn, kBeginn + 1.0 / 24, 1, 2, 200,
                                    0.0025, nullptr, 0, nullptr, 0, true);
    l.SetbHES(true);
    l.SetnAnalyseKanal(1);
    _TLZEKGAnalyseHeader& h = l.lzahHeader;
    h.nMagic = kMRVN;
    h.nLetzterSample = 200 * 3600 - 1;
    h.nAnalyseBytes = 200 * 3600 * 2;
    fuzz::SetAnalyseDefaults(h);
    l.dtAnalyseBeginn = kBeginn;
    l.dtAnalyseEnde = kBeginn + 1.0 / 24;
    l.lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
    for (int i = 0; i < 4; ++i)
        std::ofstream(l.lzekgHES->DateiName(kDateien[i]), std::ios::binary)
            .write(teile[std::size_t(i)].data(), std::streamsize(teile[std::size_t(i)].size()));

    try {
        l.HESBeatTable2KomplexListe();
    } catch (const std::exception&) {
    }
    TEKGEreignisArten arten;
    arten << eaVerdachtVorhofflimmern << eaVorhofflimmern;
    if (!l.HESEreignisse2EreignisListe(arten))
        std::abort();
    l.SonderKomplexEreignisListenErzeugen(false);
    l.StatistikNeu(600, false, 0, 100);
    l.GetStatistikASCII();
    return 0;
}
