/*
 * Builds the surroundings of a Holter benchmark and hands an examination its settings. The
 * constructor stores the patient and the raw-data folder before it creates the data module.
 * Parameter comes before the import, AnalyseParameter after it, because it needs the size the
 * import returned.
 */
#include "HolterBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "holter/HolterSets.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"

THolterBench::THolterBench()
{
    ExecSql(Db(), std::string("insert into tbPatient_ (vcSurrogat_, vcName_) values ('") +
                      kBenchPatient + "', 'Muster')");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteString("asRawFilePath", rohdaten.Path() + "/");
    dm = NewComponent<TdmPat>(host.get());
}

THolterBench::~THolterBench() = default;

void THolterBench::Parameter(TLangzeitEKG& l, long bytes) const
{
    l.bStatOrgSave = host->GetbLZEKGStatOrgSave();
    l.bEStatOrgSave = host->GetbLZEKGEStatOrgSave();
    // A date counts whole days and a time is a fraction of one, so 8:15 adds 0.34375.
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    l.SetzeHeaderSonderDatenAufnPar("Rekorder", 1, int(bytes), beginn, 0.0, kTagKanaele,
                                    kTagBytesProPunkt, kTagRate, 0.005, nullptr, 0, nullptr, 0,
                                    false);
    l.SetzeAuswerteParameter(1, 2, 20.0);
}

void THolterBench::AnalyseParameter(TLangzeitEKG& l, int groesse) const
{
    TEKGEreignisArten arten;
    // Takes in both ends and all values between, so the set depends on the order of the
    // enumeration.
    for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
        arten << art;
    l.SetzeAnalyseParameter(groesse, 3, 3, 120, 45, 100, 100, 2.0, 2.5, 3.0, false, kTagKanaele, 1,
                            2, 20.0, 20.0, arten, 20, 20, 5, 5, 5, 5, kTagBytesProPunkt, 0, 0);
}

std::string THolterBench::Meldungen() const
{
    // The qualifier is needed because the member's name hides the free function.
    return ::Meldungen(boxen);
}

std::string Meldungen(const TMessageBoxRecorder& boxen)
{
    std::string s;
    // Each text ends with a line break, the last one too; without boxes the result is empty.
    for (const TMessageBoxRequest& b : boxen.Boxes())
        s += b.Text + "\n";
    return s;
}

int HolterBenchMain(int argc, char** argv)
{
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
