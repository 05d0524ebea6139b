#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/SignalFilterTaps.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"
#include "platform/rtl/Version.h"

class TStringList;

// Filter type of the legacy filter DigiFilter.
enum TFILTERTYP { FT_TIEFPASS = 0, FT_NOTCH = 1, FT_TPLZEKG = 2, FT_HPLZEKG = 3 };

// Filter variant chosen by NewDigiFilter.
enum TFilterArt {
    faLegacy = 0,
    fa600Bessel = 1,
    fa600Bessel35 = 2,
    fa600Bessel50 = 3,
    fa600Bessel100TP = 4,
    faLZEKGTP = 5,
    faLZEKGHP = 6,
};

// Filters multi-channel ECG frames in place, one frame (one float per channel)
// per call, keeping each channel's history. One object serves one stream.
class TSignalFilter : public TComponent, public TVersionMembers {
public:
    static constexpr int kMaxChannels = 16;

    explicit TSignalFilter(TComponent* owner);
    ~TSignalFilter() override;

    float fEpsilon() const { return fEpsilon_; }
    void SetfEpsilon(float value);
    TFILTERTYP ftypFiltertyp() const { return ftypFiltertyp_; }
    void SetftypFiltertyp(TFILTERTYP value);
    float fGrenzfrequenz() const { return fGrenzfrequenz_; }
    void SetfGrenzfrequenz(float value);
    float fAbtastrate() const { return fAbtastrate_; }
    void SetfAbtastrate(float value);
    int nNumKanaele() const { return nNumKanaele_; }
    void SetnNumKanaele(int value);
    float Verstaerkung() const { return Verstaerkung_; }
    void SetVerstaerkung(float value);
    TFilterArt faTyp() const { return faTyp_; }
    void SetfaTyp(TFilterArt value);
    int nBLCMode() const { return nBLCMode_; }

    // When false the floating-point filters leave the frame unchanged.
    bool bAktiv = true;
    // Delay in samples of the variant chosen by SetfaTyp.
    int nPhase = 0;

    // Loads the tap sets, clears the FIR histories, designs the biquad.
    virtual void Init();
    // Filters by faTyp; the frame holds at least nNumKanaele samples.
    virtual void NewDigiFilter(float* frame);
    // Legacy filter: 10-tap low-pass at 25/30 Hz, else the biquad.
    virtual void DigiFilter(float* frame);

    void DigiFilterBessel(float* frame);
    void DigiFilterBessel35(float* frame);
    void DigiFilterBessel50(float* frame);
    void DigiFilterBessel100TP(float* frame);

    // 16-bit Holter filters. A non-zero reset flag clears the history and
    // returns 0. The array forms throw Exception for a channel outside
    // 0 .. nNumKanaele - 1.
    short LPFiltNeu(short sample, short reset);
    short HPFiltNeu(short sample, short reset);
    int LPFiltNeuArray(int channel, short sample, short reset);
    short HPFiltNeuArray(int channel, short sample, short reset);
    void LPFiltNeuKomplett(short* frame, short reset);
    void HPFiltNeuKomplett(short* frame, short reset);
    void LPFiltNeuInit();
    void HPFiltNeuInit();

    // Biquad coefficients b0, b1, b2, c1, c2 (y = b.x + c.y).
    const std::array<float, 5>& BiquadCoefficients() const { return biquad_; }
    const SignalFilterTaps::LegacySet& LegacyTaps() const { return legacyTaps_; }

private:
    // History of one long FIR over all channels: rows of kMaxChannels
    // samples, stored twice so that the newest N rows are contiguous.
    template <int N>
    struct FirBank {
        std::array<double, N> taps{};
        std::array<double, 2 * N * kMaxChannels> rows{};
        int newest = 0;
        void Clear();
        void Run(float* frame, int channels, double scale);
    };

    struct BiquadChannel {
        float x2 = 0, x1 = 0, x0 = 0, y2 = 0, y1 = 0, y0 = 0;
    };

    struct LowPassInt {
        std::int32_t y1 = 0, y2 = 0;
        std::array<std::int16_t, 10> ring{};
        std::int16_t index = 0;
        std::int32_t Step(std::int16_t x);
    };

    struct HighPassInt {
        std::array<std::int16_t, 25> ring{};
        std::int16_t index = 0;
        std::int32_t sum = 0;
        std::int32_t Step(std::int16_t x);
    };

    struct HolterChannel {
        std::int32_t lpY0 = 0;
        std::int32_t hpOut = 0;
        std::int16_t lpOut = 0;
        LowPassInt lp;
        HighPassInt hp;
    };

    void ReadBLCMode();
    void AllocateChannels();
    void DesignBiquad();
    void DesignNotch(double fc, double fs);
    void DesignLowPass(double fc, double fs);
    template <int N>
    void RunFixedSet(FirBank<N>& bank, float* frame, double scale);
    void RunLegacyTaps(float* frame);
    void RunBiquad(float* frame);
    HolterChannel& Holter(int channel);

    float fEpsilon_ = 0.45f;
    TFILTERTYP ftypFiltertyp_ = FT_NOTCH;
    float fGrenzfrequenz_ = 50.0f;
    float fAbtastrate_ = 600.0f;
    int nNumKanaele_ = 12;
    float Verstaerkung_ = 0.0f;
    TFilterArt faTyp_ = faLegacy;
    std::int32_t nBLCMode_ = 0;

    SignalFilterTaps::LegacySet legacyTaps_{};
    std::array<std::array<float, SignalFilterTaps::kLegacyTaps>, kMaxChannels> legacyLines_{};
    FirBank<SignalFilterTaps::kLongTaps> baseline_;
    FirBank<SignalFilterTaps::kLongTaps> bandStop50_;
    FirBank<SignalFilterTaps::kLongTaps> bandStop35_;
    FirBank<SignalFilterTaps::kLowPass100Taps> lowPass100_;

    std::vector<BiquadChannel> biquadState_;
    std::array<float, 5> biquad_{};

    LowPassInt lpSingle_;
    HighPassInt hpSingle_;
    std::vector<HolterChannel> holterState_;
};
