// The two blobs of a training prescription: "Ergometrie" (performance-test
// record or load-profile image, TPatTrKDat::WerteAnpassen) and
// "FreiesProfil" (trailer repair in TPatTrKDat::AfterRead, the editor's
// reader ReadFreiesProfil), and the free-list reader of the load-profile
// frame. The decoded values are written back and read again.
#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "training/FreiesProfil.h"
#include "training/LastProfilStruct.h"
#include "training/edcpattrkdat.h"

namespace {

void SetBlob(TDBObject& r, const char* name, std::string_view bytes)
{
    TStream& s = *r.EsName(name)->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(bytes.data(), bytes.size());
    s.SetPosition(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const std::string_view bytes = fuzz::Bytes(data, size);
    TPatTrKDat r(nullptr);
    SetBlob(r, "Ergometrie", bytes);
    SetBlob(r, "FreiesProfil", bytes);
    r.AfterRead(nullptr, nullptr);
    ReadFreiesProfil(*r.EsName("FreiesProfil")->stmAktuell);

    TMemoryStream liste(bytes);
    ReadFreiListe<TFreiLastStufe>(liste);
    ReadFreiListe<TFreiBDZeitpunkt>(liste);

    r.EsName("Trainingsart")->vWert =
        Variant(size % 2 ? Trainingsart::OeBH : Trainingsart::Konstantlast);
    r.BeforeWrite(nullptr, nullptr);
    r.WerteAnpassen();
    return 0;
}
