#pragma once

#include <vector>

class TEKGAnalyse;

// Value RunDetector puts into every output before each call, to show what
// the detector left unwritten.
constexpr short kUnwritten = -777;

// One reported beat: fiducial sample, class, template and the other outputs.
struct TBeatReport {
    long pos;
    short beatClass, templ, iso, begin, end, widthMinus, widthPlus, hf, noise;
};

// Resets the detector and feeds the whole signal through BDAC.
std::vector<TBeatReport> RunDetector(TEKGAnalyse& det, const std::vector<short>& signal);

// Beat-by-beat comparison with reference beats (same sample rate).
struct TMatchScore {
    long truePos = 0, falseNeg = 0, falsePos = 0;
    long ventRef = 0, ventFound = 0;  // reference ventricular beats, those classed 5
    double Sensitivity() const { return truePos ? 100.0 * truePos / (truePos + falseNeg) : 0; }
    double PosPredictivity() const { return truePos ? 100.0 * truePos / (truePos + falsePos) : 0; }
    double VentSensitivity() const { return ventRef ? 100.0 * ventFound / ventRef : 0; }
    TMatchScore& operator+=(const TMatchScore& o);
};

struct TRefBeat {
    long pos;
    bool ventricular;
};

// Matches each reference beat at or after `from` to the nearest unmatched
// detection within `window` samples.
TMatchScore MatchBeats(const std::vector<TRefBeat>& ref, const std::vector<TBeatReport>& found,
                       long from, long window);
