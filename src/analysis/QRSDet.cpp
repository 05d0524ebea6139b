/*
 * Detects QRS complexes sample by sample and returns, on the call that recognises one, how many
 * samples back it lies, otherwise 0. QRSFilter turns the signal into an energy curve, Peak reports
 * its maxima, and a hold time merges close ones into a single candidate. BLSCheck discards
 * candidates that look like baseline shifts. The rest are compared with a threshold set between
 * the mean QRS peak and the mean noise peak, and each one updates the history it falls into. The
 * first eight one-second maxima only teach the detector, so it reports nothing until then.
 */
#include <cstdlib>

#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
constexpr short kPreBlank = 39;     // hold time of a peak
constexpr short kMinPeak = 7;       // smaller peaks count as none
constexpr short kWindowWidth = 17;  // moving-window length
constexpr short kMinRR = 72;        // earliest search-back candidate after a QRS
constexpr short kSecond = 200;
constexpr short kQrsDelay = 75;  // filter and window delay of a detection
// Smaller than kQrsDelay by kWindowWidth, because the count it is added to already contains that
// width: 58 + 17 = 75.
constexpr short kSearchBackDelay = 58;

// Drops the oldest entry of a newest-first history and puts value first.
void Push(short (&buf)[kHistory], short value)
{
    for (int i = kHistory - 1; i > 0; --i)
        buf[i] = buf[i - 1];
    buf[0] = value;
}
}  // namespace

short TEKGAnalyse::Peak(short datum, short init)
{
    auto& d = st_.det;
    if (init) {
        d.peakMax = 0;
        d.timeSinceMax = 0;
        return 0;
    }
    short pk = 0;
    // Zero means that no peak is being timed; otherwise this counts on from the sample that last
    // raised the maximum.
    if (d.timeSinceMax > 0)
        ++d.timeSinceMax;
    if (datum > d.lastDatum && datum > d.peakMax) {
        d.peakMax = datum;
        if (d.peakMax > 2)
            d.timeSinceMax = 1;
    } else if (datum < (d.peakMax >> 1)) {
        // The curve fell below half the maximum, so the peak is complete: after 100, a sample of
        // 49 ends it.
        pk = d.peakMax;
        d.peakMax = 0;
        d.timeSinceMax = 0;
    } else if (d.timeSinceMax > 19) {
        // A peak that stays above half its height is reported anyway, 19 samples after its
        // maximum.
        pk = d.peakMax;
        d.peakMax = 0;
        d.timeSinceMax = 0;
    }
    d.lastDatum = datum;
    return pk;
}

short TEKGAnalyse::mean(short* array, short datnum)
{
    int32_t sum = 0;
    for (int i = 0; i < datnum; ++i)
        sum += array[i];
    return datnum > 0 ? short(sum / datnum) : 0;
}

short TEKGAnalyse::thresh(short qmean, short nmean)
{
    const short dmed = short(qmean - nmean);
    // The threshold lies a fixed fraction of the way from noise to QRS level. With means 100 and
    // 20 and factors whose product is 0.25 it is 20 + 20 = 40.
    const double temp = st_.det.detConst * st_.det.threshFactor * dmed;
    return short(nmean + short(temp));
}

short TEKGAnalyse::BLSCheck(short* dBuf, short dbPtr, short* maxder)
{
    short max = 0, min = 0;
    int maxt = 0, mint = 0;
    // The caller passes the slot that is written next, which holds the oldest value, so t runs
    // forward in time.
    int x = dbPtr;
    for (int t = 0; t < 44; ++t) {
        const short v = dBuf[x];
        if (v > max) {
            maxt = t;
            max = v;
        } else if (v < min) {
            mint = t;
            min = v;
        }
        if (++x == kBlsRing)
            x = 0;
    }
    *maxder = max;
    const int m = -min;
    // A QRS rises and falls with comparable steepness in quick succession; a baseline shift has
    // one dominant slope. With a largest slope of 80, the steepest fall must exceed 10 and lie
    // fewer than 30 samples away.
    if (max > (m >> 3) && m > (max >> 3) && std::abs(maxt - mint) < 30)
        return 0;
    return 1;
}

