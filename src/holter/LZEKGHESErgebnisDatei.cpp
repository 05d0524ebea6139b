/*
 * Turns a buffered byte stream into words, numbers and skipped lines. Vorschau refills the buffer
 * and peeks, Lesen consumes one character on top of it, and the word, number and line routines are
 * built from these two. They share one position that only moves forward, so items must be asked
 * for in file order.
 */
#include "holter/LZEKGHESErgebnisDatei.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/Stream.h"

namespace {

constexpr std::size_t kPuffer = 1 << 16;

bool IstLeer(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

TLZEKGHESErgebnisDatei::TLZEKGHESErgebnisDatei(const std::string& datei)
    : datei_(std::make_unique<TFileStream>(datei, fmOpenRead | fmShareDenyWrite)), puffer_(kPuffer)
{
}

TLZEKGHESErgebnisDatei::~TLZEKGHESErgebnisDatei() = default;

int TLZEKGHESErgebnisDatei::Vorschau()
{
    // At the end of the file both counters are 0, so a further call reads again and returns -1
    // again.
    if (pos_ == laenge_) {
        laenge_ = datei_->Read(puffer_.data(), puffer_.size());
        pos_ = 0;
        if (laenge_ == 0)
            return -1;
    }
    // The cast keeps bytes above 127 positive; otherwise one of them could pass for the -1 of the
    // end.
    return static_cast<unsigned char>(puffer_[pos_]);
}

int TLZEKGHESErgebnisDatei::Lesen()
{
    const int c = Vorschau();
    if (c < 0)
        return c;
    ++pos_;
    // The peek may refill the buffer, so a CR LF split across two fills still counts as one break.
    // A lone CR is returned unchanged and does not end a line.
    if (c == '\r' && Vorschau() == '\n') {
        ++pos_;
        return '\n';
    }
    return c;
}

bool TLZEKGHESErgebnisDatei::Wort(std::string& wort, std::size_t nMax)
{
    wort.clear();
    while (IstLeer(Vorschau()))
        Lesen();
    // The limit is tested before consuming: with nMax 3, "12345" gives "123" and then "45".
    for (int c = Vorschau(); c >= 0 && !IstLeer(c) && wort.size() < nMax; c = Vorschau())
        wort += char(Lesen());
    return !wort.empty();
}

bool TLZEKGHESErgebnisDatei::Zahlen(int32_t* werte, int n, std::size_t nMax)
{
    std::string wort;
    for (int i = 0; i < n; ++i) {
        if (!Wort(wort, nMax))
            return false;
        werte[i] = AtoL(wort);
    }
    return true;
}

bool TLZEKGHESErgebnisDatei::WoerterUeberspringen(int n, std::size_t nMax)
{
    std::string wort;
    for (int i = 0; i < n; ++i)
        if (!Wort(wort, nMax))
            return false;
    return true;
}

bool TLZEKGHESErgebnisDatei::ZeileUeberspringen(std::size_t nMax)
{
    if (Vorschau() < 0)
        return false;
    // The line break counts towards nMax: with nMax 4, "abcd" leaves its break behind as the next
    // line.
    for (std::size_t n = 0; n < nMax; ++n) {
        const int c = Lesen();
        if (c < 0 || c == '\n')
            break;
    }
    return true;
}

int32_t TLZEKGHESErgebnisDatei::AtoL(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IstLeer(static_cast<unsigned char>(s[i])))
        ++i;
    bool negativ = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negativ = s[i++] == '-';
    int64_t wert = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        wert = wert * 10 + (s[i] - '0');
        // Stops before int64_t can overflow. The one value above INT32_MAX is let through because
        // -2147483648 is valid; the clamp brings the positive one back.
        if (wert > int64_t(INT32_MAX) + 1)
            break;
    }
    if (negativ)
        wert = -wert;
    return int32_t(std::clamp<int64_t>(wert, INT32_MIN, INT32_MAX));
}
