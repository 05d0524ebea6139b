/*
 * Runs a beat detector over a sampled signal and scores its reports against reference beats.
 * RunDetector turns returned delays into sample positions; MatchBeats pairs them greedily, so an
 * earlier reference beat picks first. Both lists must be in ascending position order.
 */
#include "BeatRun.h"

#include <cstdlib>

#include "analysis/EKGAnal.h"

std::vector<TBeatReport> RunDetector(TEKGAnalyse& det, const std::vector<short>& signal)
{
    std::vector<TBeatReport> out;
    det.ResBDAC();
    for (long n = 0; n < long(signal.size()); ++n) {
        // Refilled for every sample, so an output BDAC leaves alone shows kUnwritten, not an
        // earlier beat's value.
        TBeatReport r{0,          kUnwritten, kUnwritten, kUnwritten, kUnwritten,
                      kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten};
        const short delay = det.BDAC(signal[n], r.beatClass, r.iso, r.end, r.begin, &r.widthMinus,
                                     &r.widthPlus, &r.hf, &r.noise, &r.templ);
        if (delay > 0) {
            // A delay of 75 returned at sample 1000 puts the beat at 925.
            r.pos = n - delay;
            out.push_back(r);
        }
    }
    return out;
}

TMatchScore& TMatchScore::operator+=(const TMatchScore& o)
{
    truePos += o.truePos;
    falseNeg += o.falseNeg;
    falsePos += o.falsePos;
    ventRef += o.ventRef;
    ventFound += o.ventFound;
    return *this;
}

TMatchScore MatchBeats(const std::vector<TRefBeat>& ref, const std::vector<TBeatReport>& found,
                       long from, long window)
{
    TMatchScore s;
    std::vector<bool> used(found.size(), false);
    std::size_t first = 0;
    for (const TRefBeat& r : ref) {
        if (r.pos < from)
            continue;
        while (first < found.size() && found[first].pos < r.pos - window)
            ++first;
        // Starting at window + 1 lets a distance of exactly window match; on a tie the earlier
        // detection stays.
        long best = -1, bestDist = window + 1;
        for (std::size_t k = first; k < found.size() && found[k].pos <= r.pos + window; ++k) {
            const long dist = std::labs(found[k].pos - r.pos);
            if (!used[k] && dist < bestDist) {
                best = long(k);
                bestDist = dist;
            }
        }
        if (r.ventricular)
            ++s.ventRef;
        if (best < 0) {
            ++s.falseNeg;
            continue;
        }
        used[best] = true;
        ++s.truePos;
        if (r.ventricular && found[best].beatClass == 5)
            ++s.ventFound;
    }
    // Unmatched detections count from window before from, as one that early could still match a
    // beat at from.
    for (std::size_t k = 0; k < found.size(); ++k)
        if (!used[k] && found[k].pos >= from - window)
            ++s.falsePos;
    return s;
}