short TEKGAnalyse::QRSDet(short datum, short init)
{
    auto& d = st_.det;
    if (init) {
        for (int i = 0; i < kHistory; ++i) {
            d.noiseBuf[i] = 0;
            d.rrBuf[i] = 200;
        }
        d.count = d.sbPeak = d.maxDer = d.lastMaxDer = d.learnCount = 0;
        d.blsIndex = d.blankCount = d.secondCount = d.secondMax = 0;
        d.sbCount = 300;
        // Initialising does not end the call: datum is still processed below as the first sample.
        QRSFilter(0, 1);
        Peak(0, 1);
    }

    short qrsDelay = 0;
    const short fdatum = QRSFilter(datum, 0);
    short aPeak = Peak(fdatum, 0);
    if (aPeak < kMinPeak)
        aPeak = 0;

    // Hold each peak for the blanking time; a larger one restarts it.
    short newPeak = 0;
    if (aPeak && !d.blankCount) {
        d.heldPeak = aPeak;
        d.blankCount = kPreBlank;
    } else if (!aPeak && d.blankCount) {
        if (--d.blankCount == 0)
            newPeak = d.heldPeak;
    } else if (aPeak) {
        if (aPeak > d.heldPeak) {
            d.heldPeak = aPeak;
            // A peak of 80 that follows one of 50 during the hold replaces it and starts the 39
            // samples again, so only the 80 comes out.
            d.blankCount = kPreBlank;
        } else if (--d.blankCount == 0) {
            newPeak = d.heldPeak;
        }
    }

    // Uses the raw sample, not the filtered one, and also runs while learning, so that BLSCheck
    // finds a filled ring later.
    d.blsRing[d.blsIndex] = deriv1(datum, 0);
    if (++d.blsIndex == kBlsRing)
        d.blsIndex = 0;

    if (d.learnCount < kHistory) {
        d.count = SatAdd(d.count, 1);
        if (newPeak > 0)
            d.count = kWindowWidth;
        if (++d.secondCount == kSecond) {
            d.secondCount = 0;
            // While learning, the largest candidate of each second stands in for a QRS peak.
            d.qrsBuf[d.learnCount] = d.secondMax;
            d.secondMax = 0;
            if (++d.learnCount == kHistory) {
                d.qMean = mean(d.qrsBuf, kHistory);
                d.nMean = 0;
                d.rrMean = 200;
                d.sbCount = 330;
                d.threshold = thresh(d.qMean, d.nMean);
            }
        }
        if (newPeak > d.secondMax)
            d.secondMax = newPeak;
    } else {
        d.count = SatAdd(d.count, 1);
        if (newPeak > 0 && !BLSCheck(d.blsRing, d.blsIndex, &d.maxDer)) {
            if (newPeak > d.threshold) {
                Push(d.qrsBuf, newPeak);
                d.qMean = mean(d.qrsBuf, kHistory);
                d.threshold = thresh(d.qMean, d.nMean);
                // The count restarts at kWindowWidth after a detection, so that width is taken off
                // again: a QRS 160 samples later finds 177 and stores 160.
                Push(d.rrBuf, short(d.count - kWindowWidth));
                d.rrMean = mean(d.rrBuf, kHistory);
                // An average interval of 200 gives 200 + 100 + 17 = 317.
                d.sbCount = short(d.rrMean + (d.rrMean >> 1) + kWindowWidth);
                d.count = kWindowWidth;
                d.sbPeak = 0;
                d.lastMaxDer = d.maxDer;
                d.maxDer = 0;
                qrsDelay = kQrsDelay;
                d.resetCount = d.secondMax = d.secondCount = 0;
            } else {
                Push(d.noiseBuf, newPeak);
                d.nMean = mean(d.noiseBuf, kHistory);
                d.threshold = thresh(d.qMean, d.nMean);
                // Keeps only the largest rejected peak, and only from 72 samples after the last
                // QRS on.
                if (newPeak > d.sbPeak && d.count - kWindowWidth >= kMinRR) {
                    d.sbPeak = newPeak;
                    d.sbLoc = short(d.count - kWindowWidth);
                }
            }
        }

        // No QRS for 1.5 average intervals: take the best rejected peak.
        if (d.count > d.sbCount && d.sbPeak > (d.threshold >> 1)) {
            Push(d.qrsBuf, d.sbPeak);
            d.qMean = mean(d.qrsBuf, kHistory);
            d.threshold = thresh(d.qMean, d.nMean);
            Push(d.rrBuf, d.sbLoc);
            d.rrMean = mean(d.rrBuf, kHistory);
            d.sbCount = short(d.rrMean + (d.rrMean >> 1) + kWindowWidth);
            // Counts on from the recovered peak. With count 318 and sbLoc 150 it becomes 168, and
            // the returned delay is 168 + 58 = 226.
            d.count = short(d.count - d.sbLoc);
            qrsDelay = short(d.count + kSearchBackDelay);
            d.sbPeak = 0;
            d.lastMaxDer = d.maxDer;
            d.maxDer = 0;
            d.resetCount = d.secondMax = d.secondCount = 0;
        }
    }

    // Eight seconds without a QRS: seed the peak history from the last
    // eight one-second maxima.
    if (d.learnCount == kHistory) {
        if (++d.secondCount == kSecond) {
            d.secondCount = 0;
            // Every detection sets resetCount back to 0, so the buffer fills only during an
            // unbroken silence.
            d.resetBuf[d.resetCount] = d.secondMax;
            d.secondMax = 0;
            if (++d.resetCount == kHistory) {
                for (int i = 0; i < kHistory; ++i) {
                    d.qrsBuf[i] = d.resetBuf[i];
                    d.noiseBuf[i] = 0;
                }
                d.qMean = mean(d.resetBuf, kHistory);
                d.nMean = 0;
                d.rrMean = 200;
                d.sbCount = 330;
                d.threshold = thresh(d.qMean, 0);
                d.resetCount = d.secondMax = d.secondCount = 0;
            }
        }
        // Runs after the rollover above, so a peak on the boundary belongs to the new second.
        if (newPeak > d.secondMax)
            d.secondMax = newPeak;
    }
    return qrsDelay;
}
