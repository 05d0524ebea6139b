/*
 * Turns a record's header, signal and annotation files into a TMitRecord and resamples signals to
 * another rate. The header comes first because it gives the sample count that sizes the channels
 * and the zeros subtracted from them. Annotations store time steps, which are summed into absolute
 * sample numbers. A file that can't be opened, an unexpected header or a short signal file throws,
 * while an annotation list that just ends is accepted as read so far.
 */
#include "MitRecord.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Extends the sign of a 12-bit value: 0xFFF becomes 4095 - 4096 = -1, and 0x7FF stays 2047.
int Sign12(int v)
{
    return v & 0x800 ? v - 0x1000 : v;
}
}  // namespace

bool IsBeatCode(int code)
{
    return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 ||
           code == 38 || code == 41;
}

bool IsVentricularCode(int code)
{
    return code == 5 || code == 10;
}

TMitRecord ReadMitRecord(const std::string& dir, const std::string& name)
{
    const std::string base = dir + "/" + name;
    TMitRecord rec;

    std::ifstream hea(base + ".hea");
    if (!hea)
        throw std::runtime_error("cannot open " + base + ".hea");
    std::string line, recName;
    int nsig = 0;
    long nsamples = 0;
    std::getline(hea, line);
    std::istringstream(line) >> recName >> nsig >> rec.frequency >> nsamples;
    // Numbers missing from the header line are left at 0, so this check rejects them too.
    if (nsig != 2 || rec.frequency <= 0 || nsamples <= 0)
        throw std::runtime_error("unexpected header " + base + ".hea");
    for (int s = 0; s < nsig && std::getline(hea, line); ++s) {
        std::string file, format, gain, bits;
        int zero = 0;
        std::istringstream(line) >> file >> format >> gain >> bits >> zero;
        if (format != "212")
            throw std::runtime_error("unsupported format " + format);
        rec.zeros.push_back(zero);
    }

    const auto dat = ReadBytes(base + ".dat");
    // Two 12-bit samples, one per channel, share three bytes.
    if (long(dat.size()) < nsamples * 3)
        throw std::runtime_error("short signal file " + base + ".dat");
    rec.channel0.resize(nsamples);
    rec.channel1.resize(nsamples);
    for (long i = 0; i < nsamples; ++i) {
        const unsigned char* p = &dat[3 * i];
        // The middle byte holds the top four bits of both samples, the low half for channel 0.
        // Bytes 0x34 0x12 0x56 give 0x234 and 0x156 before the zeros are subtracted.
        rec.channel0[i] = short(Sign12(p[0] | (p[1] & 0x0F) << 8) - rec.zeros[0]);
        rec.channel1[i] = short(Sign12(p[2] | (p[1] & 0xF0) << 4) - rec.zeros[1]);
    }

    const auto atr = ReadBytes(base + ".atr");
    long time = 0;
    for (std::size_t pos = 0; pos + 2 <= atr.size();) {
        // Low byte first; the top six bits are the code and the low ten the time step. A zero word
        // ends the list.
        const int word = atr[pos] | atr[pos + 1] << 8;
        pos += 2;
        if (word == 0)
            break;
        const int code = word >> 10, step = word & 0x3FF;
        if (code == 59) {
            if (pos + 4 > atr.size())
                break;
            // A long step follows in four bytes, high word first: words 1 and 0 add 65536. The
            // 32-bit cast lets it be negative.
            const long hi = atr[pos] | atr[pos + 1] << 8, lo = atr[pos + 2] | atr[pos + 3] << 8;
            time += long(int32_t(uint32_t(hi << 16 | lo)));
            pos += 4;
        } else if (code == 63) {
            // Skips the attached bytes, padded to an even count so that the next word stays
            // aligned: 5 skips 6.
            pos += (step + 1) & ~1;
        } else if (code < 60 || code > 62) {
            // Codes 60 to 62 match no branch, so they neither move the time nor add an annotation.
            time += step;
            rec.annotations.push_back({time, code});
        }
    }
    return rec;
}

std::vector<short> Resample(const std::vector<short>& in, int from, int to)
{
    std::vector<short> out;
    if (in.size() < 2)
        return out;
    // Counts only the output positions that do not pass the last input sample.
    const long n = long((in.size() - 1) * double(to) / from) + 1;
    out.reserve(n);
    for (long k = 0; k < n; ++k) {
        const double x = double(k) * from / to;
        const long i = long(x);
        const double f = x - i;
        // The last input sample has no right neighbour and is taken as it is.
        const double y = i + 1 < long(in.size()) ? in[i] + (in[i + 1] - in[i]) * f : in[i];
        out.push_back(short(std::lround(y)));
    }
    return out;
}
