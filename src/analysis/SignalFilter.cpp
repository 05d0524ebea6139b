/*
 * Filters multi-channel signal frames in place, one sample per channel and call. The
 * floating-point path starts at NewDigiFilter, which picks a designed biquad, a short 10-tap
 * filter or one of the long FIR banks according to faTyp_. The integer path has its own entry
 * points and keeps separate histories for a single signal and for numbered channels. Setters that
 * change the design check their value and call Init, which loads the taps, clears the FIR
 * histories and recalculates the biquad. The channel count sizes the biquad and integer histories,
 * so changing it discards them.
 */
#include "analysis/SignalFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Output scale of the baseline, 100 Hz and legacy 10-tap filters.
constexpr double kScaleLowPass = 198.0 / 191.0;
// Output scale of the 50 Hz band-stop.
constexpr double kScaleBandStop50 = 7128.0 / 6685.0;
// 0.5 dB-ripple second-order low-pass prototype 1 / (1 + a s + b s^2).
constexpr float kAlpha = 1.3614f;
constexpr float kBeta = 1.3827f;

void CheckFrame(const void* frame)
{
    if (!frame)
        throw Exception("TSignalFilter: no sample frame given");
}

// Narrows to 16 bits with wrap-around, as the integer filters require.
std::int16_t Wrap16(std::int32_t v)
{
    // Keeps the low 16 bits: 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// Truncates toward zero; values beyond the int range saturate, NaN gives 0.
int TruncateToInt(float v)
{
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(v))
        return 0;
    // This is 2^31, the first float above the int range; converting it or anything larger is
    // undefined.
    if (v >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Long FIR filters

template <int N>
void TSignalFilter::FirBank<N>::Clear()
{
    rows.fill(0.0);
    newest = 0;
}

// Rows newest .. newest + N - 1 hold the inputs 0 .. N - 1 samples old. Each
// channel's sum runs over the taps in order, as a plain scalar loop would; the
// inner loop runs across channels so that it vectorises.
template <int N>
void TSignalFilter::FirBank<N>::Run(float* frame, int channels, double scale)
{
    // The write position moves backwards and each row is stored twice, N rows apart, so the N rows
    // from newest on are contiguous and need no wrap test. With N = 4, a step from 0 to 3 writes
    // rows 3 and 7 and reads 3 to 6.
    newest = newest == 0 ? N - 1 : newest - 1;
    double* row = &rows[std::size_t(newest) * kMaxChannels];
    double* mirror = &rows[std::size_t(newest + N) * kMaxChannels];
    for (int c = 0; c < kMaxChannels; ++c) {
        // Unused channels get zeros, so the loops below can run over a fixed width.
        const double v = c < channels ? double(frame[c]) : 0.0;
        row[c] = v;
        mirror[c] = v;
    }
    std::array<double, kMaxChannels> acc{};
    for (int j = 0; j < N; ++j) {
        const double t = taps[j];
        const double* d = row + std::size_t(j) * kMaxChannels;
        for (int c = 0; c < kMaxChannels; ++c)
            acc[c] += t * d[c];
    }
    for (int c = 0; c < channels; ++c)
        frame[c] = float(acc[c] * scale);
}

// ---------------------------------------------------------------------------
// Construction

TSignalFilter::TSignalFilter(TComponent* owner)
    : TComponent(owner), TVersionMembers({"SignalFilter", VersionNumber(1, 4, 2), "03.11.2009"})
{
    // Must precede Init, which selects the baseline taps by this mode.
    ReadBLCMode();
    AllocateChannels();
    Init();
}

TSignalFilter::~TSignalFilter() = default;

// The baseline mode comes from the settings store; a missing value is written
// with the default mode 1. A store that cannot be read leaves mode 0.
void TSignalFilter::ReadBLCMode()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey("\\SOFTWARE\\Kestrel\\Signalfilter", true))
            return;
        if (reg.ValueExists("BLC_Mode")) {
            nBLCMode_ = reg.ReadInteger("BLC_Mode");
        } else {
            // Set before the write, so the default holds even if writing throws.
            nBLCMode_ = 1;
            reg.WriteInteger("BLC_Mode", 1);
        }
        reg.CloseKey();
    } catch (const std::exception&) {
    }
}

