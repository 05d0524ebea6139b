/*
 * Connects the analyser to its host: BDAC takes samples in, the two event methods report template
 * changes, and ResetBDAC brings the whole state back to its start.
 */
#include "analysis/EKGAnal.h"

#include "platform/rtl/StringList.h"

using namespace ekganal;

TEKGAnalyse::TEKGAnalyse(TComponent* owner)
    : TComponent(owner), TVersionMembers({"EKGAnalyse", VersionNumber(1, 11, 1), "2017-04-11"})
{
    st_.cls.lastRhythm = 13;
}

void TEKGAnalyse::TemplComb(int nDestTempl, int nSrcTempl, int nDestClass, int SrcClass)
{
    // Calling an empty std::function throws, so an unset handler is skipped.
    if (OnTemplComb)
        OnTemplComb(this, nDestTempl, nSrcTempl, nDestClass, SrcClass);
}

void TEKGAnalyse::TemplShift(int nDestTempl, int nSrcTempl, int nDestClass, int SrcClass)
{
    if (OnTemplShift)
        OnTemplShift(this, nDestTempl, nSrcTempl, nDestClass, SrcClass);
}

short TEKGAnalyse::BDAC(short sample, short& beatClass, short& isoLevel, short& beatEnd,
                        short& beatBegin, short* widthMinusShift, short* widthPlusShift,
                        short* hfNoise, short* noiseEstimate, short* templ)
{
    // Outputs the host does not want go to scratch.
    short scratch[5] = {};
    // The order of widths and beat limits differs from that of BDAC, and since the types are the
    // same the compiler would not notice a swap.
    return BeatDetectAndClassify(
        sample, &beatClass, templ ? templ : &scratch[0],
        noiseEstimate ? noiseEstimate : &scratch[1], hfNoise ? hfNoise : &scratch[2],
        widthPlusShift ? widthPlusShift : &scratch[3],
        widthMinusShift ? widthMinusShift : &scratch[4], &beatBegin, &beatEnd, &isoLevel);
}

void TEKGAnalyse::ResBDAC()
{
    ResetBDAC();
}

void TEKGAnalyse::ResetBDAC()
{
    // detConst is saved because the next line wipes the whole state. The initialising calls must
    // follow the wipe.
    const double detConst = st_.det.detConst;
    st_ = TEKGAnalState{};
    st_.det.detConst = detConst;
    st_.det.threshFactor = 1.0;

    QRSDet(0, 1);
    st_.pipe.rrCount = 0;
    st_.pipe.ringIndex = 0;
    short dummy = 0;
    // One dummy can stand for the outputs because the init path returns before writing them.
    Classify(st_.pipe.beat, 0, 0, &dummy, &dummy, 1, &dummy, &dummy, &dummy, &dummy, &dummy, &dummy,
             &dummy);
    st_.pipe.firstBeat = true;
    st_.pipe.queueCount = 0;
}
