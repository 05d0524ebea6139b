/*
 * Reads the default period and, on request, the default training kinds from the registry, and
 * writes a default where a value is missing, so that it can be found and changed there. No
 * registry error derived from std::exception reaches the caller.
 */
#include "rehab/RTAuswParVorgaben.h"

#include <exception>
#include <string_view>

#include "platform/sys/Registry.h"
#include "rehab/RTArten.h"

namespace {

constexpr const char* kEinstellungenKey = "Software\\Kestrel\\Brisant\\Einstellungen";

// The value, or def written when it is missing; def when it cannot be read.
template <class T, class Lesen, class Schreiben>
T Wert(TRegistry& reg, std::string_view name, T def, Lesen lesen, Schreiben schreiben)
{
    try {
        if (reg.ValueExists(name))
            return lesen(name);
        // A failed write is swallowed like a failed read, so the default still counts when the key
        // cannot be written.
        schreiben(name, def);
    } catch (const std::exception&) {
    }
    return def;
}

int Zahl(TRegistry& reg, std::string_view name, int def)
{
    return Wert(
        reg, name, def, [&](std::string_view n) { return reg.ReadInteger(n); },
        [&](std::string_view n, int v) { reg.WriteInteger(n, v); });
}

std::string Text(TRegistry& reg, std::string_view name, const std::string& def)
{
    return Wert(
        reg, name, def, [&](std::string_view n) { return reg.ReadString(n); },
        [&](std::string_view n, const std::string& v) { reg.WriteString(n, v); });
}

}  // namespace

TRTAuswParVorgaben RTAuswParVorgabenLesen(bool bArten)
{
    TRTAuswParVorgaben v;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    try {
        // Without the key, the result keeps its initial members; the defaults given below are not
        // applied.
        if (!reg.OpenKey(kEinstellungenKey, true))
            return v;
    } catch (const std::exception&) {
        return v;
    }
    v.nBeginnOffset = Zahl(reg, "RTADefBeginnOffset", 28);
    v.nEndeOffset = Zahl(reg, "RTADefEndeOffset", 0);
    // When the kinds are not wanted, their value is neither read nor created.
    if (bArten)
        v.asArten = Text(reg, "RTADefArten", kRTADefArten);
    return v;
}
