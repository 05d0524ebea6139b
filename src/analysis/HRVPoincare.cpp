/*
 * Counts pairs of successive intervals in a sparse map and derives diagonal sums, row sums and
 * class limits from it. CreateArrays comes first, because the map key depends on the side and
 * pairs outside it are dropped; CountPairs then fills the map. Counting does not update the sums,
 * so Calc has to run after it. WriteBlock expands the map to full rows and ReadBlock packs them
 * again.
 */
#include "analysis/HRVPoincare.h"

#include <algorithm>
#include <cmath>

#include "analysis/HRVMessages.h"
#include "analysis/HRVStreamIO.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"

TPoincareDaten::TPoincareDaten(int size, int version, bool silent)
    : bSilent(silent), nVersion(version), classLimits_(10, 0)
{
    if (size > 0)
        CreateArrays(size, 10);
}

TPoincareDaten::~TPoincareDaten() = default;

bool TPoincareDaten::CreateArrays(int size, int classes)
{
    FreeArrays();
    if (size < 0)
        return false;
    const bool ok = hrv::HRVGuarded(bSilent, hrv::HRVBox::Plain, [&] {
        size_ = size;
        // A square of side 3 has 5 diagonals in either direction, so one length serves both sums.
        diagCount_ = size > 0 ? 2 * size - 1 : 0;
        along_.assign(static_cast<size_t>(diagCount_), 0);
        across_.assign(static_cast<size_t>(diagCount_), 0);
        rowSums_.assign(static_cast<size_t>(diagCount_), 0);
        classCount_ = classes < 1 ? 10 : classes;
        classLimits_.assign(static_cast<size_t>(classCount_), 0);
        return true;
    });
    if (!ok)
        FreeArrays();
    return ok;
}

bool TPoincareDaten::FreeArrays()
{
    std::unordered_map<int64_t, int>().swap(cells_);
    std::vector<int>().swap(along_);
    std::vector<int>().swap(across_);
    std::vector<int>().swap(rowSums_);
    std::vector<int>().swap(classLimits_);
    size_ = 0;
    diagCount_ = 0;
    classCount_ = 0;
    return true;
}

bool TPoincareDaten::ClearArrays()
{
    cells_.clear();
    std::fill(along_.begin(), along_.end(), 0);
    std::fill(across_.begin(), across_.end(), 0);
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    std::fill(classLimits_.begin(), classLimits_.end(), 0);
    return true;
}

int TPoincareDaten::GetCell(int a, int b) const
{
    // The column test also protects the key: with side 3, cell [0][3] would give key 3, which
    // belongs to cell [1][0].
    if (a < 0 || b < 0 || a >= size_ || b >= size_)
        return 0;
    const auto it = cells_.find(Key(a, b));
    return it == cells_.end() ? 0 : it->second;
}

void TPoincareDaten::CountPair(int a, int b)
{
    if (a >= 0 && b >= 0 && a < size_ && b < size_)
        ++cells_[Key(a, b)];
}

void TPoincareDaten::CountPairs(const int* intervals, int count)
{
    // Pairs overlap: 800, 810, 790 counts [800][810] and [810][790]. With a count below 2 the
    // pointer is not touched, so it may be null.
    for (int k = 0; k + 1 < count; ++k)
        CountPair(intervals[k], intervals[k + 1]);
}

void TPoincareDaten::SetLimits(int step)
{
    for (int j = 0; j < classCount_; ++j) {
        const int64_t limit = static_cast<int64_t>(j + 1) * step;
        classLimits_[j] = static_cast<int>(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX));
    }
}

