/*
 * Keeps beats sorted by R position, looks them up by beat or by sample position, and moves them to
 * and from a stream. Single insertion uses a binary search that preserves the order, and the
 * lookups depend on that order; beats appended by a read stay in stored sequence. A second
 * container lays out rows of 55 beat lists in one flat sequence, and its accessors share one index
 * calculation that yields -1 for a cell outside.
 */
#include "holter/edcKomplexList.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

#include "holter/HolterStream.h"
#include "platform/rtl/Stream.h"

namespace {

// Smallest size a stored beat can have, since the extended form is longer. A stored count of 10
// therefore needs at least 520 more bytes.
constexpr int kMinRecord = 52;  // a plain beat

}  // namespace

void TEKGKomplexList::AddEKGKomplex(TEKGKomplex* k)
{
    if (!k)
        return;
    auto it = std::upper_bound(
        items_.begin(), items_.end(), k,
        [](const TEKGKomplex* a, const TEKGKomplex* b) { return KomplexVergleichRPos(a, b) < 0; });
    int i = int(it - items_.begin());
    Insert(i, k);
    if (k->bRepraesentant)
        SetnRepraesentant(i);
}

int TEKGKomplexList::IndexOfKomplex(const TEKGKomplex* k) const
{
    if (!k)
        return -1;
    // Lands on the first beat at this R position. Several beats may share it, so the loop below
    // compares addresses until the position changes.
    auto it = std::lower_bound(items_.begin(), items_.end(), k->nRPos,
                               [](const TEKGKomplex* x, int r) { return x && x->nRPos < r; });
    for (; it != items_.end() && *it && (*it)->nRPos == k->nRPos; ++it)
        if (*it == k)
            return int(it - items_.begin());
    return IndexOf(k);
}

int TEKGKomplexList::FindeKomplexAnPos(int pos, int mode, int) const
{
    if (mode < 0 || mode > 2)
        return -1;
    // Null when the beat is missing; an error of the search then.
    auto key = [this, mode](int i, int& value) {
        const TEKGKomplex* k = Item(i);
        if (!k)
            return false;
        value = mode == 0 ? k->nRPos : mode == 1 ? k->GetnBeginAbs() : k->GetnEndAbs();
        return true;
    };
    int count = Count();
    if (count == 0)
        return 0;
    // Halving narrows the place to two neighbours, then the loop after it steps forward to the
    // key. With R positions 100, 200, 300, 400, 500 and pos 250 it ends at lo 1 and steps to 2;
    // with pos 900 it stops at 3, the last but one.
    int lo = 0, hi = count - 1, mid = count / 2, value = 0;
    while (hi - lo > 1) {
        if (!key(mid, value))
            return -1;
        if (value > pos)
            hi = mid;
        else
            lo = mid;
        mid = (lo + hi) / 2;
    }
    int i = lo;
    while (key(i, value) && value < pos && i < count - 2)
        ++i;
    return i;
}

int TEKGKomplexList::FindeNaechstenKomplex(int pos, int from, int to) const
{
    int count = Count();
    if (from < 0 || from >= count)
        from = 0;
    if (to < 0 || to >= count)
        to = count - 1;
    if (from >= to)
        return -1;
    int result = -1;
    // There is no early exit, so the later pair wins when pos falls exactly on a beat: if beat 3
    // lies at pos, pairs 2 and 3 both match and 3 is returned.
    for (int k = from; k < to; ++k) {
        const TEKGKomplex* a = Item(k);
        const TEKGKomplex* b = Item(k + 1);
        if (a && b && a->nRPos <= pos && b->nRPos >= pos)
            result = k;
    }
    return result;
}

bool TEKGKomplexList::Write(TStream* stream)
{
    return WriteHolterList(stream, items_, [stream](TEKGKomplex& k) { return k.Write(stream); });
}

bool TEKGKomplexList::Read(TStream* stream)
{
    return ReadHolterList(stream, *this, kMinRecord, [stream]() -> std::unique_ptr<TEKGKomplex> {
        auto k = std::make_unique<TEKGKomplex>();
        return k->Read(stream) ? std::move(k) : nullptr;
    });
}

void TEKGKomplexList::SetnRepraesentant(int i)
{
    if (TEKGKomplex* k = Item(i))
        k->bRepraesentant = true;
    nRepraesentant_ = i;
}

void TEKGKomplexList::SetnAktKomplex(int i)
{
    if (i >= -1 && i < Count())
        nAktKomplex_ = i;
}

void TEKGKomplexList::SetnStartKomplex(int i)
{
    if (InRange(i))
        nStartKomplex_ = i;
}

void TEKGKomplexList::SetnEndeKomplex(int i)
{
    if (InRange(i))
        nEndeKomplex_ = i;
}

int TEKGKomplexListList::Index(int row, int j)
{
    // Row 3, template 54 gives 219. The check on j keeps a number such as 55 from reaching into
    // the next row, and the 64-bit product cannot overflow for any int row.
    int64_t i = int64_t(row) * kTemplates + j;
    return j >= 0 && j < kTemplates && i >= 0 && i <= INT32_MAX ? int(i) : -1;
}

TEKGKomplexList* TEKGKomplexListList::GetEKGKomplexListen(int row, int j) const
{
    return Item(Index(row, j));
}

void TEKGKomplexListList::SetEKGKomplexListen(int row, int j, TEKGKomplexList* list)
{
    SetItem(Index(row, j), list);
}

TEKGKomplex* TEKGKomplexListList::GetEKGKomplexe(int row, int j, int k) const
{
    TEKGKomplexList* list = GetEKGKomplexListen(row, j);
    return list ? list->GetEKGKomplexe(k) : nullptr;
}
