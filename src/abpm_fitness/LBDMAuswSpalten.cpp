/*
 * Holds the evaluation's columns as one constant table and derives the words shown for them. Small
 * constexpr helpers fill the rows by kind of column; a row with a member pointer mirrors a value
 * of the examination, a row without one belongs to the record alone. LBDMAuswWorte joins fixed
 * words for phases and counts with words that StatistikWorte builds by taking property names
 * apart. The spelling of a statistic's name in the table therefore matters: a name that does not
 * split completely gets no words here.
 */
#include "abpm_fitness/LBDMAuswSpalten.h"

#include <string>
#include <vector>

#include "abpm_fitness/edcLBDM.h"

namespace {

using T = TLangzeitBlutdruckMessung;
using S = TLBDMStart;

// A foreign key starts as an empty text, is not marked as required and mirrors no member.
constexpr TLBDMAuswSpalte Schluessel(const char* name, const char* column)
{
    return {name, column, true, false, S::Text, "", {}, false};
}

// The empty braces leave the member variant at monostate, so bZurueck has nothing to act on and is
// false.
constexpr TLBDMAuswSpalte Spalte(const char* name, const char* column, bool required, S start,
                                 const char* format = "")
{
    return {name, column, false, required, start, format, {}, false};
}

// A time-of-day column whose value the examination writes from a member.
constexpr TLBDMAuswSpalte Uhrzeit(const char* name, const char* column, TDateTime T::*member)
{
    return {name, column, false, true, S::Jetzt, "hh:nn", member, true};
}

// With back false the member is still named in the row, but its stored value is not meant to be
// read into the examination again.
constexpr TLBDMAuswSpalte Ganzzahl(const char* name, const char* column, int32_t T::*member,
                                   bool back = true)
{
    return {name, column, false, false, S::Int0, "", member, back};
}

constexpr TLBDMAuswSpalte Kommazahl(const char* name, const char* column, double T::*member)
{
    return {name, column, false, false, S::Double0, "", member, true};
}

// The property names are the member names.
#define LBDM_N(member, column) Ganzzahl(#member, column, &T::member)
// The macro turns the member's name into the property name, so renaming a member also renames the
// property and can change what StatistikWorte makes of it.
#define LBDM_D(member, column) Kommazahl(#member, column, &T::member)

// AnfangsZeitpunkt and EndeZeitpunkt are written out in full because no helper offers a date-time
// member with bZurueck false; Uhrzeit fixes it to true and also makes the column required.
const TLBDMAuswSpalte kSpalten[] = {
    Schluessel("FKUEreignis", "vcUEreignisSur_"),
    Schluessel("FKPatEreignis", "vcPatEreignisSur_"),
    Schluessel("FKPatient", "vcPatSur_"),
    Schluessel("FKTherapeut", "vcTherapeutSur_"),
    Spalte("Ereignis", "vcEreignis_", true, S::Text),
    Spalte("SWName", "vcSoftwareName_", true, S::Text),
    Spalte("SWVersion", "vcSoftwareVersion_", true, S::Text),
    // An empty text: the flag column receives NULL, "not read out".
    Spalte("Ausgelesen", "BAUSGELESEN_", false, S::Text),
    Spalte("AusleseDatum", "DTAUSLESEDATUM_", false, S::Jetzt, "dd/mm/yyyy hh:nn:ss"),
    Spalte("Befund", "blBefund_", false, S::Blob),
    Spalte("Diagnose", "blDiagnose_", false, S::Blob),
    Spalte("Medikation", "blMedikation_", false, S::Blob),
    Spalte("Kommentar", "blKommentar_", false, S::Blob),
    Spalte("BefundetDurch", "vcBefundetDurch_", false, S::Text),
    Spalte("BefundetAm", "dtBefundZeit_", false, S::Datum0, "dd/mm/yyyy hh:nn"),
    Spalte("Befundet", "bBefundet_", false, S::Int0),
    Spalte("XDTExport", "bXDTExp_", false, S::Falsch),
    Spalte("Pathologisch", "bPathologisch_", false, S::Falsch),
    Spalte("DarstellungsParameter", "blDarstellungsParameter_", false, S::Blob),
    // Written from the measurements; a read takes them from the measurements again.
    {"AnfangsZeitpunkt", "DTANFANGSZEITPUNKT_", false, false, S::Jetzt, "dd/mm/yyyy hh:nn:ss",
     &T::AnfangsZeitpunkt, false},
    {"EndeZeitpunkt", "DTENDEZEITPUNKT_", false, false, S::Jetzt, "dd/mm/yyyy hh:nn:ss",
     &T::EndeZeitpunkt, false},
    Uhrzeit("TagPhaseStart", "TTAGPHASESTART_", &T::dtEdTagPhaseStart),
    Uhrzeit("NachtPhaseStart", "TNACHTPHASESTART_", &T::dtEdNachtPhaseStart),
    Spalte("EdTagPhaseStart", "TEDTAGPHASESTART_", true, S::Jetzt, "hh:nn"),
    Spalte("EdNachtPhaseStart", "TEDNACHTPHASESTART_", true, S::Jetzt, "hh:nn"),
    // The number of entries is the blob's; the stored one is not read back.
    Ganzzahl("AnzahlRoh", "NANZROH_", &T::AnzahlRoh, false),
    LBDM_N(AnzahlTag, "NANZTAG_"),
    LBDM_N(AnzahlNacht, "NANZNACHT_"),
    LBDM_N(AnzahlGesamt, "NANZGESAMT_"),
    LBDM_N(SysMinTag, "NSYSMINTAG_"),
    LBDM_N(SysMinNacht, "NSYSMINNACHT_"),
    LBDM_N(SysMinGesamt, "NSYSMINGESAMT_"),
    LBDM_N(SysMaxTag, "NSYSMAXTAG_"),
    LBDM_N(SysMaxNacht, "NSYSMAXNACHT_"),
    LBDM_N(SysMaxGesamt, "NSYSMAXGESAMT_"),
    LBDM_D(SysMwTag, "DSYSMWTAG_"),
    LBDM_D(SysMwNacht, "DSYSMWNACHT_"),
    LBDM_D(SysMwGesamt, "DSYSMWGESAMT_"),
    LBDM_D(SysStdAbwTag, "DSYSSTDABWTAG_"),
    LBDM_D(SysStdAbwNacht, "DSYSSTDABWNACHT_"),
    LBDM_D(SysStdAbwGesamt, "DSYSSTDABWGESAMT_"),
    LBDM_N(DiasMinTag, "NDIASMINTAG_"),
    LBDM_N(DiasMinNacht, "NDIASMINNACHT_"),
    LBDM_N(DiasMinGesamt, "NDIASMINGESAMT_"),
    LBDM_N(DiasMaxTag, "NDIASMAXTAG_"),
    LBDM_N(DiasMaxNacht, "NDIASMAXNACHT_"),
    LBDM_N(DiasMaxGesamt, "NDIASMAXGESAMT_"),
    LBDM_D(DiasMwTag, "DDIASMWTAG_"),
    LBDM_D(DiasMwNacht, "DDIASMWNACHT_"),
    LBDM_D(DiasMwGesamt, "DDIASMWGESAMT_"),
    LBDM_D(DiasStdAbwTag, "DDIASSTDABWTAG_"),
    LBDM_D(DiasStdAbwNacht, "DDIASSTDABWNACHT_"),
    LBDM_D(DiasStdAbwGesamt, "DDIASSTDABWGESAMT_"),
    LBDM_N(PulsMinTag, "NPULSMINTAG_"),
    LBDM_N(PulsMinNacht, "NPULSMINNACHT_"),
    LBDM_N(PulsMinGesamt, "NPULSMINGESAMT_"),
    LBDM_N(PulsMaxTag, "NPULSMAXTAG_"),
    LBDM_N(PulsMaxNacht, "NPULSMAXNACHT_"),
    LBDM_N(PulsMaxGesamt, "NPULSMAXGESAMT_"),
    LBDM_D(PulsMwTag, "DPULSMWTAG_"),
    LBDM_D(PulsMwNacht, "DPULSMWNACHT_"),
    LBDM_D(PulsMwGesamt, "DPULSMWGESAMT_"),
    LBDM_D(PulsStdAbwTag, "DPULSSTDABWTAG_"),
    LBDM_D(PulsStdAbwNacht, "DPULSSTDABWNACHT_"),
    LBDM_D(PulsStdAbwGesamt, "DPULSSTDABWGESAMT_"),
    LBDM_N(SysGwTag, "NSYSGWTAG_"),
    LBDM_N(SysGwNacht, "NSYSGWNACHT_"),
    LBDM_N(SysGwGesamt, "NSYSGWGESAMT_"),
    LBDM_N(DiasGwTag, "NDIASGWTAG_"),
    LBDM_N(DiasGwNacht, "NDIASGWNACHT_"),
    LBDM_N(DiasGwGesamt, "NDIASGWGESAMT_"),
    LBDM_N(PulsGwTag, "NPULSGWTAG_"),
    LBDM_N(PulsGwNacht, "NPULSGWNACHT_"),
    LBDM_N(PulsGwGesamt, "NPULSGWGESAMT_"),
    LBDM_N(AnzSysGrGwTag, "NSYSGRGWTAG_"),
    LBDM_N(AnzSysGrGwNacht, "NSYSGRGWNACHT_"),
    LBDM_N(AnzSysGrGwGesamt, "NSYSGRGWGESAMT_"),
    LBDM_N(AnzDiasGrGwTag, "NDIASGRGWTAG_"),
    LBDM_N(AnzDiasGrGwNacht, "NDIASGRGWNACHT_"),
    LBDM_N(AnzDiasGrGwGesamt, "NDIASGRGWGESAMT_"),
    LBDM_N(AnzPulsGrGwTag, "NPULSGRGWTAG_"),
    LBDM_N(AnzPulsGrGwNacht, "NPULSGRGWNACHT_"),
    LBDM_N(AnzPulsGrGwGesamt, "NPULSGRGWGESAMT_"),
    LBDM_D(ProzSysGrGwTag, "DSYSGRGWPROZTAG_"),
    LBDM_D(ProzSysGrGwNacht, "DSYSGRGWPROZNACHT_"),
    LBDM_D(ProzSysGrGwGesamt, "DSYSGRGWPROZGESAMT_"),
    LBDM_D(ProzDiasGrGwTag, "DDIASGRGWPROZTAG_"),
    LBDM_D(ProzDiasGrGwNacht, "DDIASGRGWPROZNACHT_"),
    LBDM_D(ProzDiasGrGwGesamt, "DDIASGRGWPROZGESAMT_"),
    LBDM_D(ProzPulsGrGwTag, "DPULSGRGWPROZTAG_"),
    LBDM_D(ProzPulsGrGwNacht, "DPULSGRGWPROZNACHT_"),
    LBDM_D(ProzPulsGrGwGesamt, "DPULSGRGWPROZGESAMT_"),
    LBDM_D(SysNachtZuTag, "DSYSNACHTZUTAG_"),
    LBDM_D(DiasNachtZuTag, "DDIASNACHTZUTAG_"),
    LBDM_D(PulsNachtZuTag, "DPULSNACHTZUTAG_"),
    LBDM_D(SysDiasKorMTag, "DSYSDIASKORMTAG_"),
    LBDM_D(SysDiasKorBTag, "DSYSDIASKORBTAG_"),
    LBDM_D(SysDiasKorRTag, "DSYSDIASKORRTAG_"),
    LBDM_D(SysDiasKorMNacht, "DSYSDIASKORMNACHT_"),
    LBDM_D(SysDiasKorBNacht, "DSYSDIASKORBNACHT_"),
    LBDM_D(SysDiasKorRNacht, "DSYSDIASKORRNACHT_"),
    LBDM_D(SysDiasKorMGesamt, "DSYSDIASKORMGESAMT_"),
    LBDM_D(SysDiasKorBGesamt, "DSYSDIASKORBGESAMT_"),
    LBDM_D(SysDiasKorRGesamt, "DSYSDIASKORRGESAMT_"),
    LBDM_D(SysPulsKorMTag, "DSYSPULSKORMTAG_"),
    LBDM_D(SysPulsKorBTag, "DSYSPULSKORBTAG_"),
    LBDM_D(SysPulsKorRTag, "DSYSPULSKORRTAG_"),
    LBDM_D(SysPulsKorMNacht, "DSYSPULSKORMNACHT_"),
    LBDM_D(SysPulsKorBNacht, "DSYSPULSKORBNACHT_"),
    LBDM_D(SysPulsKorRNacht, "DSYSPULSKORRNACHT_"),
    LBDM_D(SysPulsKorMGesamt, "DSYSPULSKORMGESAMT_"),
    LBDM_D(SysPulsKorBGesamt, "DSYSPULSKORBGESAMT_"),
    LBDM_D(SysPulsKorRGesamt, "DSYSPULSKORRGESAMT_"),
};

#undef LBDM_N
#undef LBDM_D

// Stops the build when a row is added or lost by accident; a deliberate change of the table has to
// change this number too.
static_assert(std::size(kSpalten) == 113);

}  // namespace

