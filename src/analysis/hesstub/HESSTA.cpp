// Stand-in of the second interpretation pass. Reads the beat, event and QT
// tables of a long-term run and the optional beat update file ("time code"
// rows after three header words), and writes NN intervals, time-domain
// variability, beats per hour and a summary; it finds no signal events and
// computes no spectra, so those files hold their header line only.
#include <cmath>
#include <map>

#include "analysis/HESInterpretation.h"
#include "analysis/hesstub/HesStubFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

using namespace hesstub;

namespace {
constexpr long kMsPerHour = 3600000;

// Codes outside both ranges, such as 0 and the paced 65, count as neither normal nor ventricular.
bool IsNormal(int code)
{
    return code >= 1 && code <= 4;
}
bool IsVentricular(int code)
{
    return code >= 10 && code <= 60;
}

// Replaces the codes of beats whose time matches an update row to the millisecond; rows that match
// no beat have no effect. A missing or empty file means no updates, whereas passing empty text to
// ParseRows would fail on the absent header words.
void ApplyUpdates(std::vector<TBeat>& beats, const std::string& path)
{
    if (!FileExists(path) || FileSize(path) == 0)
        return;
    std::map<long, int> codes;
    // Assigning through the map lets the last row win when a time occurs twice.
    for (const auto& row : ParseRows(ReadInput(path), 3, 2))
        codes[row[0]] = int(row[1]);
    for (TBeat& b : beats)
        if (auto it = codes.find(b.time); it != codes.end())
            b.code = it->second;
}

// An interval counts only when both of its beats are normal, so one other beat removes two
// intervals. Times 0, 800, 1200, 2000 with codes 1, 1, 10, 1 leave just the 800. Each line holds
// the later beat's time and the interval, appended to what the caller already put in.
std::vector<long> NNIntervals(const std::vector<TBeat>& beats, std::vector<std::string>& lines)
{
    std::vector<long> nn;
    for (std::size_t i = 1; i < beats.size(); ++i)
        if (IsNormal(beats[i - 1].code) && IsNormal(beats[i].code)) {
            nn.push_back(beats[i].time - beats[i - 1].time);
            lines.push_back(Format("%i %i", beats[i].time, int(nn.back())));
        }
    return nn;
}

// For intervals 800, 820, 780 the mean is 800. The squared deviations sum to 800, giving SDNN
// sqrt(800 / 2) = 20; the squared steps 20 and -40 sum to 2000, giving RMSSD sqrt(2000 / 2),
// rounded to 32.
std::vector<std::string> Variability(const std::vector<long>& nn)
{
    double mean = 0, var = 0, sq = 0;
    for (long v : nn)
        mean += double(v);
    mean = nn.empty() ? 0 : mean / double(nn.size());
    for (std::size_t i = 0; i < nn.size(); ++i) {
        var += (double(nn[i]) - mean) * (double(nn[i]) - mean);
        if (i > 0)
            sq += double(nn[i] - nn[i - 1]) * double(nn[i] - nn[i - 1]);
    }
    // With n intervals there are n - 1 steps, and the deviation also divides by n - 1. Fewer than
    // two intervals give 0, since the unsigned size minus one would be zero or wrap around.
    const double sdnn = nn.size() > 1 ? std::sqrt(var / double(nn.size() - 1)) : 0;
    const double rmssd = nn.size() > 1 ? std::sqrt(sq / double(nn.size() - 1)) : 0;
    return {"HES HRV 1", Format("MEANNN %i", int(std::lround(mean))),
            Format("SDNN %i", int(std::lround(sdnn))), Format("RMSSD %i", int(std::lround(rmssd)))};
}

std::vector<std::string> PerHour(const std::vector<TBeat>& beats)
{
    std::map<long, std::pair<int, int>> hours;  // beats, ventricular beats
    for (const TBeat& b : beats) {
        // Integer division picks the hour counted from the start: 3725000 ms falls in hour 1. An
        // hour without beats gets no entry and so no row, and the map keeps the rows ascending.
        auto& h = hours[b.time / kMsPerHour];
        ++h.first;
        h.second += IsVentricular(b.code);
    }
    std::vector<std::string> lines{"HES EPH 1 Stunde Schlaege V"};
    for (const auto& [hour, counts] : hours)
        lines.push_back(Format("%i %i %i", int(hour), counts.first, counts.second));
    return lines;
}

// Beats of code 0 enter the total only, so the three class counts need not add up to it.
std::vector<std::string> Summary(const std::vector<TBeat>& beats, const std::vector<long>& nn)
{
    int normal = 0, ventricular = 0, paced = 0;
    for (const TBeat& b : beats) {
        normal += IsNormal(b.code);
        ventricular += IsVentricular(b.code);
        paced += b.code == 65;
    }
    long total = 0;
    for (long v : nn)
        total += v;
    // Mean rate in beats per minute over the NN intervals, truncated: 800 and 1000 ms give 120000
    // / 1800 = 66. Without intervals the total is 0 and so is the rate.
    const int meanHr = total > 0 ? int(60000 * long(nn.size()) / total) : 0;
    return {"HES SMY 1",
            Format("Schlaege %i", int(beats.size())),
            Format("Normal %i", normal),
            Format("Ventrikulaer %i", ventricular),
            Format("Stimuliert %i", paced),
            Format("HF %i", meanHr)};
}
}  // namespace

HES_EXPORT int HES_STA(_THESSTASteuerung*, _THESSTADateien* files, _THESSTAErgebnisse* results)
{
    return Guarded([&] {
        ReadConfig(SlotPath(results->asSigEvents));
        std::vector<TBeat> beats = ParseBeatTable(ReadInput(SlotPath(files->asBeatTable)));
        // These two tables are parsed only to reject damaged files, and the rows are discarded. A
        // header of four words with no rows passes.
        ParseRows(ReadInput(SlotPath(files->asEventTable)), 4, 4);
        ParseRows(ReadInput(SlotPath(files->asQTTable)), 4, 4);
        // Updates must come before the intervals, hourly counts and summary, which all depend on
        // the beat codes. All input has been read by the first WriteResult, so damaged input
        // leaves the results unwritten.
        ApplyUpdates(beats, SlotPath(files->asUpdateBeats));

        std::vector<std::string> nnLines{"HES RAF 1"};
        const std::vector<long> nn = NNIntervals(beats, nnLines);
        WriteResult(SlotPath(results->asSigEvents), {"HES SEF 1 0"});
        WriteResult(SlotPath(results->asNN), nnLines);
        WriteResult(SlotPath(results->asHRV), Variability(nn));
        WriteResult(SlotPath(results->asFFT), {"HES FFT 1 0"});
        WriteResult(SlotPath(results->asARM), {"HES ARM 1 0"});
        WriteResult(SlotPath(results->asLomb), {"HES LMB 1 0"});
        WriteResult(SlotPath(results->asEventsPerHour), PerHour(beats));
        WriteResult(SlotPath(results->asSummary), Summary(beats, nn));
    });
}
