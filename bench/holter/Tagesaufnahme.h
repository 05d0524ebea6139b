#pragma once
// The 24-hour recording of the Holter benchmarks, written by
// bench_holter_aufnahme: 3 channels, 200 samples per second, 2 bytes per
// point (little-endian, zero at 2048), and its reference beats.

#include <string>
#include <vector>

inline constexpr int kTagKanaele = 3;
inline constexpr int kTagRate = 200;
inline constexpr int kTagBytesProPunkt = 2;
inline constexpr long kTagFrames = 24L * 3600 * kTagRate;  // 17.28 million

struct TReferenzSchlag {
    long nRPos;    // frame of the R peak
    char cKlasse;  // 'N' or 'V'
};

// The recording's file: $ORVANO_LZEKG_TAG, else in the benchmarks' build folder.
std::string TagesaufnahmeDatei();
// Its reference beats (the file name + ".beats"); empty when missing.
std::vector<TReferenzSchlag> ReferenzSchlaege(const std::string& datei);
void ReferenzSchlaegeSchreiben(const std::string& datei,
                               const std::vector<TReferenzSchlag>& schlaege);