std::span<const TLBDMAuswSpalte> LBDMAuswSpalten()
{
    // The span refers to the constant array itself, so it stays valid for the whole run and
    // callers need no copy.
    return kSpalten;
}

namespace {

// Names that StatistikWorte cannot split. "AnzahlTag", for example, loses "Anz" and leaves
// "ahlTag", which starts with no measure, so the loop in LBDMAuswWorte adds no second entry for
// it.
constexpr TFieldWords kPhasen[] = {
    {"TagPhaseStart", "Beginn der Tagphase"},
    {"NachtPhaseStart", "Beginn der Nachtphase"},
    {"EdTagPhaseStart", "Beginn der Tagphase (bearbeitet)"},
    {"EdNachtPhaseStart", "Beginn der Nachtphase (bearbeitet)"},
    {"AnzahlRoh", "Anzahl Messungen"},
    {"AnzahlTag", "Anzahl Messungen, Tag"},
    {"AnzahlNacht", "Anzahl Messungen, Nacht"},
    {"AnzahlGesamt", "Anzahl Messungen, gesamt"},
};

using TTeile = std::initializer_list<std::pair<const char*, const char*>>;

// Takes the first of the parts name starts with off it; its words, or none.
const char* Teil(std::string& name, TTeile teile)
{
    // The first match wins, so a part that is the beginning of another part in the same list would
    // have to stand after it.
    for (const auto& [teil, worte] : teile)
        if (name.rfind(teil, 0) == 0) {
            // Cutting the part off lets the next call continue with the rest of the name.
            name.erase(0, std::char_traits<char>::length(teil));
            return worte;
        }
    // Without a match the name stays as it was, which is what makes an optional part possible.
    return nullptr;
}

// A statistic's words from its name, [Anz|Proz] measure value phase
// ("AnzSysGrGwTag": "Anzahl Systole über Grenzwert, Tag"); none for
// another name.
std::string StatistikWorte(std::string name)
{
    // The four calls must follow the order of the parts in the name, as each sees only what the
    // one before left. "AnzSysGrGwTag" shrinks to "SysGrGwTag", "GrGwTag", "Tag" and finally an
    // empty text.
    const char* zaehlung = Teil(name, {{"Anz", "Anzahl "}, {"Proz", "Anteil (%) "}});
    const char* groesse = Teil(name, {{"Sys", "Systole"}, {"Dias", "Diastole"}, {"Puls", "Puls"}});
    // For regression and correlation the second measure belongs to the value: "SysDiasKorMTag"
    // loses "Sys", then "DiasKorM", and becomes "Systole/Diastole Regression, Steigung, Tag".
    const char* wert = Teil(name, {{"Min", " Minimum"},
                                   {"Max", " Maximum"},
                                   {"Mw", " Mittelwert"},
                                   {"StdAbw", " Standardabweichung"},
                                   {"GrGw", " über Grenzwert"},
                                   {"Gw", " Grenzwert"},
                                   {"NachtZuTag", " Nacht zu Tag"},
                                   {"DiasKorM", "/Diastole Regression, Steigung"},
                                   {"DiasKorB", "/Diastole Regression, Achsenabschnitt"},
                                   {"DiasKorR", "/Diastole Korrelation"},
                                   {"PulsKorM", "/Puls Regression, Steigung"},
                                   {"PulsKorB", "/Puls Regression, Achsenabschnitt"},
                                   {"PulsKorR", "/Puls Korrelation"}});
    // The phase may be absent: in "SysNachtZuTag" the value "NachtZuTag" has already used up the
    // rest, which gives "Systole Nacht zu Tag".
    const char* phase =
        Teil(name, {{"Tag", ", Tag"}, {"Nacht", ", Nacht"}, {"Gesamt", ", gesamt"}});
    // Measure and value are required and nothing may be left over, so a name that only begins like
    // a statistic is turned away instead of getting half-fitting words.
    if (!groesse || !wert || !name.empty())
        return {};
    // Count and phase can be null here, and a null pointer must not be appended to a string, hence
    // the empty texts in their place.
    return std::string(zaehlung ? zaehlung : "") + groesse + wert + (phase ? phase : "");
}

}  // namespace

std::span<const TFieldWords> LBDMAuswWorte()
{
    struct TWorte {
        std::vector<std::string> texte;
        std::vector<TFieldWords> worte;
    };
    // Built once, on the first call, and kept until the program ends, because the returned span
    // and the texts it points to live in this object.
    static const TWorte w = [] {
        TWorte neu;
        // Must come before the first push_back: worte keeps c_str() pointers into texte, and a
        // reallocation could move the strings and leave those pointers dangling. One place per
        // table row is enough, since a row adds at most one text.
        neu.texte.reserve(std::size(kSpalten));
        neu.worte.assign(std::begin(kPhasen), std::end(kPhasen));
        for (const TLBDMAuswSpalte& s : kSpalten)
            if (std::string text = StatistikWorte(s.name); !text.empty()) {
                neu.texte.push_back(std::move(text));
                // The pointer is taken from the string stored in texte, not from the local text,
                // which has been moved from and ends with this pass.
                neu.worte.push_back({s.name, neu.texte.back().c_str()});
            }
        // Returning the object leaves the strings where they are, since moving a vector hands over
        // its buffer, so the pointers in worte stay valid.
        return neu;
    }();
    return w.worte;
}
