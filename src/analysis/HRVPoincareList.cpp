/*
 * Turns the built sections of a TNNArrayList into one matrix each, at the same index. Build counts
 * the pairs of a section and then scales its class limits from global, whose own Calc must have
 * run before because its last limit is read. WriteBlock stores a count and the matrices in order,
 * and ReadBlock replaces the contents with what it reads.
 */
#include "analysis/HRVPoincareList.h"

#include <memory>

#include "analysis/HRVMessages.h"
#include "analysis/HRVNNArrayList.h"
#include "analysis/HRVStreamIO.h"
#include "platform/rtl/Stream.h"

TPoincareList::TPoincareList(int version, bool silent)
    : hrv::HRVItemList<TPoincareDaten>(true), bSilent(silent), nVersion(version)
{
}

TPoincareList::~TPoincareList() = default;

TPoincareDaten* TPoincareList::GetPoincareDaten(int i)
{
    return Get(i);
}

void TPoincareList::AddPoincareDaten(TPoincareDaten* data)
{
    Add(data);
}

bool TPoincareList::Build(TNNArrayList* sections, TPoincareDaten* global)
{
    return hrv::HRVGuarded(bSilent, hrv::HRVBox::Error, [&] {
        FreeItems();
        if (!sections)
            return true;
        for (int i = 0; i < sections->Count(); ++i) {
            auto data = std::make_unique<TPoincareDaten>(0, hrv::kHRVFormatVersion, false);
            // A null section still gets an empty matrix, so later indices do not shift.
            if (const TNNArray* section = sections->GetNNArrays(i)) {
                data->CreateArrays(TPoincareDaten::kAnalysisSize, TPoincareDaten::kAnalysisClasses);
                data->CountPairs(section->Row(1), section->Count());
                // With a global matrix this sets only the limits; the section's diagonal and row
                // sums stay 0.
                data->Calc(true, global, sections->SectionCount());
            }
            Add(std::move(data));
        }
        return true;
    });
}

void TPoincareList::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(Count());
    for (int i = 0; i < Count(); ++i)
        Get(i)->WriteBlock(stream);
}

void TPoincareList::ReadBlock(TStream& stream)
{
    FreeItems();
    hrv::ReadBlockVersion(stream, nVersion);
    // A matrix begins with three 4-byte integers, so 12 bytes is the least one can take.
    const int n = hrv::ReadCount(stream, 12);
    for (int i = 0; i < n; ++i) {
        auto data = std::make_unique<TPoincareDaten>(0, hrv::kHRVFormatVersion, bSilent);
        data->ReadBlock(stream);
        Add(std::move(data));
    }
}

bool TPoincareList::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, true);
}

bool TPoincareList::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, true);
}
