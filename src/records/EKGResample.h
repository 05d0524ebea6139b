#pragma once
// Sample operations for imported ECG signals: interleaved 16-bit channels
// onto another sampling rate, and 16-bit samples onto another amplitude
// scale. Results outside -32768..32767 saturate. Bad arguments raise
// Exception with a message that names them.

#include <cstdint>

// Linear interpolation of channels interleaved sample by sample (sample k of
// channel c is element k * channels + c) onto the time grid of destRate. The
// first output equals the first input; output m lies at m * 1000 / destRate
// ms, up to the time of the last input. destCapacity is the destination's
// room in samples per channel; nothing is written when it is too small.
// Answers the samples per channel written.
int ResampleEKG(int16_t* dest, int destCapacity, int destRate, const int16_t* source,
                int sourceCount, int channels, int sourceRate);

// The number of samples per channel that ResampleEKG writes.
int64_t ResampledCount(int sourceCount, int sourceRate, int destRate);

// In place: y = targetRes * (targetOffset + (x / sourceRes - sourceOffset) * num / den).
void RescaleEKG(int16_t* samples, int count, double num, double den, int sourceRes, int targetRes,
                int sourceOffset, int targetOffset);
