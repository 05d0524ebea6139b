/*
 * Computes heart rate variability values from an array of NN intervals and stores or reloads them
 * through a stream. CalcHRV wraps RunAnalysis, which evaluates fixed time windows, then the
 * recording as a whole, then the Poincare data and last the spectrum. The NN array feeds the time
 * values and spectra, while the RR array feeds the Poincare data and the section list. These
 * objects sit together in o_, so Read can fill a second set and swap it in once it is complete.
 * The arrays have to be assigned before CalcHRV.
 */
#include "analysis/HRVCalculator.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/HRVExceptions.h"
#include "analysis/HRVFourier.h"
#include "analysis/HRVList.h"
#include "analysis/HRVMessages.h"
#include "analysis/HRVNNArray.h"
#include "analysis/HRVNNArrayList.h"
#include "analysis/HRVPoincare.h"
#include "analysis/HRVPoincareList.h"
#include "analysis/HRVPowerSpektrum.h"
#include "analysis/HRVSpectrum.h"
#include "analysis/HRVStreamIO.h"
#include "analysis/HRVTimeDomain.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Version.h"

namespace {

constexpr int kMinNNCount = 100;
constexpr int kMaxIntervalMs = 3600000;
// At 4 points per second this covers 256 s; IntervalSpectrum ignores the points of a longer
// interval beyond that.
constexpr int kIntervalFFTSize = 1024;
constexpr double kIntervalGridSeconds = 0.25;
constexpr int kIntervalGridMs = 250;
constexpr double kRecordingGridSeconds = 0.125;
constexpr int kRecordingGridMs = 125;
// Floats kept free behind the transform length; RecordingSpectrum writes one point at index n and
// needs at least that one.
constexpr int kFFTReserve = 100;

void StoreBands(THRVResult& r, const hrv::HRVBandPowers& b)
{
    r.fTotalPower = b.fTotal;
    r.fULF = b.fULF;
    r.fVLF = b.fVLF;
    r.fLF = b.fLF;
    r.fHF = b.fHF;
    r.fAboveHF = b.fAboveHF;
    r.fULFProz = b.fULFProz;
    r.fVLFProz = b.fVLFProz;
    r.fLFProz = b.fLFProz;
    r.fHFProz = b.fHFProz;
    r.fAboveHFProz = b.fAboveHFProz;
    r.fLFnu = b.fLFnu;
    r.fHFnu = b.fHFnu;
    r.fLFHF = b.fLFHF;
}

// Band powers of one interval from its (position, NN) pairs on a 250 ms grid.
hrv::HRVBandPowers IntervalSpectrum(const std::vector<int>& positions, const std::vector<int>& nn,
                                    int windowKind)
{
    const std::vector<int> points = hrv::ResampleInterval(positions, nn);
    std::vector<float> buffer(kIntervalFFTSize + kFFTReserve, 0.0f);
    for (int k = 0; k < kIntervalFFTSize && k < static_cast<int>(points.size()); ++k)
        buffer[k] = static_cast<float>(points[k]);
    // ApplyTaper gets the transformed data and SumBands the tapered bins, so the three calls
    // cannot change places.
    hrv::realft(buffer.data(), kIntervalFFTSize, 1);
    hrv::ApplyTaper(buffer.data(), kIntervalFFTSize, windowKind);
    return hrv::SumBands(buffer.data(), kIntervalFFTSize, kIntervalGridSeconds, false);
}

// Largest power of two below 8 * seconds, at least 2.
int RecordingFFTSize(int seconds)
{
    // Eight grid points per second. 3600 s give m = 28800, the loop stops at 32768 and 16384 is
    // returned. An exact power is halved too, so 256 s give 1024 and not 2048. For 0 s the result
    // is 2.
    const long long m = 8LL * seconds;
    long long n = 4;
    while (n < m)
        n *= 2;
    return static_cast<int>(n / 2);
}

}  // namespace

// NewOwned already reads nVersion and bSilent, so both must be initialised before o_.
THRVCalculator::THRVCalculator(TComponent* Owner)
    : TComponent(Owner),
      TVersionMembers({"HRVCalculator", VersionNumber(1, 11, 3), "2017-07-05"}),
      o_(NewOwned())
{
}

