#include "training/BorgSkala.h"

#include <exception>

#include "platform/sys/Registry.h"

namespace {

constexpr int kKlassischVon = 6, kKlassischBis = 20;
constexpr int kModVon = 100, kModBis = 111;
constexpr int kDritteVon = 207, kDritteBis = 220;

bool In(int code, int von, int bis)
{
    return code >= von && code <= bis;
}

}  // namespace

TBorgSkala BorgSkalaVon(int code)
{
    if (In(code, kModVon, kModBis))
        return TBorgSkala::Modifiziert;
    if (In(code, kKlassischVon, kKlassischBis))
        return TBorgSkala::Klassisch;
    if (In(code, kDritteVon, kDritteBis))
        return TBorgSkala::Dritte;
    return TBorgSkala::Keine;
}

double BorgWert(int code)
{
    switch (BorgSkalaVon(code)) {
    case TBorgSkala::Modifiziert:
        return code == kModVon ? 0.0 : code == kModVon + 1 ? 0.5 : double(code - kModVon - 1);
    case TBorgSkala::Klassisch: return double(code);
    case TBorgSkala::Dritte: return double(code - 200);
    case TBorgSkala::Keine: break;
    }
    return -1.0;
}

TBorgAuswahl BorgAuswahl(int code, bool modifiziertVorgabe)
{
    switch (BorgSkalaVon(code)) {
    case TBorgSkala::Modifiziert: return {true, code - kModVon};
    case TBorgSkala::Klassisch: return {false, code - kKlassischVon};
    default: return {modifiziertVorgabe, -1};
    }
}

int BorgCode(bool modifiziert, int item)
{
    const int von = modifiziert ? kModVon : kKlassischVon;
    const int bis = modifiziert ? kModBis : kKlassischBis;
    return item < 0 || item > bis - von ? -1 : item + von;
}

bool BorgSkalaModifiziert()
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    try {
        if (!reg.OpenKey("\\Software\\Kestrel\\Brisant\\Einstellungen", true))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!reg.ValueExists("BorgSkalaModifiziert"))
        reg.WriteBool("BorgSkalaModifiziert", false);
    const bool modifiziert = reg.ReadBool("BorgSkalaModifiziert");
    reg.CloseKey();
    return modifiziert;
}
