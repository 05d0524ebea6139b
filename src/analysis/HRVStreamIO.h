#pragma once
// Checked block I/O shared by the HRV classes. Every read raises on a short
// stream (EReadError) or on a count that the stream cannot hold.

#include <cstdint>
#include <vector>

#include "analysis/HRVMessages.h"

class TStream;

namespace hrv {

constexpr int kHRVFormatVersion = 10;

// The stream itself, or EHRVDatStreamError ("Stream existiert nicht!").
TStream& RequireStream(TStream* stream);

// Reads a block version into nVersion and raises EHRVDatVersionError unless
// it is the format version.
void ReadBlockVersion(TStream& stream, int& nVersion);

// Reads a count and raises EReadError when it is negative or when count
// elements of elementSize bytes do not fit into what remains.
int ReadCount(TStream& stream, int64_t elementSize);

// n little-endian int32 values.
void WriteInts(TStream& stream, const int* values, int n);
void ReadInts(TStream& stream, int* values, int n);

// The guarded Write / Read of an object's block: a failure shows an error
// box unless silent and gives false.
template <class T>
bool WriteGuarded(const T& object, TStream* stream, bool silent)
{
    return HRVGuarded(silent, HRVBox::Error, [&] {
        object.WriteBlock(RequireStream(stream));
        return true;
    });
}

template <class T>
bool ReadGuarded(T& object, TStream* stream, bool silent)
{
    return HRVGuarded(silent, HRVBox::Error, [&] {
        object.ReadBlock(RequireStream(stream));
        return true;
    });
}

}  // namespace hrv
