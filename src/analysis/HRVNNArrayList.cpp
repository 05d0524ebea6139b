/*
 * Cuts one interval array into consecutive sections from a list of end indices.
 * AssignNNArray01EndeIdx or ReadBlock supplies the indices and the section length, FitsSource
 * tests them against a source size, and Build creates one TNNArray per section. The stream holds
 * only the indices and the length, so the section arrays have to be built again after reading.
 */
#include "analysis/HRVNNArrayList.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "analysis/HRVMessages.h"
#include "analysis/HRVStreamIO.h"
#include "platform/rtl/Stream.h"

TNNArrayList::TNNArrayList(int version, bool silent)
    : hrv::HRVItemList<TNNArray>(true), bSilent(silent), nVersion(version)
{
}

TNNArrayList::~TNNArrayList() = default;

void TNNArrayList::AddNNArray(TNNArray* array)
{
    Add(array);
}

void TNNArrayList::AssignNNArray01EndeIdx(const int* endIndices, int sectionSeconds,
                                          int sectionCount)
{
    const int n = endIndices && sectionCount > 0 ? sectionCount : 0;
    endIdx_.assign(endIndices, endIndices + n);
    sectionSeconds_ = sectionSeconds;
    sectionCount_ = n;
}

TNNArray* TNNArrayList::GetNNArrays(int i)
{
    return Get(i);
}

int TNNArrayList::GetNNArray01EndeIdx(int p)
{
    return p >= 0 && p < sectionCount_ ? endIdx_[p] : -1;
}

bool TNNArrayList::FitsSource(int sourceCount) const
{
    if (sectionCount_ > kMaxSections || (sectionCount_ > 0 && sectionSeconds_ < 1))
        return false;
    // Starting at -1 lets leading sections be empty. For 5 entries the ends -1, 4, 4 fit, while 4,
    // 3 or an end of 5 do not.
    int previous = -1;
    for (int p = 0; p < sectionCount_; ++p) {
        if (endIdx_[p] < previous || endIdx_[p] >= sourceCount)
            return false;
        previous = endIdx_[p];
    }
    return true;
}

bool TNNArrayList::Build(const TNNArray* source)
{
    // Indices are taken on 64 bits: the end indices may be anything.
    const auto toInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    return hrv::HRVGuarded(bSilent, hrv::HRVBox::Error, [&] {
        FreeItems();
        if (!source)
            return false;
        long long first = 0;
        for (int p = 0; p < sectionCount_; ++p) {
            // TDateTime counts days, hence 86400. p becomes a double before the product, so a
            // large p times the length cannot overflow an int.
            const double begin =
                source->Begin() + static_cast<double>(p) * sectionSeconds_ / 86400.0;
            const double end =
                source->Begin() + static_cast<double>(p + 1) * sectionSeconds_ / 86400.0;
            const long long last = GetNNArray01EndeIdx(p);
            auto section = std::make_unique<TNNArray>(0, 0, 0, hrv::kHRVFormatVersion, false);
            // Ends 4, 4, 9 give start 0 count 5, start 5 count 0 and start 5 count 5. The result
            // is not tested: a section that takes nothing is still added, so that list index and
            // section number stay equal.
            section->AssignNNArray(source, toInt(first), toInt(last - first + 1), begin, end);
            Add(std::move(section));
            first = last + 1;
        }
        return sectionCount_ > 0;
    });
}

void TNNArrayList::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(sectionSeconds_);
    stream.WriteInt32(sectionCount_);
    hrv::WriteInts(stream, endIdx_.data(), sectionCount_);
}

void TNNArrayList::ReadBlock(TStream& stream)
{
    hrv::ReadBlockVersion(stream, nVersion);
    const int seconds = stream.ReadInt32();
    const int m = hrv::ReadCount(stream, 4);
    std::vector<int> endIdx(static_cast<size_t>(m));
    hrv::ReadInts(stream, endIdx.data(), m);
    // Older writers left the sections after the last beat pair at 0: such a
    // trailing run is read as empty sections.
    size_t q = endIdx.size();
    while (q > 0 && endIdx[q - 1] == 0)
        --q;
    // Ends 4, 9, 0, 0 become 4, 9, 9, 9. If all are 0, or a negative index precedes the run, the
    // zeros stay.
    if (q > 0 && endIdx[q - 1] > 0)
        std::fill(endIdx.begin() + static_cast<std::ptrdiff_t>(q), endIdx.end(), endIdx[q - 1]);
    AssignNNArray01EndeIdx(endIdx.data(), seconds, m);
}

bool TNNArrayList::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, true);
}

bool TNNArrayList::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, true);
}