THRVCalculator::~THRVCalculator()
{
    o_.results.reset();
    o_.poincare.reset();
    o_.powerSpektrum.reset();
    o_.nnArray.reset();
    o_.rrArray.reset();
    o_.sections.reset();
    o_.sectionPoincare.reset();
}

THRVCalculator::Owned THRVCalculator::NewOwned() const
{
    Owned o;
    o.results = std::make_unique<THRVResultList>(nVersion, bSilent, true);
    o.poincare = std::make_unique<TPoincareDaten>(0, nVersion, bSilent);
    o.powerSpektrum = std::make_unique<TPowerSpektrum>(0, nVersion, bSilent);
    o.nnArray = std::make_unique<TNNArray>(0, 0, 0, nVersion, bSilent);
    o.rrArray = std::make_unique<TNNArray>(0, 0, 0, nVersion, bSilent);
    o.sections = std::make_unique<TNNArrayList>(nVersion, bSilent);
    o.sectionPoincare = std::make_unique<TPoincareList>(nVersion, bSilent);
    return o;
}

bool THRVCalculator::AssignNNArray(int** rows, int count, TDateTime begin, TDateTime end)
{
    return o_.nnArray->AssignNNArray(rows, count, begin, end);
}

bool THRVCalculator::AssignRRArray(int** rows, int count, int sectionSeconds, int sectionCount,
                                   TDateTime begin, TDateTime end)
{
    // The RR array comes first, because the section list is built from it. The third row carries
    // the section end indices, and the value returned tells about the section list alone.
    o_.rrArray->AssignNNArray(rows, count, begin, end);
    return BuildNNArrayList(rows ? rows[2] : nullptr, sectionSeconds, sectionCount);
}

bool THRVCalculator::BuildNNArrayList(const int* endIndices, int sectionSeconds, int sectionCount)
{
    o_.sections->AssignNNArray01EndeIdx(endIndices, sectionSeconds, sectionCount);
    return o_.sections->Build(o_.rrArray.get());
}

void THRVCalculator::HRVProgress(const std::string& asString1, const std::string& asString2,
                                 const std::string& asString3, int nProzent)
{
    if (OnHRVProgress)
        OnHRVProgress(this, asString1, asString2, asString3, nProzent);
}

double THRVCalculator::Runde(double x, int digits)
{
    return hrv::Runde(x, digits);
}

void THRVCalculator::realft(float* data, int n, int isign)
{
    hrv::realft(data, n, isign);
}

void THRVCalculator::four(float* data, int nn, int isign)
{
    hrv::four(data, nn, isign);
}

// Interpolates the NN interval linearly at k * 125 ms after the first entry. With entries at 0,
// 800 and 1600 ms and intervals 800, 840 and 820, k = 7 means t = 875: idx is 2, the slope -20 /
// 800 = -0.025, the intercept 860 and the result 838.125.
float THRVCalculator::InterpolateNN(int k, int start, int& next)
{
    const TNNArray& nn = *o_.nnArray;
    const int count = nn.Count();
    const long long t = static_cast<long long>(kRecordingGridMs) * k;
    const long long first = count > 0 ? nn.Position(0) : 0;
    auto relative = [&](int j) { return nn.Position(j) - first; };
    // The first entry has relative position 0 and is never after t for k >= 0, so idx 0 can only
    // mean that nothing was found.
    int idx = 0;
    for (int j = std::max(start, 0); j < count; ++j) {
        if (relative(j) > t) {
            idx = j;
            break;
        }
    }
    // The following grid point may lie in the same segment, so its search has to begin no later
    // than idx. The value is negative for idx 0 and 1, and RecordingSpectrum resets it to 0.
    next = idx - 2;
    const int prev = idx - 1;
    if (prev < 0)
        return 0.0f;  // no entry after t: the grid runs past the recording
    const long long tb = relative(idx);
    const long long ta = relative(prev);
    if (tb == ta)
        return 0.0f;
    const float slope =
        static_cast<float>(nn.Interval(idx) - nn.Interval(prev)) / static_cast<float>(tb - ta);
    const float intercept = static_cast<float>(nn.Interval(idx)) - static_cast<float>(tb) * slope;
    return static_cast<float>(t) * slope + intercept;
}

