// The blobs of a fitness-test evaluation: the heart-rate lists of both sets
// ("HFMerker", "HFMerkerEd") and the extension values ("Frei"), read into
// the exchange structure (TIPNParAusw::FillStruct) and written back
// (FillFields).
// The input: the three blobs, cut at fuzz::kSeparator.
// Once written, the structure must read back as it was written.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "platform/rtl/Stream.h"

namespace {

const char* const kBlobs[] = {"HFMerker", "HFMerkerEd", "Frei"};

bool Stimmig(const TIPNAuswSatz& s)
{
    return s.nHFMerkerAnzahl <= kIPNMaxHFMerker;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const auto teile = fuzz::Parts(fuzz::Bytes(data, size), 3);
    TIPNParAusw r;
    for (int i = 0; i < 3; ++i) {
        TStream& s = *r.EsName(kBlobs[i])->stmAktuell;
        s.SetSize(0);
        s.WriteBuffer(teile[std::size_t(i)].data(), teile[std::size_t(i)].size());
        s.SetPosition(0);
    }
    TIPNAuswStruct gelesen, wieder, nochmal;
    r.FillStruct(&gelesen);
    if (!Stimmig(gelesen.Org) || !Stimmig(gelesen.Ed))
        std::abort();
    r.FillFields(&gelesen);
    r.FillStruct(&wieder);
    r.FillFields(&wieder);
    r.FillStruct(&nochmal);
    if (std::memcmp(&wieder, &nochmal, sizeof wieder) != 0)
        std::abort();
    return 0;
}
