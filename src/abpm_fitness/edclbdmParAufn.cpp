#include "abpm_fitness/edclbdmParAufn.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

namespace {

// A time-of-day column (TIME): it keeps the time of the construction time.
TEigenschaft* Uhrzeit(const char* name, const char* column)
{
    TEigenschaft* e = NeueSpalte(name, column, true, Variant(Now()));
    e->asFormat = "hh:nn";
    return e;
}

}  // namespace

TLBDMParAufn::TLBDMParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbLBDMParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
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
    for (const char* n : {"1", "2", "3", "4", "5", "6"})
        AddEigenschaft(NeueSpalte(std::string("Intervall") + n, std::string("NINTERVALL") + n + "_",
                                  false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Sleep", "NSLEEP_", false, Variant(int32_t(0))));
    BuildQuerySQL();
}

TLBDMParAufn::~TLBDMParAufn() = default;
