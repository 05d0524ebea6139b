// The Holter examination: construction with its children, lists and
// settings, and the facade behind it.

#include "holter/edcLZEKG.h"

#include <algorithm>
#include <cmath>

#include "analysis/HRVCalculator.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/LZEKGHost.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edcPacerSpike.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/SettingsBatch.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"

namespace {

constexpr int kMaxTage = 31;  // the longest recording lists have room for
constexpr int kTemplateListen = 4 * TEKGKomplexListList::kTemplates;
constexpr std::size_t kStatistikAnfang = 50;

}  // namespace

TLangzeitEKG::TLangzeitEKG(const AnsiString& patientKey, TdmPat* dm, TPatient* patient, bool bHES)
    : TUntersuchung(patientKey, dm),
      lzekgParAufn(std::make_unique<TLZEKGParAufn>()),
      lzekgParAusw(std::make_unique<TLZEKGParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>()),
      bdAnalyse(std::make_unique<TBlobDaten>()),
      lzekgHES(std::make_unique<TLZEKGHES>()),
      patLZEKGAkt(patient)
{
    EsName("Ereignis")->vWert = Variant("ULZEKG");
    AddChild(lzekgParAufn.get(), "ULZEKGPARAUFN");
    // The spike list below already asks for the sampling rate during construction. Without this
    // call-back, a value cached that early could outlive the reading of the real recording
    // parameters.
    lzekgParAufn->OnGelesen = [this] { AufnahmeCacheLeeren(); };
    AddChild(lzekgParAusw.get(), "ULZEKGPARAUSW");
    lzekgParAusw->EsName("HES")->vWert = Variant(bHES);
    AddChild(bdSignal.get(), "ULZEKGSIGNAL");
    AddChild(bdAnalyse.get(), "ULZEKGANAL");
    AddChild(lzekgHES.get(), "ULZEKGHES");

    ekgklKomplexe = std::make_unique<TEKGKomplexList>();
    ekgklKomplexe->SetbFreeItems(true);
    ekgkllTemplates = std::make_unique<TEKGKomplexListList>();
    ekgkllTemplates->SetbFreeItems(true);
    // Fills all 220 cells with empty lists, so that each row 0..3 and template 0..54 has an item
    // to find. The grid was told to free its items, hence the release.
    for (int i = 0; i < kTemplateListen; ++i)
        ekgkllTemplates->Add(std::make_unique<TEKGKomplexList>().release());
    // These lists are not set to free their items, because the beats belong to the main list and
    // would otherwise be destroyed twice.
    for (auto* l : {&ekgklN, &ekgklV, &ekgklS, &ekgklU, &ekgklA, &ekgklP})
        *l = std::make_unique<TEKGKomplexList>();
    DetektorTemplatesErneuern();
    // The settings first: the event lists take their cap from them. The
    // defaults they and the spike list write reach the file at once.
    TSettingsBatch einstellungen;
    LZEKGEinstellungenLesen(Einstellungen);
    ErzeugeEreignisListe();
    ekgelSavedManualEvents = std::make_unique<TEKGEreignisList>();
    ekgelSavedManualEvents->SetbFreeItems(true);
    pslSpikes = std::make_unique<TPacerSpikeList>(GetnAbtastRate());
    lzsStatistik.resize(kStatistikAnfang);
    hrvcBerechnung = MakeComponent<THRVCalculator>();
    // The handler captures this object, which is sound because the calculator is a member and goes
    // with it.
    hrvcBerechnung->OnHRVProgress =
        [this](TObject* sender, const std::string& s1, const std::string& s2, const std::string& s3,
               int nProzent) { HRVProgress(sender, s1, s2, s3, nProzent); };
}

// Defined here, where the headers of the member types are included; the class header only declares
// many of them, and a unique_ptr needs the complete type to destroy its object.
TLangzeitEKG::~TLangzeitEKG() = default;

ILZEKGHost* TLangzeitEKG::GetedbOwner() const
{
    // Null comes back both without a data module and when its owner does not implement the host
    // interface.
    return dmUntersuchung ? dynamic_cast<ILZEKGHost*>(dmUntersuchung->Owner()) : nullptr;
}

double TLangzeitEKG::Runde(double x, int n)
{
    const double f = std::pow(10.0, n);
    // Halves go up, towards positive infinity: with n = 1, 2.25 becomes 2.3 but -2.25 becomes
    // -2.2.
    return std::floor(x * f + 0.5) / f;
}

void TLangzeitEKG::HRVProgress(TObject*, const std::string& s1, const std::string& s2,
                               const std::string& s3, int nProzent)
{
    DBProgress(s1, s2, s3, nProzent);
}

double TLangzeitEKG::AufzeichnungsTage()
{
    // Date values count in days, so a recording of 36 hours gives 1.5. An end before the begin
    // gives 0 instead of a negative length.
    return std::clamp(GetdtUntersuchungsEnde() - GetdtUntersuchungsBeginn(), 0.0, double(kMaxTage));
}

int TLangzeitEKG::GanzeIntervalle(int64_t intervallBytes, int nIntervall) const
{
    // An unfinished last interval is dropped: 1000000 bytes at 230400 per interval give 4. A
    // negative byte count is taken as 0, and intervallBytes must not be 0.
    const int64_t ganze = std::max<int64_t>(lzahHeader.nAnalyseBytes, 0) / intervallBytes;
    // For intervals of 300 s the limit is 31 x 86400 / 300 = 8928. The minimum is taken in 64
    // bits, before the narrowing to int.
    return int(std::min<int64_t>(ganze, int64_t(kMaxTage) * 86400 / nIntervall));
}