// With bReference false everything is recomputed from the cells. With true, a reference and a
// positive factor, only the class limits change. With true but no usable reference, row sums and
// limits still come from this matrix, while the diagonal sums are left alone.
bool TPoincareDaten::Calc(bool bReference, TPoincareDaten* reference, int factor)
{
    return hrv::HRVGuarded(bSilent, hrv::HRVBox::Plain, [&] {
        if (!bReference) {
            std::fill(along_.begin(), along_.end(), 0);
            std::fill(across_.begin(), across_.end(), 0);
            for (const auto& [key, count] : cells_) {
                // Undoes Key: with side 3, key 5 is row 1, column 2, counted at along_[3] and
                // across_[1]. Adding size_ - 1 keeps the second index from going negative.
                const int r = static_cast<int>(key / size_);
                const int c = static_cast<int>(key % size_);
                along_[r + c] += count;
                across_[r - c + size_ - 1] += count;
            }
        }
        if (bReference && reference && factor > 0) {
            if (classCount_ != reference->classCount_) {
                classCount_ = reference->classCount_;
                classLimits_.assign(static_cast<size_t>(classCount_), 0);
            }
            const int top = reference->classLimits_.empty() ? 0 : reference->classLimits_.back();
            // Scales the reference's top limit down by factor: top 500, 10 classes and factor 24
            // give 500 / 240, rounded up to a step of 3 and limits 3 ... 30.
            if (classCount_ > 0)
                SetLimits(static_cast<int>(std::ceil(static_cast<double>(top) /
                                                     (static_cast<double>(classCount_) * factor))));
            return true;
        }
        std::fill(rowSums_.begin(), rowSums_.end(), 0);
        int max = 0;
        for (const auto& [key, count] : cells_) {
            rowSums_[static_cast<size_t>(key / size_)] += count;
            max = std::max(max, count);
        }
        // Rounding up keeps the last limit from falling below the largest cell: a maximum of 25 in
        // 10 classes gives step 3. The minimum of 1 keeps the limits ascending for an empty
        // matrix.
        if (classCount_ > 0)
            SetLimits(
                std::max(static_cast<int>(std::ceil(static_cast<double>(max) / classCount_)), 1));
        return true;
    });
}

void TPoincareDaten::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(size_);
    stream.WriteInt32(classCount_);

    // The map has no order. Sorted by key the cells come row by row, so next passes over them once
    // and one dense row at a time is enough.
    std::vector<std::pair<int64_t, int>> used(cells_.begin(), cells_.end());
    std::sort(used.begin(), used.end());
    std::vector<int> row(static_cast<size_t>(size_), 0);
    auto next = used.begin();
    for (int a = 0; a < size_; ++a) {
        std::fill(row.begin(), row.end(), 0);
        for (; next != used.end() && next->first / size_ == a; ++next)
            row[static_cast<size_t>(next->first % size_)] = next->second;
        hrv::WriteInts(stream, row.data(), size_);
    }
    hrv::WriteInts(stream, along_.data(), diagCount_);
    hrv::WriteInts(stream, across_.data(), diagCount_);
    hrv::WriteInts(stream, rowSums_.data(), diagCount_);
    std::vector<int> limits(classLimits_);
    limits.resize(static_cast<size_t>(std::max(classCount_, 0)), 0);
    hrv::WriteInts(stream, limits.data(), classCount_);
}

void TPoincareDaten::ReadBlock(TStream& stream)
{
    hrv::ReadBlockVersion(stream, nVersion);
    const int size = hrv::ReadCount(stream, 0);
    const int classes = hrv::ReadCount(stream, 0);
    if (size > kMaxSize || classes > kMaxClasses)
        throw EReadError(LoadStr(hrv::kStrStreamBeschaedigt));
    const int64_t diag = size > 0 ? 2LL * size - 1 : 0;
    // Bytes of the dense form, worked out on 64 bits before anything is allocated: side 3 with 10
    // classes needs (9 + 15 + 10) * 4 = 136.
    const int64_t need = (static_cast<int64_t>(size) * size + 3 * diag + classes) * 4;
    if (need > stream.Remaining())
        throw EReadError(LoadStr(hrv::kStrStreamBeschaedigt));
    if (!CreateArrays(size, classes))
        throw EReadError(LoadStr(hrv::kStrStreamBeschaedigt));

    std::vector<int> row(static_cast<size_t>(size));
    for (int a = 0; a < size; ++a) {
        hrv::ReadInts(stream, row.data(), size);
        for (int b = 0; b < size; ++b)
            if (row[b] != 0)
                cells_[Key(a, b)] = row[b];
    }
    hrv::ReadInts(stream, along_.data(), diagCount_);
    hrv::ReadInts(stream, across_.data(), diagCount_);
    hrv::ReadInts(stream, rowSums_.data(), diagCount_);
    std::vector<int> limits(static_cast<size_t>(classes));
    hrv::ReadInts(stream, limits.data(), classes);
    // A stream with 0 classes makes CreateArrays choose 10, so the limits are padded with zeros to
    // match.
    limits.resize(static_cast<size_t>(classCount_), 0);
    classLimits_ = std::move(limits);
}

bool TPoincareDaten::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, bSilent);
}

bool TPoincareDaten::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, bSilent);
}
