/*
 * Tests the floating-point filter through its public calls: the biquad and 10-tap paths of
 * DigiFilter, the baseline filter of DigiFilterBessel, and the fixed tap sets chosen by SetfaTyp
 * and run by NewDigiFilter. Frames are filtered in place and each channel has its own history, so
 * tests that compare runs use separate filter objects. The baseline mode is taken from a settings
 * store, which the fixture replaces with an empty one for each test. Other tests cover setter
 * limits, what a parameter change does to the history, and recovery from invalid samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "FilterTestSupport.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"

using filtertest::BiquadGain;
using filtertest::NewFilter;
using Frames = std::vector<std::vector<float>>;

namespace {

constexpr double kPi = 3.141592653589793;
// Output factor, about 1.0366, that the tests expect from the baseline filter, the 10-tap branch
// and two of the fixed sets.
constexpr double kLowPassScale = 198.0 / 191.0;

class SignalFilterTest : public testing::Test {
protected:
    // Set up before the test body runs, so filters made there find this store and not the user's.
    // It starts out empty.
    filtertest::SettingsFolder settings;
};

Frames Constant(int frames, int channels, float value)
{
    return Frames(std::size_t(frames), std::vector<float>(std::size_t(channels), value));
}

Frames Noise(int frames, int channels, unsigned seed)
{
    // The same seed gives the same frames, which lets two filters be fed equal input.
    std::mt19937 gen(seed);
    std::normal_distribution<float> dist(0.0f, 500.0f);
    Frames out = Constant(frames, channels, 0.0f);
    for (auto& frame : out)
        for (float& v : frame)
            v = dist(gen);
    return out;
}

// Peak amplitude of channel 0 over the last `tail` frames.
float TailPeak(const Frames& frames, std::size_t tail)
{
    // tail must not exceed the number of frames, because the unsigned subtraction below would
    // wrap.
    float peak = 0.0f;
    for (std::size_t i = frames.size() - tail; i < frames.size(); ++i)
        peak = std::max(peak, std::abs(frames[i][0]));
    return peak;
}

Frames Sine(double hz, double fs, int frames, int channels)
{
    Frames out = Constant(frames, channels, 0.0f);
    // Each channel carries the same sine of amplitude 1, starting at phase 0, so TailPeak of a
    // settled output reads directly as the gain.
    for (int n = 0; n < frames; ++n)
        for (float& v : out[std::size_t(n)])
            v = float(std::sin(2.0 * kPi * hz * n / fs));
    return out;
}

}  // namespace

TEST_F(SignalFilterTest, DefaultsAndVersion)
{
    auto f = NewFilter();
    EXPECT_FLOAT_EQ(f->fEpsilon(), 0.45f);
    EXPECT_EQ(f->ftypFiltertyp(), FT_NOTCH);
    EXPECT_FLOAT_EQ(f->fGrenzfrequenz(), 50.0f);
    EXPECT_FLOAT_EQ(f->fAbtastrate(), 600.0f);
    EXPECT_EQ(f->nNumKanaele(), 12);
    EXPECT_TRUE(f->bAktiv);
    // The gain starts at 0, so tests that expect a signal from the biquad set it first.
    EXPECT_EQ(f->Verstaerkung(), 0.0f);
    EXPECT_EQ(f->faTyp(), faLegacy);
    EXPECT_EQ(f->nPhase, 0);

    // The setters can be called but change nothing: the name and version read back below are the
    // built-in ones.
    f->SetasVersion("9.99.999");
    f->SetasVersionName("x");
    EXPECT_EQ(f->asVersionName(), "SignalFilter");
    EXPECT_EQ(f->asVersion(), "1.04.002");
    EXPECT_EQ(f->asVersionDate(), "03.11.2009");
    const std::string line = f->GetasVersionString();
    // The line has three columns: the name padded to 30 characters, then version and date each
    // right-aligned in 15, as 7 + 8 and 5 + 10.
    EXPECT_EQ(line, "SignalFilter" + std::string(18, ' ') + std::string(7, ' ') + "1.04.002" +
                        std::string(5, ' ') + "03.11.2009");

    TStringList list;
    // Depth 1 adds the plain line and depth 3 puts two dashes before it. A null list is accepted
    // and ignored.
    f->EVI(&list, 1);
    f->EVI(&list, 3);
    f->EVI(nullptr, 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], line);
    EXPECT_EQ(list[1], "--" + line);
}

TEST_F(SignalFilterTest, BaselineModeComesFromTheSettingsStore)
{
    {
        auto f = NewFilter();
        EXPECT_EQ(f->nBLCMode(), 1);
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Opened without permission to create, so this succeeds only because making the filter above
    // wrote the key with its default mode 1.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Signalfilter", false));
    EXPECT_EQ(reg.ReadInteger("BLC_Mode"), 1);

    reg.WriteInteger("BLC_Mode", 3);
    // A second filter is made after the write, as the mode is expected to come from the store when
    // a filter is created.
    auto f = NewFilter();
    EXPECT_EQ(f->nBLCMode(), 3);
    // With one channel a frame is a single float, so the address of sample can be passed as the
    // frame.
    f->SetnNumKanaele(1);
    // The impulse response is the mode's tap set times the output scale.
    for (int j = 0; j < 250; ++j) {
        float sample = j == 0 ? 1.0f : 0.0f;
        f->DigiFilterBessel(&sample);
        // The product is formed in double and rounded once to float. The comparison is exact, so
        // scaling in single precision could fail here.
        ASSERT_EQ(sample, float(SignalFilterTaps::kBaseline[3][std::size_t(j)] * kLowPassScale))
            << j;
    }
}

TEST_F(SignalFilterTest, UnknownBaselineModeOutputsZeros)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // No filter has been made yet and the store is empty, so the key has to be created here.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Signalfilter", true));
    reg.WriteInteger("BLC_Mode", 7);
    auto f = NewFilter();
    // 300 frames outlast the 250 taps, so the check covers both the filling and the full history.
    const Frames out =
        filtertest::Run(Constant(300, 12, 1.0f), [&](float* x) { f->DigiFilterBessel(x); });
    EXPECT_EQ(TailPeak(out, 300), 0.0f);
}

TEST_F(SignalFilterTest, DamagedSettingsStoreLeavesModeZero)
{
    {
        // Must happen before the filter is made. An unreadable store gives mode 0, unlike an empty
        // one, which gives 1, and creation does not throw.
        std::FILE* file = std::fopen(TRegistry::RootFileName(HKEY_LOCAL_MACHINE).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("this is no registry file\n[[[\n", file);
        std::fclose(file);
    }
    auto f = NewFilter();
    EXPECT_EQ(f->nBLCMode(), 0);
}

TEST_F(SignalFilterTest, NotchAt50HzFrom600PerSecond)
{
    auto f = NewFilter();
    const auto& q = f->BiquadCoefficients();
    // Equal outer coefficients put the zeros on the unit circle, which is what lets the gain at 50
    // Hz reach 0.
    EXPECT_EQ(q[0], q[2]);
    EXPECT_NEAR(BiquadGain(q, 50.0, 600.0), 0.0, 1e-4);
    EXPECT_NEAR(BiquadGain(q, 300.0, 600.0), 1.0, 1e-4);
    // The gain at 0 Hz depends on the default epsilon of 0.45: 1 / 1.2025 is about 0.83, so slow
    // signals are lowered too.
    EXPECT_NEAR(BiquadGain(q, 0.0, 600.0), 1.0 / (1.0 + 0.45 * 0.45), 1e-4);
    EXPECT_NEAR(BiquadGain(q, 45.0, 600.0), 0.22, 0.01);
    EXPECT_NEAR(BiquadGain(q, 55.0, 600.0), 0.22, 0.01);

    // The same through DigiFilter: with gain 1 a 50 Hz sine dies out, 10 Hz passes.
    f->SetVerstaerkung(1.0f);
    const Frames hum =
        filtertest::Run(Sine(50.0, 600.0, 1200, 12), [&](float* x) { f->DigiFilter(x); });
    // The first 1100 frames let the start-up transient die away. One period of 50 Hz is 12 frames,
    // so the last 100 hold several peaks.
    EXPECT_LT(TailPeak(hum, 100), 1e-3f);
    // A new filter, because f still holds history from the 50 Hz run.
    auto g = NewFilter();
    g->SetVerstaerkung(1.0f);
    const Frames slow =
        filtertest::Run(Sine(10.0, 600.0, 1200, 12), [&](float* x) { g->DigiFilter(x); });
    // A 10 Hz period is 60 frames, so the last 100 contain a full one.
    EXPECT_NEAR(TailPeak(slow, 100), BiquadGain(q, 10.0, 600.0), 1e-3);
}

TEST_F(SignalFilterTest, NewNotchWithoutGainOutputsZeros)
{
    auto f = NewFilter();
    // The input is not zero, so the silence comes from the default gain of 0 alone.
    const Frames out = filtertest::Run(Noise(50, 12, 1), [&](float* x) { f->DigiFilter(x); });
    EXPECT_EQ(TailPeak(out, 50), 0.0f);
}

// Cut-off, sampling rate and the frequency at which the gain is expected to peak, in Hz.
struct LowPassCase {
    float fc, fs, peakHz;
};

class SignalFilterLowPass : public SignalFilterTest,
                            public testing::WithParamInterface<LowPassCase> {};

TEST_P(SignalFilterLowPass, UnityAtZeroHalfPowerAtCutOffPeakBelow)
{
    const LowPassCase& c = GetParam();
    auto f = NewFilter();
    f->SetfAbtastrate(c.fs);
    f->SetftypFiltertyp(FT_TIEFPASS);
    f->SetfGrenzfrequenz(c.fc);
    const auto& q = f->BiquadCoefficients();
    // Single-precision taps leave a small error at low cut-offs.
    EXPECT_NEAR(BiquadGain(q, 0.0, c.fs), 1.0, 1e-3);
    // The square root of 0.5 is about 0.707, or -3 dB.
    EXPECT_NEAR(BiquadGain(q, c.fc, c.fs), std::sqrt(0.5), 2e-3);
    double peakHz = 0.0, peak = 0.0;
    // Scans from 0 Hz to the cut-off in a thousand steps and keeps the first highest point.
    for (double hz = 0.0; hz < c.fc; hz += c.fc / 1000.0)
        if (BiquadGain(q, hz, c.fs) > peak)
            peak = BiquadGain(q, hz, c.fs), peakHz = hz;
    // A gain of 1.059 is 0.5 dB above unity, so this low-pass has a ripple and is not maximally
    // flat.
    EXPECT_NEAR(peak, 1.059, 2e-3);
    // The tolerance follows the cut-off: 0.5 Hz at 25 Hz, but 0.04 Hz at 2 Hz.
    EXPECT_NEAR(peakHz, c.peakHz, 0.02 * c.fc);
}

INSTANTIATE_TEST_SUITE_P(CutOffs, SignalFilterLowPass,
                         testing::Values(LowPassCase{25.0f, 200.0f, 12.7f},
                                         LowPassCase{40.0f, 1000.0f, 19.6f},
                                         LowPassCase{2.0f, 600.0f, 0.98f}),
                         [](const auto& info) {
                             return "Fc" + std::to_string(int(info.param.fc)) + "At" +
                                    std::to_string(int(info.param.fs));
                         });

TEST_F(SignalFilterTest, ZeroCutOffBecomesATenthOfAHertz)
{
    auto f = NewFilter();
    f->SetftypFiltertyp(FT_TIEFPASS);
    f->SetfGrenzfrequenz(0.0f);
    EXPECT_FLOAT_EQ(f->fGrenzfrequenz(), 0.1f);
    auto g = NewFilter();
    g->SetftypFiltertyp(FT_TIEFPASS);
    g->SetfGrenzfrequenz(0.1f);
    // Equal coefficients show that the replaced value also went into the design and not just into
    // the getter.
    EXPECT_EQ(f->BiquadCoefficients(), g->BiquadCoefficients());
}

TEST_F(SignalFilterTest, CutOffAtHalfTheRatePassesTheSignal)
{
    auto f = NewFilter();
    f->SetfAbtastrate(200.0f);
    f->SetftypFiltertyp(FT_TIEFPASS);
    // 150 Hz is above half the rate, 100 Hz, where no low-pass can be designed. The output must
    // then equal the input exactly, given a gain of 1.
    f->SetfGrenzfrequenz(150.0f);
    f->SetVerstaerkung(1.0f);
    const Frames in = Noise(20, 12, 2);
    EXPECT_EQ(filtertest::Run(in, [&](float* x) { f->DigiFilter(x); }), in);
}

// Verstaerkung 0 silences the biquad; the 10-tap branch ignores it.
TEST_F(SignalFilterTest, TenTapBranchOnlyInsideTheCutOffWindows)
{
    // The values mark out two windows: 24.01 and 25 lie in the first, 30 to 30.99 in the second,
    // while 24, 26, 29 and 31 are already outside.
    const float tenTap[] = {25.0f, 30.0f, 30.5f, 24.01f, 30.99f};
    const float biquad[] = {24.0f, 26.0f, 29.0f, 31.0f, 50.0f};
    const auto settle = [&](float fc, TFILTERTYP type) {
        auto f = NewFilter();
        f->SetftypFiltertyp(type);
        f->SetfGrenzfrequenz(fc);
        // 12 frames are more than the 10 taps, so the last frame shows the settled value. The gain
        // is left at 0, so a nonzero result identifies the 10-tap branch.
        return filtertest::Run(Constant(12, 12, 1.0f), [&](float* x) { f->DigiFilter(x); })
            .back()[5];
    };
    for (float fc : tenTap) {
        EXPECT_NEAR(settle(fc, FT_TIEFPASS), kLowPassScale, 1e-5) << fc;
        // The notch stays on the biquad even at these cut-offs.
        EXPECT_EQ(settle(fc, FT_NOTCH), 0.0f) << fc;
    }
    for (float fc : biquad)
        EXPECT_EQ(settle(fc, FT_TIEFPASS), 0.0f) << fc;
}

// A variant and its output for a constant input of 1, which is the sum of its taps times its
// output factor. For fa600Bessel35 the expected value equals the tap sum itself, so its factor is
// 1.
struct FixedSetCase {
    TFilterArt variant;
    double settled;
};

class SignalFilterFixedSet : public SignalFilterTest,
                             public testing::WithParamInterface<FixedSetCase> {};

TEST_P(SignalFilterFixedSet, ConstantInputSettlesAtTheScaledSum)
{
    auto f = NewFilter();
    f->SetfaTyp(GetParam().variant);
    // 260 frames fill the whole 250-tap window, after which the output is constant.
    const Frames out =
        filtertest::Run(Constant(260, 12, 1.0f), [&](float* x) { f->NewDigiFilter(x); });
    for (float v : out.back())
        EXPECT_NEAR(v, GetParam().settled, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Variants, SignalFilterFixedSet,
                         testing::Values(FixedSetCase{fa600Bessel, 198.0 / 191.0},
                                         FixedSetCase{fa600Bessel50, 7128.0 / 6685.0},
                                         FixedSetCase{fa600Bessel35, 1.0000171},
                                         FixedSetCase{fa600Bessel100TP, 198.0 / 191.0}),
                         [](const auto& info) {
                             return "Variant" + std::to_string(int(info.param.variant));
                         });

// Each channel's output is its own plain convolution, summed tap by tap.
TEST_F(SignalFilterTest, LongFiltersMatchAPlainConvolution)
{
    auto f = NewFilter();
    f->SetfaTyp(fa600Bessel50);
    const Frames in = Noise(700, 12, 3);
    const Frames out = filtertest::Run(in, [&](float* x) { f->NewDigiFilter(x); });
    const auto& taps = SignalFilterTaps::kBandStop50Hz;
    // Checks 19 of the 700 frames, 0 to 666. The first seven come before the window is full, the
    // rest after.
    for (std::size_t n = 0; n < in.size(); n += 37) {
        for (std::size_t c = 0; c < 12; ++c) {
            double sum = 0.0;
            for (std::size_t j = 0; j < taps.size(); ++j)
                sum += taps[j] * (j <= n ? double(in[n - j][c]) : 0.0);
            // Scaled in double and rounded once to float. The exact comparison ties the filter to
            // the same precision.
            ASSERT_EQ(out[n][c], float(sum * (7128.0 / 6685.0))) << n << " " << c;
        }
    }
}

TEST_F(SignalFilterTest, InactiveOrIntegerVariantsLeaveTheFrame)
{
    const Frames in = Noise(5, 12, 4);
    for (TFilterArt variant :
         {faLegacy, fa600Bessel, fa600Bessel35, fa600Bessel50, fa600Bessel100TP}) {
        auto f = NewFilter();
        // With the default gain of 0 a biquad that ran by mistake would return zeros. A gain of 1
        // is the normal working state, so the flag alone is tested.
        f->SetVerstaerkung(1.0f);
        f->SetfaTyp(variant);
        f->bAktiv = false;
        EXPECT_EQ(filtertest::Run(in, [&](float* x) { f->NewDigiFilter(x); }), in) << variant;
    }
    // These two are left alone by NewDigiFilter even though bAktiv keeps its default of true.
    for (TFilterArt variant : {faLZEKGTP, faLZEKGHP}) {
        auto f = NewFilter();
        f->SetfaTyp(variant);
        EXPECT_EQ(filtertest::Run(in, [&](float* x) { f->NewDigiFilter(x); }), in) << variant;
    }
}

TEST_F(SignalFilterTest, RateChangeRestartsTheLongFiltersFromSilence)
{
    auto f = NewFilter();
    f->SetfaTyp(fa600Bessel50);
    // Fills the whole history with noise, so anything that survives the rate change would show in
    // the comparison.
    filtertest::Run(Noise(300, 12, 5), [&](float* x) { f->NewDigiFilter(x); });
    f->SetfAbtastrate(500.0f);
    // This filter keeps the default rate of 600. Equal outputs therefore also show that the fixed
    // taps do not depend on the rate.
    auto fresh = NewFilter();
    fresh->SetfaTyp(fa600Bessel50);
    const Frames in = Noise(260, 12, 6);
    EXPECT_EQ(filtertest::Run(in, [&](float* x) { f->NewDigiFilter(x); }),
              filtertest::Run(in, [&](float* x) { fresh->NewDigiFilter(x); }));
}

TEST_F(SignalFilterTest, RedesignKeepsTheBiquadHistory)
{
    auto f = NewFilter();
    f->SetVerstaerkung(1.0f);
    filtertest::Run(Constant(10, 12, 100.0f), [&](float* x) { f->DigiFilter(x); });
    // Changes the coefficients in mid-stream without clearing the past samples.
    f->SetfEpsilon(0.5f);
    float frame[12] = {};
    f->DigiFilter(frame);
    // The input frame is zero, so a nonzero output can come only from the kept history.
    EXPECT_NE(frame[0], 0.0f);
}

TEST_F(SignalFilterTest, SettersIgnoreValuesOutOfRange)
{
    auto f = NewFilter();
    // Kept to show that a refused value does not alter the design either, which the getters alone
    // would not reveal.
    const auto before = f->BiquadCoefficients();
    f->SetfEpsilon(0.0f);
    f->SetfEpsilon(10.0f);
    // NaN compares false with everything, so a range check has to be written to refuse it.
    f->SetfEpsilon(NAN);
    f->SetfGrenzfrequenz(-0.5f);
    f->SetfGrenzfrequenz(200.0f);
    f->SetfAbtastrate(0.0f);
    f->SetfAbtastrate(2000.5f);
    f->SetnNumKanaele(0);
    f->SetnNumKanaele(16);
    f->SetftypFiltertyp(TFILTERTYP(7));
    f->SetfaTyp(TFilterArt(9));
    EXPECT_FLOAT_EQ(f->fEpsilon(), 0.45f);
    EXPECT_FLOAT_EQ(f->fGrenzfrequenz(), 50.0f);
    EXPECT_FLOAT_EQ(f->fAbtastrate(), 600.0f);
    EXPECT_EQ(f->nNumKanaele(), 12);
    EXPECT_EQ(f->ftypFiltertyp(), FT_NOTCH);
    EXPECT_EQ(f->faTyp(), faLegacy);
    EXPECT_EQ(f->BiquadCoefficients(), before);
    // The largest accepted values: a rate of 2000 and 15 channels, just below the refused 2000.5
    // and 16.
    f->SetfAbtastrate(2000.0f);
    f->SetnNumKanaele(15);
    EXPECT_FLOAT_EQ(f->fAbtastrate(), 2000.0f);
    EXPECT_EQ(f->nNumKanaele(), 15);
}

TEST_F(SignalFilterTest, VariantsSetPhaseAndHolterTypes)
{
    const std::pair<TFilterArt, int> phases[] = {{faLegacy, 0},
                                                 {fa600Bessel, 125},
                                                 {fa600Bessel35, 125},
                                                 {fa600Bessel50, 125},
                                                 {fa600Bessel100TP, 0}};
    // One filter goes through the variants in turn, so nPhase must also return from 125 to 0 for
    // the last one.
    auto f = NewFilter();
    for (auto [variant, phase] : phases) {
        f->SetfaTyp(variant);
        EXPECT_EQ(f->nPhase, phase) << variant;
        EXPECT_EQ(f->ftypFiltertyp(), FT_NOTCH);
    }
    // The Holter variants also change the filter type, while the floating-point ones above leave
    // it at FT_NOTCH.
    f->SetfaTyp(faLZEKGHP);
    EXPECT_EQ(f->nPhase, 0);
    EXPECT_EQ(f->ftypFiltertyp(), FT_HPLZEKG);

    f->SetfaTyp(fa600Bessel50);
    // The link works in this direction too: the type selects the matching variant. nPhase is not
    // updated on this path and keeps the 125 of fa600Bessel50.
    f->SetftypFiltertyp(FT_TPLZEKG);
    EXPECT_EQ(f->faTyp(), faLZEKGTP);
    EXPECT_EQ(f->nPhase, 125);
}

// A channel that overflows or turns invalid restarts from silence and gives
// 0; its neighbours go on as if nothing had happened.
TEST_F(SignalFilterTest, BiquadFaultStaysInItsChannel)
{
    struct Fault {
        float input;
        float gain;
    };
    // In the third case input and gain are both finite, but their product of 1e60 is beyond float.
    // Ordinary noise times 1e30 still fits, so the other channels stay valid.
    const Fault faults[] = {{NAN, 1.0f}, {INFINITY, 1.0f}, {1e30f, 1e30f}};
    for (const Fault& fault : faults) {
        auto f = NewFilter();
        auto reference = NewFilter();
        // f receives the fault, reference gets the same frames without it, and restarted is first
        // fed on frame 21.
        auto restarted = NewFilter();
        for (auto* x : {f.get(), reference.get(), restarted.get()}) {
            x->SetnNumKanaele(3);
            x->SetftypFiltertyp(FT_TIEFPASS);
            x->SetfGrenzfrequenz(40.0f);
            x->SetVerstaerkung(fault.gain);
        }
        const Frames in = Noise(40, 3, 7);
        for (int n = 0; n < 40; ++n) {
            std::vector<float> a = in[std::size_t(n)];
            // DigiFilter overwrites its frame, so the reference needs its own copy, taken before
            // the fault is put in.
            std::vector<float> b = a;
            if (n == 20)
                a[1] = fault.input;
            f->DigiFilter(a.data());
            reference->DigiFilter(b.data());
            EXPECT_EQ(a[0], b[0]);
            EXPECT_EQ(a[2], b[2]);
            if (n == 20) {
                EXPECT_EQ(a[1], 0.0f);
            } else if (n > 20) {
                std::vector<float> c = in[std::size_t(n)];
                // Starting with the frame after the fault gives restarted an empty history at the
                // point where channel 1 of f must also have one.
                restarted->DigiFilter(c.data());
                EXPECT_EQ(a[1], c[1]) << n;
                EXPECT_TRUE(std::isfinite(a[1]));
            }
        }
    }
}

TEST_F(SignalFilterTest, MissingFrameIsAnError)
{
    auto f = NewFilter();
    // A null frame throws in the biquad, baseline and integer whole-frame calls alike.
    EXPECT_THROW(f->DigiFilter(nullptr), Exception);
    EXPECT_THROW(f->DigiFilterBessel(nullptr), Exception);
    EXPECT_THROW(f->LPFiltNeuKomplett(nullptr, 0), Exception);
}