void TSignalFilter::AllocateChannels()
{
    // Replaces the states as well as resizing them, so each channel starts from silence.
    biquadState_.assign(std::size_t(nNumKanaele_), BiquadChannel{});
    holterState_.assign(std::size_t(nNumKanaele_), HolterChannel{});
}

// ---------------------------------------------------------------------------
// Setters

void TSignalFilter::SetfEpsilon(float value)
{
    // The negated form also rejects NaN, for which both comparisons are false.
    if (!(value > 0.0f && value < 10.0f))
        return;
    fEpsilon_ = value;
    Init();
}

void TSignalFilter::SetftypFiltertyp(TFILTERTYP value)
{
    if (value < FT_TIEFPASS || value > FT_HPLZEKG)
        return;
    ftypFiltertyp_ = value;
    // Keeps the two type fields in step for the Holter filters; SetfaTyp does the same from the
    // other side. Other types leave faTyp_ alone.
    if (value == FT_TPLZEKG)
        faTyp_ = faLZEKGTP;
    else if (value == FT_HPLZEKG)
        faTyp_ = faLZEKGHP;
    Init();
}

void TSignalFilter::SetfGrenzfrequenz(float value)
{
    // Zero is accepted here; DesignBiquad replaces it with 0.1 unless the filter is a notch.
    if (!(value >= 0.0f && value < 200.0f))
        return;
    fGrenzfrequenz_ = value;
    Init();
}

void TSignalFilter::SetfAbtastrate(float value)
{
    if (!(value > 0.0f && value <= 2000.0f))
        return;
    fAbtastrate_ = value;
    Init();
}

void TSignalFilter::SetnNumKanaele(int value)
{
    // The limit itself is refused, so the count stays below kMaxChannels, the row width of the FIR
    // banks.
    if (value < 1 || value >= kMaxChannels)
        return;
    nNumKanaele_ = value;
    AllocateChannels();
    Init();
}

void TSignalFilter::SetVerstaerkung(float value)
{
    // The gain is applied to the output and is not part of the design, so no Init is needed.
    if (value != Verstaerkung_)
        Verstaerkung_ = value;
}

void TSignalFilter::SetfaTyp(TFilterArt value)
{
    // An unknown value returns before faTyp_ changes. Init is not called, so histories and
    // coefficients stay as they are.
    switch (value) {
    case faLegacy:
    case fa600Bessel100TP: nPhase = 0; break;
    case fa600Bessel:
    case fa600Bessel35:
    case fa600Bessel50: nPhase = 125; break;
    case faLZEKGTP:
        nPhase = 0;
        ftypFiltertyp_ = FT_TPLZEKG;
        break;
    case faLZEKGHP:
        nPhase = 0;
        ftypFiltertyp_ = FT_HPLZEKG;
        break;
    default: return;
    }
    faTyp_ = value;
}

// ---------------------------------------------------------------------------
// Design

void TSignalFilter::Init()
{
    using namespace SignalFilterTaps;
    // The bands must agree with those in DigiFilter, which uses these taps only inside them. At
    // other cutoffs the old taps stay loaded but are not used.
    if (fGrenzfrequenz_ > 29.0f && fGrenzfrequenz_ < 31.0f)
        legacyTaps_ = kLegacy30Hz;
    else if (fGrenzfrequenz_ > 24.0f && fGrenzfrequenz_ < 26.0f)
        legacyTaps_ = kLegacy25Hz;
    // Old samples must not be mixed with a new set of taps.
    for (auto& line : legacyLines_)
        line.fill(0.0f);

    lowPass100_.Clear();
    lowPass100_.taps = kLowPass100Hz;
    bandStop50_.Clear();
    bandStop50_.taps = kBandStop50Hz;
    bandStop35_.Clear();
    bandStop35_.taps = kBandStop35Hz;
    // The mode comes from the settings store and can be any number; outside the table the present
    // taps stay.
    if (nBLCMode_ >= 0 && nBLCMode_ < kBaselineModes)
        baseline_.taps = kBaseline[std::size_t(nBLCMode_)];
    baseline_.Clear();

    DesignBiquad();
}

