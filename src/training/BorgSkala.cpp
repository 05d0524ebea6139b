/*
 * Translates the stored rating code into a scale, a numeric value, a list item and a text.
 * BorgSkalaVon sorts a code into one of three ranges that do not overlap, and BorgWert and
 * BorgAuswahl build on its answer. BorgCode is the way back from a list item to a code, and
 * BorgWorte looks up the text through BorgAuswahl. The registry setting read at the end is
 * independent of the codes.
 */
#include "training/BorgSkala.h"

#include <exception>

#include "platform/sys/Registry.h"

namespace {

constexpr int kKlassischVon = 6, kKlassischBis = 20;
constexpr int kModVon = 100, kModBis = 111;
constexpr int kDritteVon = 207, kDritteBis = 220;

// The position in the array is the code less 6, so entries must stay in order and number fifteen,
// matching 6 to 20.
constexpr const char* kBorgOrg[] = {
    "6 - sehr geringe Belastung", "7- sehr geringe Belastung",   "8- sehr geringe Belastung",
    "9 - verhältnismäßig gering", "10 - verhältnismäßig gering", "11 - geringe Belastung",
    "12 - geringe Belastung",     "13 - mittlere Belastung",     "14 - mittlere Belastung",
    "15 - hohe Belastung",        "16 - hohe Belastung",         "17 - höhere Belastung",
    "18 - höhere Belastung",      "19 - höhere Belastung",       "20 - sehr hohe Belastung"};

constexpr const char* kBorgMod[] = {"0 - Null",
                                    "0,5 - sehr sehr leicht",
                                    "1- sehr leicht",
                                    "2 - leicht",
                                    "3 - mäßig",
                                    "4 - etwas schwer",
                                    "5 - schwer",
                                    "6 - schwer",
                                    "7 - sehr schwer",
                                    "8 - sehr schwer",
                                    "9 - sehr sehr schwer",
                                    "10 - maximal",
                                    ""};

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
        // The half step shifts the rest by one: 100 gives 0, 101 gives 0.5, 102 gives 1 and 111
        // gives 10.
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
    // Codes of the third scale end here too: they have a value but no list item, so BorgWorte
    // returns an empty text for them.
    default: return {modifiziertVorgabe, -1};
    }
}

int BorgCode(bool modifiziert, int item)
{
    const int von = modifiziert ? kModVon : kKlassischVon;
    const int bis = modifiziert ? kModBis : kKlassischBis;
    // Classic item 0 gives 6 and item 14 gives 20. Modified item 11 gives 111, while item 12, the
    // empty entry, exceeds 111 - 100 and gives -1.
    return item < 0 || item > bis - von ? -1 : item + von;
}

std::span<const char* const> BorgTexte(bool modifiziert)
{
    if (modifiziert)
        return kBorgMod;
    return kBorgOrg;
}

std::string BorgWorte(int code)
{
    const TBorgAuswahl wahl = BorgAuswahl(code, false);
    return wahl.nItem < 0 ? std::string() : BorgTexte(wahl.bModifiziert)[std::size_t(wahl.nItem)];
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
