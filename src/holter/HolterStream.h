#pragma once
// Stream helpers of the Holter classes: their Write and Read answer false
// for a null stream or any stream error and never raise.

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/rtl/Stream.h"

// f(*stream)'s answer; false for a null stream or when f raises.
template <class F>
bool StreamTry(TStream* stream, F&& f)
{
    if (!stream)
        return false;
    try {
        return f(*stream);
    } catch (const std::exception&) {
        return false;
    }
}

// An int32 count, then the records. Writes the number of items that are not
// null, then each of them with write(item).
template <class T, class W>
bool WriteHolterList(TStream* stream, const std::vector<T*>& items, W write)
{
    return StreamTry(stream, [&](TStream& s) {
        int32_t n = 0;
        for (const T* item : items)
            n += item != nullptr;
        s.WriteInt32(n);
        for (T* item : items)
            if (item && !write(*item))
                return false;
        return true;
    });
}

// Reads a count, fails when the remaining bytes cannot hold that many records
// of at least minRecord bytes, then appends what read() gives (a unique_ptr,
// null after a failed record) with the list's plain Add. A failure keeps the
// records read so far.
template <class L, class R>
bool ReadHolterList(TStream* stream, L& list, int minRecord, R read)
{
    return StreamTry(stream, [&](TStream& s) {
        int32_t n = s.ReadInt32();
        s.CheckCount(n, std::size_t(minRecord));
        list.SetCapacity(list.Count() + n);
        for (int32_t i = 0; i < n; ++i) {
            auto item = read();
            if (!item)
                return false;
            list.Add(item.get());
            item.release();
        }
        return true;
    });
}