bool THRVCalculator::CalcHRV(int intervalMs, int windowKind)
{
    try {
        RunAnalysis(intervalMs, windowKind);
        return true;
    } catch (const std::bad_alloc&) {
        // Shown even when bSilent is set, unlike the errors below. bad_alloc has to be caught
        // first, as it derives from std::exception.
        hrv::ShowHRVBox(LoadStr(hrv::kStrFehlerAnalyse), hrv::HRVBox::Error);
    } catch (const std::exception& e) {
        if (!bSilent)
            hrv::ShowHRVBox(e.what(), hrv::HRVBox::Plain);
    }
    if (o_.results)
        o_.results->FreeItems();
    return false;
}

void THRVCalculator::RunAnalysis(int intervalMs, int windowKind)
{
    if (!o_.nnArray)
        throw EHRVCalcMissingNNArray(LoadStr(hrv::kStrNNFehlt));
    if (o_.nnArray->Count() < kMinNNCount)
        throw EHRVCalcNotEnoughNNIntervals(LoadStr(hrv::kStrZuWenigNN));
    if (o_.results)
        o_.results->ClearAll();
    else
        o_.results = std::make_unique<THRVResultList>(nVersion, false, true);
    if (intervalMs < 1 || intervalMs > kMaxIntervalMs)
        throw Exception(LoadStr(hrv::kStrFehlerAnalyse));

    intervalMs_ = intervalMs;
    windowKind_ = windowKind;
    AnalyseIntervals();
    // The global result must exist before AnalyseRecording and RecordingSpectrum write into it,
    // and writing after CalcGlobalValues makes their figures the ones that stay.
    o_.results->CalcGlobalValues();
    AnalyseRecording();
    HRVProgress(LoadStr(hrv::kStrHRVAnalyse), "", "", 70);
    BuildPoincare();
    HRVProgress(LoadStr(hrv::kStrHRVAnalyse), "", "", 80);
    RecordingSpectrum();
    HRVProgress(LoadStr(hrv::kStrHRVAnalyse), "", "", 100);
}

void THRVCalculator::AnalyseIntervals()
{
    const TNNArray& nn = *o_.nnArray;
    const int count = nn.Count();
    const long long lastPosition = nn.Position(count - 1);
    const long long intervalsPerHour = kMaxIntervalMs / intervalMs_;
    const std::string progressText = LoadStr(hrv::kStrHRVAnalyse);

    int resume = 0;
    long long taken = 0;
    long long i = 0;
    do {
        // Windows are half-open and count from position 0: with 300000 ms the second covers 300000
        // up to 599999.
        const long long begin = i * intervalMs_;
        const long long end = (i + 1) * intervalMs_;
        if (taken % intervalsPerHour == 0 && lastPosition > 0)
            HRVProgress(progressText, "", "", static_cast<int>(end * 50 / lastPosition));

        std::vector<int> positions, values;
        long long sum = 0;
        int k = resume;
        while (k < count && nn.Position(k) < begin)
            ++k;
        for (; k < count && nn.Position(k) < end; ++k) {
            positions.push_back(nn.Position(k));
            values.push_back(nn.Interval(k));
            sum += nn.Interval(k);
        }
        // The next window starts where this one stopped, so the array is walked through once. This
        // needs ascending positions.
        resume = k;
        const int n = static_cast<int>(values.size());
        taken += n;

        // A window with fewer than two values yields no result, so the list can have gaps in time.
        if (n > 1) {
            // Rounded to whole milliseconds: 2501 / 3 = 833.67 becomes 834.
            const int meanNN = static_cast<int>(std::trunc(Runde(static_cast<double>(sum) / n, 0)));
            const hrv::HRVIntervalValues v = hrv::CalcIntervalValues(values, meanNN);
            const hrv::HRVBandPowers b = IntervalSpectrum(positions, values, windowKind_);
            // -1 where nothing is computed per interval.
            constexpr int none = -1;
            constexpr float noneF = -1.0f;
            o_.results->Add(std::make_unique<THRVResult>(
                hrvIntervall, intervalMs_, static_cast<int>(begin), static_cast<int>(end), n,
                meanNN, none, v.nLongest, v.nShortest, v.nMode, static_cast<int>(sum), v.fVariance,
                v.fSDNN, noneF, noneF, noneF, noneF, noneF, none, noneF, noneF, noneF, noneF, noneF,
                b.fTotal, b.fULF, b.fVLF, b.fLF, b.fHF, b.fAboveHF, b.fULFProz, b.fVLFProz,
                b.fLFProz, b.fHFProz, b.fAboveHFProz, b.fLFnu, b.fHFnu, b.fLFHF, noneF, noneF,
                noneF, noneF));
        }
        // An incomplete last window is left out: with lastPosition 1000000 and 300000 ms the loop
        // ends after the window up to 900000. The first window runs regardless, however short the
        // recording.
        ++i;
    } while ((i + 1) * intervalMs_ <= lastPosition);
}

