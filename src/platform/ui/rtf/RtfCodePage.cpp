/*
 * Turns text bytes into characters through one table per code page, built at first use and cached
 * for the thread. TRtfTextDecoder points into that cache and looks single bytes up in the table;
 * only a double-byte pair is converted while reading, so its lead byte waits in the decoder for
 * the next Read, or for Flush where the text ends. The CP1252 functions use the base table that
 * the other pages start from.
 */
#include "platform/ui/rtf/RtfCodePage.h"

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/RtfSymbolFont.h"

// CP1252 and Symbol leave charset empty. That works because their lead set is empty too, so no
// pair is ever converted with it.
struct TCodePage {
    int number = kCp1252;
    std::string charset;                 // iconv's name
    std::array<char16_t, 256> single{};  // the character of each byte
    std::bitset<256> lead;               // lead bytes of a double-byte code page
};

namespace {

constexpr char16_t kReplacement = 0xFFFD;

const std::array<char16_t, 256>& Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString s =
                QString::fromStdString(Utf8FromCp1252(std::string(1, static_cast<char>(b))));
            t[b] = s.isEmpty() ? u'?' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

// The lead bytes of the double-byte code pages (as Windows gives them).
std::bitset<256> LeadBytes(int codePage)
{
    std::vector<std::pair<int, int>> ranges;
    switch (codePage) {
    case 932: ranges = {{0x81, 0x9F}, {0xE0, 0xFC}}; break;
    case 936:
    case 949:
    case 950: ranges = {{0x81, 0xFE}}; break;
    case 1361: ranges = {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}; break;
    default: break;
    }
    std::bitset<256> lead;
    for (const auto& [from, to] : ranges)
        for (int b = from; b <= to; ++b)
            lead.set(b);
    return lead;
}

std::string CharsetOf(int codePage)
{
    switch (codePage) {
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    default: return "CP" + std::to_string(codePage);
    }
}

// The first character of UTF-8 text; U+FFFD for none or more than one.
char16_t OnlyCharacter(const std::string& utf8)
{
    const QString s = QString::fromStdString(utf8);
    return s.size() == 1 ? s.at(0).unicode() : kReplacement;
}

// Starts from the CP1252 table: outside Symbol, bytes below 0x80 stay as they are there, and a
// Symbol byte without a character of its own keeps its CP1252 one.
std::unique_ptr<TCodePage> MakeCodePage(int number)
{
    auto page = std::make_unique<TCodePage>();
    page->single = Table();
    if (number == kSymbolCodePage) {
        page->number = number;
        for (int b = 0; b < 256; ++b)
            if (const char16_t c = SymbolFontCharacter(static_cast<unsigned char>(b)))
                page->single[b] = c;
        return page;
    }
    if (number == kCp1252)
        return page;
    page->charset = CharsetOf(number);
    page->lead = LeadBytes(number);
    try {
        for (int b = 0x80; b < 256; ++b)
            page->single[b] = page->lead[b]
                                  ? kReplacement
                                  : OnlyCharacter(Utf8FromCharset(
                                        std::string(1, static_cast<char>(b)), page->charset));
    } catch (const EConvertError&) {
        // This page carries the number 1252, but CodePage caches it under the number asked for, so
        // the failing conversion is not tried again.
        return MakeCodePage(kCp1252);  // a code page iconv does not know
    }
    page->number = number;
    return page;
}

const TCodePage& CodePage(int number)
{
    // The pages are held by pointer and never removed, so their addresses stay valid as the map
    // grows. Decoders keep such an address and must not outlive the thread they got it on.
    thread_local std::map<int, std::unique_ptr<TCodePage>> pages;
    std::unique_ptr<TCodePage>& page = pages[number];
    if (!page)
        page = MakeCodePage(number);
    return *page;
}

}  // namespace

QString Cp1252ToQString(unsigned char byte)
{
    return QString(QChar(Table()[byte]));
}

unsigned char Cp1252ByteOf(char16_t ch)
{
    static const std::map<char16_t, unsigned char> reverse = [] {
        std::map<char16_t, unsigned char> r;
        // Runs downward so that the lowest byte wins where several share a character: '?' gives
        // 0x3F even if a higher byte reads as '?' too. Byte 0 is left out because 0 means none.
        for (int b = 255; b > 0; --b)
            if (Table()[b] != kReplacement)
                r[Table()[b]] = static_cast<unsigned char>(b);
        return r;
    }();
    const auto it = reverse.find(ch);
    return it == reverse.end() ? 0 : it->second;
}

std::optional<int> CodePageOfCharset(int charset)
{
    static const std::map<int, int> pages = {
        {0, 1252},   {2, kSymbolCodePage}, {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
        {134, 936},  {136, 950},           {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {178, 1256}, {186, 1257},          {204, 1251}, {222, 874},  {238, 1250}};
    const auto it = pages.find(charset);
    return it == pages.end() ? std::nullopt : std::optional<int>(it->second);
}

TRtfTextDecoder::TRtfTextDecoder() : page_(&CodePage(kCp1252)) {}

void TRtfTextDecoder::SetCodePage(int codePage)
{
    // Setting the same page again keeps a waiting lead byte. A change drops it without a
    // character, so Flush has to come first where U+FFFD is wanted.
    if (page_->number == codePage)
        return;
    page_ = &CodePage(codePage);
    lead_ = -1;
}

bool TRtfTextDecoder::ReadsAscii() const
{
    return lead_ < 0 && page_->number != kSymbolCodePage;
}

QString TRtfTextDecoder::Read(unsigned char byte)
{
    if (lead_ >= 0) {
        const std::string pair{static_cast<char>(lead_), static_cast<char>(byte)};
        // Cleared before the call to Read below, so the second byte is read afresh, perhaps as a
        // new lead, and the recursion ends after one step. In 932, 0x83 returns nothing and 0x41
        // after it completes U+30A2.
        lead_ = -1;
        const QString text = QString::fromStdString(Utf8FromCharset(pair, page_->charset));
        const bool one = text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
        if (one && text.at(0) != QChar(kReplacement))
            return text;
        return QString(QChar(kReplacement)) + Read(byte);
    }
    if (page_->lead[byte]) {
        lead_ = byte;
        return {};
    }
    return QString(QChar(page_->single[byte]));
}

QString TRtfTextDecoder::Flush()
{
    if (lead_ < 0)
        return {};
    lead_ = -1;
    return QString(QChar(kReplacement));
}
