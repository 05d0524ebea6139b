// A stretch of the recording's samples, read in one piece and converted to
// signed values per channel.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "holter/LZEKGRohdatenHeader.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Stream.h"
#include "records/edcblob.h"

namespace {

constexpr int kReserve = 100;  // frames of room behind the stretch

// Puts the stream back where it stood.
class TPositionHalten {
public:
    explicit TPositionHalten(TStream& s) : s_(s), pos_(s.Position()) {}
    ~TPositionHalten()
    {
        try {
            s_.SetPosition(pos_);
        } catch (...) {
        }
    }
    TPositionHalten(const TPositionHalten&) = delete;
    TPositionHalten& operator=(const TPositionHalten&) = delete;

private:
    TStream& s_;
    int64_t pos_;
};

std::size_t AllesLesen(TStream& s, uint8_t* ziel, std::size_t n)
{
    std::size_t gelesen = 0;
    while (gelesen < n) {
        const std::size_t k = s.Read(ziel + gelesen, n - gelesen);
        if (k == 0)
            break;
        gelesen += k;
    }
    return gelesen;
}

}  // namespace

int TLangzeitEKG::SignalAbschnittLesen(int nStart, int nAnzahl,
                                       std::vector<std::vector<int32_t>>& kanaele)
{
    const int n = GetnKanalAnzahl();
    const int bpp = GetnBytesProPunkt();
    TStream* s = bdSignal->EsName("Inhalt")->stmAktuell;
    const std::size_t rahmen = std::size_t(std::max(n, 0)) * std::size_t(bpp);
    // The frames really there: a stretch outside the data has none, and a
    // count beyond the data is no reason for a buffer.
    int64_t da = 0;
    if (n > 0 && nAnzahl > 0 && (bpp == 1 || bpp == 2) && s)
        da = std::min<int64_t>(
            nAnzahl, SignalRahmenAb(s->Size(), lzrhHeader.nDatenOffset, int64_t(rahmen), nStart));
    kanaele.clear();
    if (da <= 0)
        return 0;
    kanaele.assign(std::size_t(n), std::vector<int32_t>(std::size_t(da) + kReserve, 0));
    std::vector<uint8_t> roh(rahmen * std::size_t(da));
    std::size_t gelesen = 0;
    {
        TPositionHalten halten(*s);
        s->SetPosition(int64_t(lzrhHeader.nDatenOffset) + int64_t(nStart) * int64_t(rahmen));
        gelesen = AllesLesen(*s, roh.data(), roh.size());
    }
    const int r = int(gelesen / rahmen);
    const uint8_t* p = roh.data();
    for (int t = 0; t < r; ++t)
        for (int c = 0; c < n; ++c, p += bpp)
            kanaele[std::size_t(c)][std::size_t(t)] =
                bpp == 1 ? int32_t(p[0]) - 128 : int32_t(p[0] | (p[1] << 8)) - 2048;
    return r;
}
