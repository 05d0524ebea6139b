// Writes the 24-hour recording of the Holter benchmarks and its reference
// beats, in a process of its own (the analysis benchmark measures its peak
// memory without it):
//
//   bench_holter_aufnahme [file]
//
// A reference record with ventricular beats, couplets and triplets is
// repeated to one day at 200 samples per second. The heart rate drifts over
// the day and the minutes (the record is played faster or slower), seven
// pauses of 2.6 to 4 s are held on the baseline after a normal beat, and a
// stretch of three minutes is drowned in noise. Channel 1 is the record's
// first lead, channel 2 its second at 0.8, channel 3 their difference at
// 0.6, each with noise of its own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "MitRecord.h"
#include "Tagesaufnahme.h"

namespace {

constexpr double kPausenStunde[] = {1.5, 4.0, 7.5, 11.0, 15.5, 19.0, 22.5};
constexpr double kPausenSekunden[] = {2.2, 2.6, 3.0, 2.4,
                                      3.4, 2.8, 2.0};  // held on top of the interval
constexpr double kRauschenVon = 13.0 * 3600, kRauschenBis = kRauschenVon + 180;

struct TZufall {
    uint32_t x;
    // Uniform in -1 .. 1.
    double Naechste()
    {
        x = x * 1664525u + 1013904223u;
        return double(x >> 8) / double(1u << 23) - 1.0;
    }
};

// Playback speed of the record at second t: 0.8 .. 1.2.
double Tempo(double t)
{
    return 1.0 + 0.15 * std::sin(2 * M_PI * t / 86400.0) + 0.05 * std::sin(2 * M_PI * t / 2700.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string datei = argc > 1 ? argv[1] : TagesaufnahmeDatei();
    const TMitRecord rec = ReadMitRecord(ORVANO_SOURCE_DIR "/tests/data/mitdb", "208");
    const long n = long(rec.channel0.size());
    const double schritt = double(rec.frequency) / kTagRate;
    std::vector<TMitAnnotation> schlaege;
    for (const TMitAnnotation& a : rec.annotations)
        if (IsBeatCode(a.code))
            schlaege.push_back(a);
    const long anzahl = long(schlaege.size());
    // Beat j of the endless repetition, at its source position.
    const auto schlagPos = [&](long j) {
        return double(schlaege[j % anzahl].time) + double(j / anzahl) * n;
    };
    const auto normal = [&](long j) { return schlaege[j % anzahl].code == 1; };

    std::ofstream out(datei, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", datei.c_str());
        return 1;
    }
    std::vector<TReferenzSchlag> referenz;
    TZufall zufall[3] = {{11}, {23}, {37}};
    const double rauschen[3] = {2, 4, 6};  // units of 1/200 mV
    std::string puffer;
    double pos = 0;
    long naechster = 0;  // the next beat of the repetition
    long halten = 0;     // frames the playback stays on the baseline
    std::size_t pause = 0;
    for (long k = 0; k < kTagFrames; ++k) {
        const double t = double(k) / kTagRate;
        while (schlagPos(naechster) <= pos) {
            referenz.push_back(
                {k, IsVentricularCode(schlaege[naechster % anzahl].code) ? 'V' : 'N'});
            ++naechster;
        }
        const long i = long(pos);
        const double f = pos - double(i);
        const long i0 = i % n, i1 = (i + 1) % n;
        const double a = rec.channel0[i0] * (1 - f) + rec.channel0[i1] * f;
        const double b = rec.channel1[i0] * (1 - f) + rec.channel1[i1] * f;
        const double kanal[3] = {a, 0.8 * b, 0.6 * (a - b)};
        const bool verrauscht = t >= kRauschenVon && t < kRauschenBis;
        for (int c = 0; c < kTagKanaele; ++c) {
            double v = kanal[c] + rauschen[c] * zufall[c].Naechste();
            if (verrauscht)
                v += 120 * zufall[c].Naechste() + 60 * std::sin(2 * M_PI * 9 * t);
            const int wert = std::clamp(int(std::lround(v)) + 2048, 0, 4095);
            puffer += char(wert & 0xFF);
            puffer += char(wert >> 8);
        }
        if (puffer.size() >= (1u << 20)) {
            out.write(puffer.data(), std::streamsize(puffer.size()));
            puffer.clear();
        }
        if (halten > 0) {
            --halten;
            continue;
        }
        pos += Tempo(t) * schritt;
        // A pause: the playback stops 70 % of the way between two normal beats.
        if (pause < std::size(kPausenStunde) && t >= kPausenStunde[pause] * 3600 && naechster > 0 &&
            normal(naechster - 1) && normal(naechster)) {
            const double vorher = schlagPos(naechster - 1), danach = schlagPos(naechster);
            if (danach - vorher > 0.4 * rec.frequency && pos >= vorher + 0.7 * (danach - vorher)) {
                halten = std::lround(kPausenSekunden[pause] * kTagRate);
                ++pause;
            }
        }
    }
    out.write(puffer.data(), std::streamsize(puffer.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", datei.c_str());
        return 1;
    }
    ReferenzSchlaegeSchreiben(datei, referenz);
    const long v = long(std::count_if(referenz.begin(), referenz.end(),
                                      [](const TReferenzSchlag& s) { return s.cKlasse == 'V'; }));
    std::printf("%s: %ld frames, %zu beats (%ld ventricular), %zu pauses\n", datei.c_str(),
                kTagFrames, referenz.size(), v, pause);
    return 0;
}
