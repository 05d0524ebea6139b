/*
 * Holds beat positions and intervals as two vectors of equal length, with a begin and an end time.
 * The AssignNNArray overloads judge their own arguments and pass a refusal text and a copy step to
 * Assign, which sizes the rows through CreateArray before the copy fills them. WriteBlock and
 * ReadBlock define the stream form and must keep the same field order.
 */
#include "analysis/HRVNNArray.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/HRVMessages.h"
#include "analysis/HRVStreamIO.h"
#include "platform/rtl/Stream.h"

TNNArray::TNNArray(int size, TDateTime begin, TDateTime end, int version, bool silent)
    : bSilent(silent), nVersion(version)
{
    if (size > 0)
        CreateArray(size);
    begin_ = begin;
    end_ = end;
}

TNNArray::~TNNArray() = default;

bool TNNArray::CreateArray(int n)
{
    // The old rows go first, so a refused n also leaves the array empty instead of keeping earlier
    // beats.
    FreeArray();
    if (n < 1)
        return false;
    const bool ok = hrv::HRVGuarded(bSilent, hrv::HRVBox::Plain, [&] {
        pos_.assign(static_cast<size_t>(n), 0);
        nn_.assign(static_cast<size_t>(n), 0);
        return true;
    });
    // Count looks at pos_ alone, so a first row without its second must not remain.
    if (!ok)
        FreeArray();
    return ok;
}

void TNNArray::FreeArray()
{
    // Swapping with a temporary gives the memory back; clear would keep the capacity.
    std::vector<int>().swap(pos_);
    std::vector<int>().swap(nn_);
}

const int* TNNArray::Row(int row) const
{
    if (pos_.empty())
        return nullptr;
    return row == 0 ? pos_.data() : nn_.data();
}

// The arguments are checked before anything is allocated for them: refusal
// names what is wrong with them, null when nothing is. Nothing to take (count
// below 1) empties the array and gives false, as CreateArray does.
template <class Copy>
bool TNNArray::Assign(const char* refusal, int count, TDateTime begin, TDateTime end, Copy&& copy)
{
    return hrv::HRVGuarded(bSilent, hrv::HRVBox::Error, [&] {
        if (refusal && count > 0)
            throw std::invalid_argument(refusal);
        if (!CreateArray(count))
            return false;
        try {
            copy();
        } catch (...) {
            // A failed copy must not leave zeroed or half-filled rows behind; begin_ and end_
            // still hold their old values here.
            FreeArray();
            throw;
        }
        begin_ = begin;
        end_ = end;
        return true;
    });
}

bool TNNArray::AssignNNArray(int** rows, int count, TDateTime begin, TDateTime end)
{
    return AssignNNArray(rows, 0, count, begin, end);
}

bool TNNArray::AssignNNArray(int** rows, int start, int count, TDateTime begin, TDateTime end)
{
    const bool valid = rows && rows[0] && rows[1] && start >= 0;
    return Assign(valid ? nullptr : "AssignNNArray: rows missing", count, begin, end, [&] {
        std::copy_n(rows[0] + start, count, pos_.begin());
        std::copy_n(rows[1] + start, count, nn_.begin());
    });
}

bool TNNArray::AssignNNArray(const TNNArray* source, int start, int count, TDateTime begin,
                             TDateTime end)
{
    // Comparing with Count() - start avoids the sum start + count, which could overflow. With 100
    // entries and start 90, count 10 passes and 11 is refused.
    const bool valid = source && start >= 0 && count <= source->Count() - start;
    return Assign(valid ? nullptr : "AssignNNArray: range outside the source array", count, begin,
                  end, [&] {
                      std::copy_n(source->pos_.begin() + start, count, pos_.begin());
                      std::copy_n(source->nn_.begin() + start, count, nn_.begin());
                  });
}

void TNNArray::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteDouble(begin_.Val());
    stream.WriteDouble(end_.Val());
    stream.WriteInt32(Count());
    hrv::WriteInts(stream, pos_.data(), Count());
    hrv::WriteInts(stream, nn_.data(), Count());
}

void TNNArray::ReadBlock(TStream& stream)
{
    hrv::ReadBlockVersion(stream, nVersion);
    begin_ = stream.ReadDouble();
    end_ = stream.ReadDouble();
    // An entry takes 8 bytes, 4 in either row, so a count the rest of the stream cannot hold is
    // refused before the old rows are freed.
    const int n = hrv::ReadCount(stream, 8);
    FreeArray();
    pos_.resize(static_cast<size_t>(n));
    nn_.resize(static_cast<size_t>(n));
    hrv::ReadInts(stream, pos_.data(), n);
    hrv::ReadInts(stream, nn_.data(), n);
}

bool TNNArray::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, bSilent);
}

bool TNNArray::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, bSilent);
}
