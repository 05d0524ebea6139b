/*
 * Declares the columns of the record that holds a recorder's programming, each with its property
 * name, database column, mandatory flag and start value. The constructor does all the work: it
 * names the table, adds the keys and columns, attaches the German field words and finally builds
 * the query. Other code reaches the values by property name, as the loading of the measurements
 * does with Phase1Start and Phase2Start, so these names must stay in step with their readers.
 */
#include "abpm_fitness/edclbdmParAufn.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

namespace {

// A time-of-day column (TIME): it keeps the time of the construction time.
TEigenschaft* Uhrzeit(const char* name, const char* column)
{
    // The start value holds the full current date and time; the format shows only hours and
    // minutes.
    TEigenschaft* e = NeueSpalte(name, column, true, Variant(Now()));
    e->asFormat = "hh:nn";
    return e;
}

// The recorder's programming.
constexpr TFieldWords kWorte[] = {
    {"ProgZeitPunkt", "Programmiert am"},
    {"Modus", "Messmodus"},
    {"PCZeit", "Uhrzeit vom PC"},
    {"MesswertAnz", "Messwertanzeige"},
    {"Phase1Start", "Beginn Phase 1"},
    {"Phase2Start", "Beginn Phase 2"},
    {"Phase3Start", "Beginn Phase 3"},
    {"Phase4Start", "Beginn Phase 4"},
    {"Phase5Start", "Beginn Phase 5"},
    {"Phase6Start", "Beginn Phase 6"},
    {"EndeZeit", "Ende der Messung"},
    {"Intervall1", "Messintervall Phase 1"},
    {"Intervall2", "Messintervall Phase 2"},
    {"Intervall3", "Messintervall Phase 3"},
    {"Intervall4", "Messintervall Phase 4"},
    {"Intervall5", "Messintervall Phase 5"},
    {"Intervall6", "Messintervall Phase 6"},
    {"Sleep", "Schlafphase"},
};

}  // namespace

TLBDMParAufn::TLBDMParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbLBDMParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    // This is a full point in time, not a time of day, so it does not go through Uhrzeit: it
    // starts at 0.0 instead of now and shows its date.
    TEigenschaft* prog =
        NeueSpalte("ProgZeitPunkt", "DTPROGRAMMIERZEITPUNKT_", true, Variant(TDateTime(0.0)));
    prog->asFormat = "dd/mm/yyyy hh:nn:ss";
    AddEigenschaft(prog);
    AddEigenschaft(NeueSpalte("Geraet", "VCGERAET_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Modus", "NMODUS_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("PCZeit", "BPCZEIT_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("MesswertAnz", "BMWANZ_", false, Variant(false)));
    AddEigenschaft(Uhrzeit("Phase1Start", "TPHASE1START_"));
    AddEigenschaft(Uhrzeit("Phase2Start", "TPHASE2START_"));
    AddEigenschaft(Uhrzeit("Phase3Start", "TPHASE3START_"));
    AddEigenschaft(Uhrzeit("Phase4Start", "TPHASE4START_"));
    AddEigenschaft(Uhrzeit("Phase5Start", "TPHASE5START_"));
    AddEigenschaft(Uhrzeit("Phase6Start", "TPHASE6START_"));
    AddEigenschaft(Uhrzeit("EndeZeit", "TENDEZEIT_"));
    // Builds six pairs of property and column, from Intervall1 with NINTERVALL1_ to Intervall6
    // with NINTERVALL6_, each starting at 0.
    for (const char* n : {"1", "2", "3", "4", "5", "6"})
        AddEigenschaft(NeueSpalte(std::string("Intervall") + n, std::string("NINTERVALL") + n + "_",
                                  false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Sleep", "NSLEEP_", false, Variant(int32_t(0))));
    // The words refer to the properties by name, so this follows the last AddEigenschaft.
    DeclareFieldWords(*this, kWorte);
    // Stands last so that all columns have been declared when the query is built.
    BuildQuerySQL();
}

TLBDMParAufn::~TLBDMParAufn() = default;
