/*
 * Judges a beat again after its successor has arrived, because only then is the interval behind it
 * known. PostClassify looks at T[1] between its neighbours T[0] and T[2] and pushes a class and a
 * rhythm mark into the newest-first histories of that beat's template. CheckPostClass and
 * CheckPCRhythm turn those histories into a verdict for a template.
 */
#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
int CountOf(const short* values, int n, short value)
{
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (values[i] == value)
            ++k;
    return k;
}

void Push(short (&history)[kHistory], short value)
{
    for (int i = kHistory - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = value;
}
}  // namespace

void TEKGAnalyse::ResetPostClassify()
{
    auto& pc = st_.post;
    for (int t = 0; t < kMaxTypes; ++t)
        for (int i = 0; i < kHistory; ++i)
            pc.postClass[t][i] = pc.postRhythm[t][i] = 0;
    // The next three PostClassify calls set the remaining fields and judge nothing.
    pc.initCount = 0;
}

void TEKGAnalyse::PostClassify(short* T, short domType, short* R, short, double mi2,
                               short rhythmClass)
{
    auto& pc = st_.post;

    // A template that keeps surrounding another beat regularly counts as dominant.
    if (T[0] == T[2] && T[0] != domType && T[0] != T[1] && ValidType(T[0])) {
        const double i = DomCompare(T[0], domType);
        const int n = CountOf(pc.postRhythm[T[0]], kHistory, 1);
        if (i < 2.0 && n > 6)
            domType = T[0];
    }

    if (pc.initCount < 3) {
        ++pc.initCount;
        pc.lastDomIndex = 0.0;
        pc.lastRhythm = 0;
        return;
    }

    if (ValidType(T[1])) {
        int i = 2;
        // Finds the latest two neighbours of equal type; the interval between them serves as
        // normal. Without such a pair it is 0, and then positive intervals fail the interval tests
        // below.
        while (i < 7 && T[i] != T[i + 1])
            ++i;
        const int normRR = i < 7 ? R[i] : 0;
        // Counted before the push, so it covers earlier beats only.
        const int premCount = CountOf(pc.postClass[T[1]], kHistory, 5);
        short* cls = pc.postClass[T[1]];
        short* rhy = pc.postRhythm[T[1]];
        Push(pc.postClass[T[1]], 0);
        Push(pc.postRhythm[T[1]], 0);

        const bool aroundDom = T[0] == domType && T[2] == domType && T[1] != domType;
        // With normRR 200, R[1] may be at most 175 and R[0] must be at least 228.
        if (normRR - (normRR >> 3) >= R[1] && R[0] - (R[0] >> 3) >= normRR && aroundDom)
            cls[0] = 5;
        else if (normRR - (normRR >> 4) > R[1] && normRR + (normRR >> 4) < R[0] &&
                 ((cls[1] == 5 && cls[2] == 5) || premCount >= 6) && aroundDom)
            cls[0] = 5;
        else if (T[0] == domType && T[2] == domType && pc.lastDomIndex > 2.5)
            cls[0] = 5;
        else
            cls[0] = 13;

        if (normRR - (normRR >> 3) > R[1] && R[0] - (R[0] >> 3) > normRR)
            rhy[0] = 5;
        else
            rhy[0] = pc.lastRhythm;
    }
    // Saved last, because these values belong to the beat that becomes T[1] on the next call.
    pc.lastDomIndex = mi2;
    pc.lastRhythm = rhythmClass;
}

short TEKGAnalyse::CheckPostClass(short type)
{
    if (!ValidType(type))
        return 13;
    const short* cls = st_.post.postClass[type];
    if (CountOf(cls, 4, 5) >= 3 || CountOf(cls, kHistory, 5) >= 6)
        return 5;
    return 13;
}

short TEKGAnalyse::CheckPCRhythm(short type)
{
    if (!ValidType(type))
        return 13;
    const short count = GetBeatTypeCount(type);
    const int n = count < 9 ? count - 1 : 8;
    const int k = n > 0 ? CountOf(st_.post.postRhythm[type], n, 1) : 0;
    if (k >= 7)
        return 1;
    // With 6 beats n is 5: one entry of 1 still gives 5, two give 13.
    if ((k == 0 && n < 4) || (k <= 1 && n >= 4 && n < 7) || (k <= 2 && n >= 7))
        return 5;
    return 13;
}