void THRVCalculator::AnalyseRecording()
{
    const int count = o_.nnArray->Count();
    if (count <= 1)
        return;
    const hrv::HRVRecordingValues v = hrv::CalcRecordingValues(o_.nnArray->Row(1), count);
    THRVResult& g = *o_.results->GetGlobalResult();
    g.fRMSSD = v.fRMSSD;
    g.fSDSD = v.fSDSD;
    g.nNN50 = v.nNN50;
    g.fPNN50 = v.fPNN50;
    g.fTriIndex = v.fTriIndex;
    g.fSDNN = v.fSDNN;
    g.nMeanNN = v.nMeanNN;
    g.fVarianz = v.fVariance;
    g.fSD1Quadrat = v.fSD1Quadrat;
    g.fSD2Quadrat = v.fSD2Quadrat;
}

void THRVCalculator::BuildPoincare()
{
    if (!o_.poincare)
        o_.poincare = std::make_unique<TPoincareDaten>(0, hrv::kHRVFormatVersion, false);
    o_.poincare->CreateArrays(TPoincareDaten::kAnalysisSize, TPoincareDaten::kAnalysisClasses);
    // Counted from the RR array, not the NN array behind the other figures. Calc comes after the
    // counting, and the section list after Calc, because it is given this object.
    if (o_.rrArray)
        o_.poincare->CountPairs(o_.rrArray->Row(1), o_.rrArray->Count());
    o_.poincare->Calc(false, nullptr, 0);

    if (!o_.sectionPoincare)
        o_.sectionPoincare = std::make_unique<TPoincareList>(nVersion, bSilent);
    if (o_.sections)
        o_.sectionPoincare->Build(o_.sections.get(), o_.poincare.get());
}

void THRVCalculator::RecordingSpectrum()
{
    const TNNArray& nn = *o_.nnArray;
    const long long span = static_cast<long long>(nn.Position(nn.Count() - 1)) - nn.Position(0);
    const int seconds = static_cast<int>(span / 1000);
    // For a recording of at least one second, n * 125 ms stays below the span, so InterpolateNN
    // finds a later entry for the last grid point too. 3600 s give n = 16384, which covers the
    // first 2048 s.
    const int n = RecordingFFTSize(seconds);

    std::vector<float> buffer(static_cast<size_t>(n) + kFFTReserve, 0.0f);
    int s = 0;
    for (int k = 0; k <= n; ++k) {
        if (s < 0)
            s = 0;
        buffer[k] = InterpolateNN(k, s, s);
    }
    hrv::realft(buffer.data(), n, 1);
    HRVProgress(LoadStr(hrv::kStrHRVAnalyse), "", "", 95);
    hrv::ApplyTaper(buffer.data(), n, windowKind_);
    StoreBands(*o_.results->GetGlobalResult(),
               hrv::SumBands(buffer.data(), n, kRecordingGridSeconds, true));

    // Entry i holds bin i + 1 (packed position 2i + 3) at frequency (i + 1) * df.
    const hrv::HRVBandIndices bands(n, kRecordingGridSeconds);
    // kTop / 2 entries are enough for the odd positions from 3 on: kTop = 9 gives 4, for p = 3, 5,
    // 7 and 9.
    o_.powerSpektrum =
        std::make_unique<TPowerSpektrum>(bands.kTop / 2, hrv::kHRVFormatVersion, false);
    for (int p = 3; p <= bands.kTop; p += 2) {
        TPowerSpektrumEintrag& e = (*o_.powerSpektrum)[(p - 3) / 2];
        e.dFrequenz = static_cast<double>((p - 1) / 2) * bands.fDeltaF;
        e.dPower = hrv::BinPower(buffer.data(), p, n);
    }
}

