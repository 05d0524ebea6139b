/*
 * Shared checks and integer coding for the stream blocks. A missing stream, a wrong version or an
 * impossible count is reported by exception, so the ReadBlock methods need not test results.
 */
#include "analysis/HRVStreamIO.h"

#include "analysis/HRVExceptions.h"
#include "analysis/HRVMessages.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"

namespace hrv {

TStream& RequireStream(TStream* stream)
{
    if (!stream)
        throw EHRVDatStreamError(LoadStr(kStrStreamFehlt));
    return *stream;
}

void ReadBlockVersion(TStream& stream, int& nVersion)
{
    // Stored before the test, so nVersion holds the stream's number even when it is refused.
    nVersion = stream.ReadInt32();
    if (nVersion != kHRVFormatVersion)
        throw EHRVDatVersionError(LoadStr(kStrFalscheVersion));
}

int ReadCount(TStream& stream, int64_t elementSize)
{
    const int32_t count = stream.ReadInt32();
    // Dividing the remaining bytes avoids a product that could overflow; an elementSize of 0
    // leaves only the sign test.
    if (count < 0 || (elementSize > 0 && count > stream.Remaining() / elementSize))
        throw EReadError(LoadStr(kStrStreamBeschaedigt));
    return count;
}

void WriteInts(TStream& stream, const int* values, int n)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(values[i]);
        // Lowest byte first on any machine: 258 becomes 2, 1, 0, 0. ReadInts must mirror this
        // order.
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    stream.WriteBuffer(bytes.data(), bytes.size());
}

void ReadInts(TStream& stream, int* values, int n)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
    stream.ReadBuffer(bytes.data(), bytes.size());
    for (int i = 0; i < n; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
        values[i] = static_cast<int>(v);
    }
}

}  // namespace hrv