void TSignalFilter::DesignBiquad()
{
    // A low-pass with cutoff 0 would divide by tan(0). The setter runs Init and so enters this
    // method again, but with 0.1 the condition is false and the recursion ends after one level.
    // The outer call then repeats the design with the new cutoff.
    if (ftypFiltertyp_ != FT_NOTCH && fGrenzfrequenz_ == 0.0f)
        SetfGrenzfrequenz(0.1f);
    const double fc = fGrenzfrequenz_;
    const double fs = fAbtastrate_;
    // At or above half the sampling rate there is nothing to stop: pass the
    // signal through unchanged instead of designing from a wrapped tangent.
    if (2.0 * fc >= fs) {
        // Only b0 is set, so the output equals the input apart from the gain.
        biquad_ = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    if (ftypFiltertyp_ == FT_NOTCH)
        DesignNotch(fc, fs);
    else
        DesignLowPass(fc, fs);
}

// H(s) = (s^2 + 1) / ((s + eps)^2 + 1), bilinear with pre-warping.
void TSignalFilter::DesignNotch(double fc, double fs)
{
    // The tangent pre-warps the cutoff so that the notch lands exactly on fc. With fs 200, fc 50
    // and epsilon 1, t, u and v are 1 and z is 5, which gives b0 = 0.4 and b1 = 0.
    const double t = float(std::tan(kPi * fc / fs));
    const double u = t * t;
    const double v = double(fEpsilon_) * t;
    const double z = float((v + 1.0) * (v + 1.0) + u);
    const float b0 = float((u + 1.0) / z);
    // The last two coefficients carry the reversed sign of the denominator, because RunBiquad adds
    // all five products.
    biquad_ = {b0, float(-2.0 * (1.0 - u) / z), b0, float(2.0 * ((1.0 - v * v) - u) / z),
               float(-((1.0 - v) * (1.0 - v) + u) / z)};
}

// H(s) = 1 / (1 + a s + b s^2), bilinear with pre-warping.
void TSignalFilter::DesignLowPass(double fc, double fs)
{
    const float w = float(kPi * fc / fs);
    // The cotangent is finite and positive here, since the caller admits only cutoffs above 0 and
    // below half the sampling rate.
    const double c = float(1.0 / std::tan(double(w)));
    const double bc2 = double(kBeta) * c * c;
    const double wsum = float(double(kAlpha) * c + 1.0 + bc2);
    const float b0 = float(1.0 / wsum);
    // A constant signal passes with gain 1: the first three coefficients add up to 4 / wsum, and
    // so does 1 minus the last two.
    biquad_ = {b0, float(2.0 / wsum), b0, float(-2.0 * (1.0 - bc2) / wsum),
               float(-((1.0 - double(kAlpha) * c) + bc2) / wsum)};
}

// ---------------------------------------------------------------------------
// Floating-point filters

void TSignalFilter::NewDigiFilter(float* frame)
{
    switch (faTyp_) {
    case faLegacy: DigiFilter(frame); break;
    case fa600Bessel: DigiFilterBessel(frame); break;
    case fa600Bessel35: DigiFilterBessel35(frame); break;
    case fa600Bessel50: DigiFilterBessel50(frame); break;
    case fa600Bessel100TP: DigiFilterBessel100TP(frame); break;
    // The Holter types leave the frame untouched here; their filters run through the LPFiltNeu and
    // HPFiltNeu methods.
    case faLZEKGTP:
    case faLZEKGHP: break;
    }
}

void TSignalFilter::DigiFilter(float* frame)
{
    // Comes before the frame check, so an inactive filter accepts a null frame.
    if (!bAktiv)
        return;
    CheckFrame(frame);
    // The short taps serve only low-pass cutoffs around 25 and 30 Hz; other settings use the
    // biquad.
    const bool tenTaps =
        ftypFiltertyp_ == FT_TIEFPASS && ((fGrenzfrequenz_ > 29.0f && fGrenzfrequenz_ < 31.0f) ||
                                          (fGrenzfrequenz_ > 24.0f && fGrenzfrequenz_ < 26.0f));
    if (tenTaps)
        RunLegacyTaps(frame);
    else
        RunBiquad(frame);
}

void TSignalFilter::RunLegacyTaps(float* frame)
{
    for (int c = 0; c < nNumKanaele_; ++c) {
        auto& d = legacyLines_[std::size_t(c)];
        // Moves the line one place towards the old end. Source and target overlap, so the copy has
        // to run from the back.
        std::copy_backward(d.begin(), d.end() - 1, d.end());
        d[0] = frame[c];
        float sum = 0.0f;
        // The sum is rounded to float after each tap, so the order of the taps affects the last
        // digits.
        for (std::size_t k = 0; k < d.size(); ++k)
            sum = float(double(sum) + double(legacyTaps_[k]) * double(d[k]));
        frame[c] = float(double(sum) * kScaleLowPass);
    }
}

// A channel whose step overflows or turns invalid starts again from silence
// and outputs 0; the other channels go on normally.
void TSignalFilter::RunBiquad(float* frame)
{
    const auto [b0, b1, b2, c1, c2] = biquad_;
    for (int c = 0; c < nNumKanaele_; ++c) {
        BiquadChannel& s = biquadState_[std::size_t(c)];
        // The histories shift before the calculation, so y1 and y2 are the two previous outputs
        // when the sum is formed.
        s.x2 = s.x1;
        s.x1 = s.x0;
        s.x0 = frame[c];
        s.y2 = s.y1;
        s.y1 = s.y0;
        const double sum = double(b0 * s.x0) + double(b1 * s.x1) + double(b2 * s.x2) +
                           double(c1 * s.y1) + double(c2 * s.y2);
        const float y = float(sum);
        // The gain stays outside the feedback: y0 keeps the plain output, so a changed gain does
        // not disturb the recursion.
        const float out = y * Verstaerkung_;
        // Both values are tested because the gain can overflow a finite y. An invalid value left
        // in the state would feed back into later outputs.
        if (!std::isfinite(y) || !std::isfinite(out)) {
            s = BiquadChannel{};
            frame[c] = 0.0f;
            continue;
        }
        s.y0 = y;
        frame[c] = out;
    }
}

template <int N>
void TSignalFilter::RunFixedSet(FirBank<N>& bank, float* frame, double scale)
{
    if (!bAktiv)
        return;
    CheckFrame(frame);
    // The fixed scale is the only factor here; Verstaerkung_ does not affect the FIR banks.
    bank.Run(frame, nNumKanaele_, scale);
}

void TSignalFilter::DigiFilterBessel(float* frame)
{
    RunFixedSet(baseline_, frame, kScaleLowPass);
}
void TSignalFilter::DigiFilterBessel35(float* frame)
{
    RunFixedSet(bandStop35_, frame, 1.0);
}
void TSignalFilter::DigiFilterBessel50(float* frame)
{
    RunFixedSet(bandStop50_, frame, kScaleBandStop50);
}
void TSignalFilter::DigiFilterBessel100TP(float* frame)
{
    RunFixedSet(lowPass100_, frame, kScaleLowPass);
}

// ---------------------------------------------------------------------------
// Holter integer filters

// (1 - z^-5)^2 / (1 - z^-1)^2: the 9-tap filter 1 2 3 4 5 4 3 2 1.
std::int32_t TSignalFilter::LowPassInt::Step(std::int16_t x)
{
    // Before the write, the slot at index holds the sample 10 back and the one 5 places earlier
    // the sample 5 back.
    int half = index - 5;
    if (half < 0)
        half += 10;
    // The recursion stays in exact integers, because a rounding error would be integrated twice
    // and grow. The taps add up to 25, so a constant 100 settles at 2500 and the callers divide by
    // 25.
    const std::int32_t y = 2 * y1 - y2 + x - 2 * ring[std::size_t(half)] + ring[std::size_t(index)];
    y2 = y1;
    y1 = y;
    ring[std::size_t(index)] = x;
    if (++index == 10)
        index = 0;
    return y;
}

// Sample 12 back minus the mean of the last 25 samples.
std::int32_t TSignalFilter::HighPassInt::Step(std::int16_t x)
{
    // Has to happen before the ring is overwritten, since the slot still holds the sample that
    // leaves the 25-sample window.
    sum += x - ring[std::size_t(index)];
    int centre = index - 12;
    if (centre < 0)
        centre += 25;
    // A constant input gives 0 once the window is full: with 100, the sum 2500 / 25 cancels the
    // centre sample.
    const std::int32_t out = ring[std::size_t(centre)] - sum / 25;
    ring[std::size_t(index)] = x;
    if (++index == 25)
        index = 0;
    return out;
}

short TSignalFilter::LPFiltNeu(short sample, short reset)
{
    if (reset) {
        // This state is separate from the channel states, so single-signal and array calls do not
        // disturb each other.
        lpSingle_ = LowPassInt{};
        return 0;
    }
    return Wrap16(lpSingle_.Step(sample) / 25);
}

short TSignalFilter::HPFiltNeu(short sample, short reset)
{
    if (reset) {
        hpSingle_ = HighPassInt{};
        return 0;
    }
    return Wrap16(hpSingle_.Step(sample));
}

TSignalFilter::HolterChannel& TSignalFilter::Holter(int channel)
{
    // The range follows the current channel count, which is also the size of holterState_.
    if (channel < 0 || channel >= nNumKanaele_)
        throw Exception(
            Format("TSignalFilter: channel %d outside 0 .. %d", channel, nNumKanaele_ - 1));
    return holterState_[std::size_t(channel)];
}

int TSignalFilter::LPFiltNeuArray(int channel, short sample, short reset)
{
    HolterChannel& h = Holter(channel);
    if (reset) {
        h.lp = LowPassInt{};
        return 0;
    }
    h.lpY0 = h.lp.Step(sample);
    // The stored output excludes the gain, which enters only the return value. That value is an
    // int because the gain can carry it past 16 bits: 20000 with gain 2 gives 40000.
    h.lpOut = Wrap16(h.lpY0 / 25);
    return TruncateToInt(float(h.lpOut) * Verstaerkung_);
}

short TSignalFilter::HPFiltNeuArray(int channel, short sample, short reset)
{
    HolterChannel& h = Holter(channel);
    if (reset) {
        h.hp = HighPassInt{};
        return 0;
    }
    // The state keeps the full 32-bit result, while the caller gets its low 16 bits. No gain is
    // applied on this path.
    h.hpOut = h.hp.Step(sample);
    return Wrap16(h.hpOut);
}

void TSignalFilter::LPFiltNeuKomplett(short* frame, short reset)
{
    CheckFrame(frame);
    // A non-zero reset clears each channel and overwrites the frame with zeros.
    for (int c = 0; c < nNumKanaele_; ++c)
        frame[c] = Wrap16(LPFiltNeuArray(c, frame[c], reset));
}

void TSignalFilter::HPFiltNeuKomplett(short* frame, short reset)
{
    CheckFrame(frame);
    for (int c = 0; c < nNumKanaele_; ++c)
        frame[c] = HPFiltNeuArray(c, frame[c], reset);
}

void TSignalFilter::LPFiltNeuInit()
{
    // Clears the channel states only; the single-signal filter is reset by calling LPFiltNeu with
    // reset set.
    for (int c = 0; c < nNumKanaele_; ++c)
        LPFiltNeuArray(c, 0, 1);
}

void TSignalFilter::HPFiltNeuInit()
{
    // The sample is ignored on a reset, so the 0 passed here has no effect.
    for (int c = 0; c < nNumKanaele_; ++c)
        HPFiltNeuArray(c, 0, 1);
}

// ---------------------------------------------------------------------------
// Version