bool THRVCalculator::Write(TStream* stream)
{
    try {
        TStream& s = hrv::RequireStream(stream);
        // Six bytes that Read compares literally: a version of 11 is written as "HRV011", and a
        // file with another number is refused there.
        std::string tag = Format("HRV%03i", nVersion);
        tag.resize(6, ' ');
        s.WriteBuffer(tag.data(), tag.size());
        s.WriteInt32(intervalMs_);
        s.WriteInt32(windowKind_);
    } catch (const std::exception& e) {
        if (!bSilent)
            hrv::ShowHRVBox(e.what(), hrv::HRVBox::Plain);
        return false;
    }
    bool ok = o_.results->Write(stream);
    // The call stands left of && so that the later blocks are written even after a failure. The
    // order is the one Read expects; the section Poincare data is not stored, since Read rebuilds
    // it.
    ok = o_.poincare->Write(stream) && ok;
    ok = o_.powerSpektrum->Write(stream) && ok;
    ok = o_.nnArray->Write(stream) && ok;
    ok = o_.rrArray->Write(stream) && ok;
    ok = o_.sections->Write(stream) && ok;
    return ok;
}

bool THRVCalculator::Read(TStream* stream)
{
    bool built = false;
    try {
        TStream& s = hrv::RequireStream(stream);
        std::string expected = Format("HRV%03i", nVersion);
        expected.resize(6, ' ');
        std::string tag(6, '\0');
        if (s.Read(tag.data(), tag.size()) != tag.size())
            throw EHRVDatStreamError(LoadStr(hrv::kStrStreamBeschaedigt));
        if (tag != expected)
            throw EHRVDatVersionError(LoadStr(hrv::kStrFalscheVersion));

        // Loading goes into a separate set, so an exception before the swap leaves the calculator
        // as it was.
        Owned read = NewOwned();
        int intervalMs = 0, windowKind = 0;
        try {
            intervalMs = s.ReadInt32();
            windowKind = s.ReadInt32();
            read.results->ReadBlock(s);
            read.poincare->ReadBlock(s);
            read.powerSpektrum->ReadBlock(s);
            read.nnArray->ReadBlock(s);
            read.rrArray->ReadBlock(s);
            read.sections->ReadBlock(s);
        } catch (const EStreamError&) {
            throw EHRVDatStreamError(LoadStr(hrv::kStrStreamBeschaedigt));
        }
        // The sections index the RR array: checked before anything is built.
        if (!read.sections->FitsSource(read.rrArray->Count()))
            throw EHRVDatStreamError(LoadStr(hrv::kStrStreamBeschaedigt));
        // A calculator that never computed has no sections to rebuild.
        built = read.sections->Build(read.rrArray.get()) || read.sections->SectionCount() == 0;
        // Build stands first so that it runs even when the sections could not be built.
        built = read.sectionPoincare->Build(read.sections.get(), read.poincare.get()) && built;
        // The data is taken over even if built is false, so a false return can also mean loaded
        // data without built sections.
        o_ = std::move(read);
        intervalMs_ = intervalMs;
        windowKind_ = windowKind;
    } catch (const std::exception& e) {
        if (!bSilent)
            hrv::ShowHRVBox(e.what(), hrv::HRVBox::Error);
        return false;
    }
    return built;
}
