// The prescription defaults in the settings: read, or written with their
// built-in defaults where missing.

#include <variant>

#include "db/record/messages/ErrorBox.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "records/edcPatient.h"
#include "training/edcpattrkdat.h"

namespace {

using V = TTrainingsVorgaben;
using TZiel = std::variant<AnsiString V::*, int32_t V::*, bool V::*, float V::*>;

// One row ties a registry value name to a member of the defaults. The pointer type held in ziel
// decides how Lesen stores the value and which default counts: text for an AnsiString member,
// vorgabe for the other types. A string row therefore needs text, since it is nullptr unless
// given.
struct TWert {
    const char* name;
    TZiel ziel;
    double vorgabe;              // numbers and flags
    const char* text = nullptr;  // strings
};

const TWert kTraining[] = {
    {"Trainingsart", &V::Trainingsart, 0, "TRBFKL"},
    {"HFMax", &V::HFMax, 100},
    {"PMax", &V::PMax, 40},
    {"Anfangslast", &V::Anfangslast, 10},
    {"LastAnstieg", &V::LastAnstieg, 5},
    {"TrLastAnstieg", &V::TrLastAnstieg, 15},
    {"Intervall1", &V::Intervall1, 0},
    {"Intervall2", &V::Intervall2, 0},
    {"Rampe", &V::Rampe, 15},
    {"Trainingsdauer", &V::Trainingsdauer, 15},
    {"BDMIntervall", &V::BDMIntervall, 2},
    {"AGHF", &V::AGHF, 140},
    {"AGLast", &V::AGLast, 400},
    {"AGSystole", &V::AGSystole, 220},
    {"AGDiastole", &V::AGDiastole, 100},
    {"IDEWirktest", &V::IDEWirktest, 0},
    {"AKIDE", &V::AKIDE, 0},
    {"LBA1M", &V::LBA1M, 0},
    {"LBA1V", &V::LBA1V, 1.0},
    {"LBA2dM", &V::LBA2dM, 1.0},
    {"LBA2dV", &V::LBA2dV, 1.0},
    {"LBTPM", &V::LBTPM, 5.0},
    {"LBTPV", &V::LBTPV, 2.0},
    {"LBPSSHFMin", &V::LBPSSHFMin, 80},
    {"LBPSSHFMax", &V::LBPSSHFMax, 90},
    {"LBPSSMaxV", &V::LBPSSMaxV, 6.0},
};

// Reads the value into its member, or writes the default and takes it.
void Lesen(TRegistry& reg, const TWert& w, V& v)
{
    // Asked once, before the default is written. Afterwards the value would exist, and the two
    // uses in each branch below would no longer agree.
    const bool da = reg.ValueExists(w.name);
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(v.*member)>;
            if constexpr (std::is_same_v<T, AnsiString>) {
                if (!da)
                    reg.WriteString(w.name, w.text);
                v.*member = da ? reg.ReadString(w.name) : AnsiString(w.text);
            } else if constexpr (std::is_same_v<T, bool>) {
                // A flag's default travels as a double: 0 stands for false, anything else for
                // true.
                if (!da)
                    reg.WriteBool(w.name, w.vorgabe != 0);
                v.*member = da ? reg.ReadBool(w.name) : w.vorgabe != 0;
            } else if constexpr (std::is_same_v<T, float>) {
                if (!da)
                    reg.WriteFloat(w.name, w.vorgabe);
                v.*member = float(da ? reg.ReadFloat(w.name) : w.vorgabe);
            } else {
                // The conversion cuts off a fraction, so a row with a default like 1.5 has to
                // point to a float member to keep it.
                if (!da)
                    reg.WriteInteger(w.name, int(w.vorgabe));
                v.*member = da ? reg.ReadInteger(w.name) : int32_t(w.vorgabe);
            }
        },
        w.ziel);
}

}  // namespace

// With bNurOeBH set, the table and the free ECG duration keep their present values, and the values
// from "OeBHAL" onwards are loaded. Defaults are written along the way, so a load can also change
// the registry.
void TPatTrKDat::LadeRegistry(bool bNurOeBH)
{
    TSettingsBatch geschrieben;  // the key and its defaults written at once
    TRegistry reg(HKEY_LOCAL_MACHINE);
    try {
        // The key is created if it is missing. When it can't be opened, by a false result or by an
        // exception, the method returns without a message and the members stay as they were.
        if (!reg.OpenKey(kTrainingskenndatenKey, true))
            return;
    } catch (const std::exception&) {
        return;
    }
    ShownErrors([&] {
        if (!bNurOeBH) {
            for (const TWert& w : kTraining)
                Lesen(reg, w, vorgaben);
            // The default of 15 matches the fallback that FreiesProfilAusStream uses when it has
            // no PatTrKDat to ask.
            nFreiEKGDauer = ReadIntegerOrWriteDefault(reg, "FreiEKGDauer", 15);
        }
        TOeBHLTDaten& o = OeBHLTDaten;
        o.nAnfangslast = ReadIntegerOrWriteDefault(reg, "OeBHAL", 50);
        o.nStufenhoehe = ReadIntegerOrWriteDefault(reg, "OeBHSH", 25);
        o.nStufendauer = ReadIntegerOrWriteDefault(reg, "OeBHSD", 2);
        o.nMaxLast = ReadIntegerOrWriteDefault(reg, "OeBHMaxL", 400);
        o.bAGHFAktiv = ReadBoolOrWriteDefault(reg, "OeBHAGHF", true) ? 1 : 0;
        o.nAGHF = ReadIntegerOrWriteDefault(reg, "OeBHHF", 0);
        // A stored limit of 0 or less asks for one derived from the patient's age: at 40 years it
        // is 220 - 40 = 180. The result isn't written back, so the setting stays at 0 and the next
        // load works it out for the patient of that moment. Without a patient the stored value
        // remains.
        if (o.nAGHF <= 0 && patAkt)
            o.nAGHF = 220 - patAkt->EsName("AktAlter")->vWert.AsInteger();
        bTKBedingtesSpeichernAktiv =
            ReadBoolOrWriteDefault(reg, "TKBedingtesSpeichernAktiv", false);
        // Reached only when all the reads and writes above went through; an exception leaves the
        // block before this call.
        geschrieben.Finish();
    });
    reg.CloseKey();
}
