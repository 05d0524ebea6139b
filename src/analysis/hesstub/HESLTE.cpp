// Stand-in of the long-term interpretation library. Reads the recording
// (1024-byte header, then interleaved 16-bit little-endian samples of the
// channel count at header byte 900, 200 samples per second), runs the beat
// detector over the first channel and writes beat, event, QT and ST tables.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "analysis/EKGAnal.h"
#include "analysis/HESInterpretation.h"
#include "analysis/hesstub/HesStubFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

using namespace hesstub;

namespace {
// At 200 samples per second one sample lasts 1000 / 200 = 5 ms.
constexpr int kMsPerSample = 5;
constexpr long kNoValue = 29999;
constexpr int kPacedWindowMs = 100;  // a spike this close before a beat paces it
constexpr int kProgressStep = 2000;

std::vector<short> ReadChannel(const std::string& path)
{
    const std::string raw = ReadInput(path);
    // The size test comes first, so the compare at byte 894 and the read of byte 900 stay inside
    // the buffer.
    if (raw.size() < kHESHeaderSize || raw.compare(894, 6, "zHYeWs") != 0)
        throw TFailure{kBadInput};
    const int channels = uint8_t(raw[900]);
    if (channels < 1 || channels > 12)
        throw TFailure{kBadInput};
    const std::size_t frame = std::size_t(channels) * 2;
    // Integer division drops an incomplete last frame, which keeps the loop inside the file. With
    // 3 channels a frame is 6 bytes, so 20 data bytes give 3 samples and 2 bytes are ignored.
    std::vector<short> samples((raw.size() - kHESHeaderSize) / frame);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(raw.data() + kHESHeaderSize + i * frame);
        // Joining the bytes by hand works on any host byte order. FF FF becomes 65535, which the
        // cast turns into -1.
        samples[i] = short(p[0] | (p[1] << 8));
    }
    return samples;
}

// Spike times in ms; a missing pacemaker file holds none.
std::vector<long> ReadSpikes(const std::string& path)
{
    if (path.empty() || !FileExists(path))
        return {};
    const std::string text = ReadInput(path);
    const std::size_t eol = text.find('\n');
    std::vector<long> spikes;
    // The first line is skipped as a header, so a file without a line break yields no spikes.
    if (eol != std::string::npos)
        for (const auto& row : ParseRows(text.substr(eol + 1), 0, 1))
            spikes.push_back(row[0]);
    // BeatCode searches this list by bisection and needs it ascending.
    std::sort(spikes.begin(), spikes.end());
    return spikes;
}

// Finds the latest spike at or before the beat; a near one overrides the detector's type. With
// spikes at 900 and 1000, a beat at 1080 is 80 ms late and gets 65, while one at 1101 falls
// through to the switch.
int BeatCode(short detectorType, long time, const std::vector<long>& spikes)
{
    auto it = std::upper_bound(spikes.begin(), spikes.end(), time);
    if (it != spikes.begin() && time - *std::prev(it) <= kPacedWindowMs)
        return 65;
    switch (detectorType) {
    case 1: return 1;
    case 5: return 10;
    default: return 0;
    }
}

std::vector<TBeat> Detect(const std::vector<short>& samples, const std::vector<long>& spikes,
                          int32_t& progress)
{
    std::atomic_ref<int32_t> percent(progress);
    auto det = MakeComponent<TEKGAnalyse>();
    det->ResBDAC();
    std::vector<TBeat> beats;
    short type = 0, iso = 0, end = 0, begin = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const short delay = det->BDAC(samples[n], type, iso, end, begin, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
        // A positive delay means the beat lies that many samples back: n = 250 with delay 50 gives
        // sample 200, so 1000 ms. The second test keeps times from going negative.
        if (delay > 0 && long(n) >= delay) {
            const long time = (long(n) - delay) * kMsPerSample;
            beats.push_back({int32_t(time), BeatCode(type, time, spikes)});
        }
        if (n % kProgressStep == 0)
            percent.store(int32_t(n * 100 / samples.size()), std::memory_order_relaxed);
    }
    // The loop stops short of 100, and an empty recording never enters it, so the final value is
    // set here.
    percent.store(100, std::memory_order_relaxed);
    return beats;
}

void WriteTables(const _THESLTEErgebnisse& out, const std::vector<TBeat>& beats)
{
    // HES_STA skips exactly three header words here and four in the event and QT tables, so the
    // word counts of these headers must stay as they are.
    std::vector<std::string> beatTable{"HES BTF 1"};
    std::vector<std::string> st{"HES STF 1", "Zeit Ableitungen 1 2 3", "ms uV"};
    for (std::size_t i = 0; i < beats.size(); ++i) {
        beatTable.push_back(Format("%i %i %i", int(i + 1), beats[i].time, beats[i].code));
        // No ST measurement: every lead carries the no-value mark.
        std::string row = IntToStr(beats[i].time);
        // Fifteen words follow the time, five for each of three leads; the mark goes into the
        // second word of each group.
        for (int word = 2; word <= 16; ++word)
            row += " " + IntToStr(word == 3 || word == 8 || word == 13 ? kNoValue : 0);
        st.push_back(row);
    }
    WriteResult(SlotPath(out.asBeatTable), beatTable);
    WriteResult(SlotPath(out.asEventTable), {"HES ETF 1 0"});
    WriteResult(SlotPath(out.asQTTable), {"HES QTF 1 0"});
    WriteResult(SlotPath(out.asSTTable), st);
}
}  // namespace

HES_EXPORT int HES_LTE(_THESLTESteuerung* control, _THESLTEDateien* files,
                       _THESLTEErgebnisse* results)
{
    return Guarded([&] {
        ReadConfig(SlotPath(results->asBeatTable));
        const std::vector<short> samples = ReadChannel(SlotPath(files->asECGFile));
        const std::vector<long> spikes = ReadSpikes(SlotPath(files->asPMFile));
        // Detection finishes before WriteTables starts, so bad configuration or input leaves no
        // result file touched.
        WriteTables(*results, Detect(samples, spikes, control->nProzent));
    });
}
