/*
 * Converts text between UTF-8, Windows-1252 and charsets given by name, using iconv. The public
 * functions keep their Converter objects per thread, so a descriptor is opened once and then
 * reused there. They differ in the callback they hand to Convert, which decides what becomes of
 * input iconv refuses: a replacement is appended, or EConvertError ends the conversion.
 */
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace {

// One conversion descriptor per direction and thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from))
    {
        // iconv_open signals failure with (iconv_t)-1, not null. Throwing here also keeps the
        // destructor from running, so iconv_close never gets that value.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EConvertError(std::string("Zeichensatzumwandlung ") + from + " -> " + to +
                                " nicht verfügbar");
    }
    ~Converter() { ::iconv_close(cd_); }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; a sequence iconv refuses is handed to skip, which appends
    // its replacement and returns how many input bytes it stands for.
    template <class Skip>
    std::string Convert(std::string_view in, Skip skip)
    {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        char buf[4096];
        // iconv's signature wants a non-const pointer, but it does not write to the input.
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            std::size_t rc = ::iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, std::size_t(dst - buf));
            // E2BIG just means buf is full; src and left have moved on, so the loop carries on
            // from there. Other errors go to skip, after the output so far was appended, which
            // keeps the replacement in its place. The callback must return at least 1, or the loop
            // would not end, and at most left, or left would wrap around.
            if (rc == std::size_t(-1) && errno != E2BIG) {
                std::size_t n = skip(std::string_view(src, left), out);
                src += n;
                left -= n;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

// The five bytes Windows-1252 leaves undefined read as the C1 control of the
// same number and write back as that byte, so stored text round-trips.
bool IsUndefinedCp1252Byte(unsigned code)
{
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

}  // namespace

std::string Cp1252FromUtf8(std::string_view utf8)
{
    thread_local Converter conv("WINDOWS-1252", "UTF-8");
    return conv.Convert(utf8, [](std::string_view rest, std::string& out) {
        std::size_t i = 0;
        const char32_t cp = orvano_utf8::DecodeUtf8(rest, i);
        out += IsUndefinedCp1252Byte(cp) ? static_cast<char>(cp) : '?';
        return i;
    });
}

std::string Cp1252FromUtf8Exact(std::string_view utf8)
{
    thread_local Converter conv("WINDOWS-1252", "UTF-8");
    return conv.Convert(utf8, [](std::string_view rest, std::string& out) -> std::size_t {
        std::size_t i = 0;
        const char32_t cp = orvano_utf8::DecodeUtf8(rest, i);
        // Tested first, so that these code points are stored as their byte and do not end in the
        // exception below.
        if (IsUndefinedCp1252Byte(cp)) {
            out += static_cast<char>(cp);
            return i;
        }
        if (cp == orvano_utf8::kInvalidUtf8)
            throw EConvertError(
                "Der Text ist kein gültiges UTF-8 und kann nicht gespeichert werden");
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        throw EConvertError("Das Zeichen \"" + std::string(rest.substr(0, i)) + "\" (" + code +
                            ") kann im 8-Bit-Zeichensatz Windows-1252 nicht gespeichert werden");
    });
}

// Runs the real conversion and drops its result, so the answer cannot drift from what
// Cp1252FromUtf8Exact accepts.
bool FitsCp1252(std::string_view utf8)
{
    try {
        Cp1252FromUtf8Exact(utf8);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::string Utf8FromCp1252(std::string_view cp1252)
{
    thread_local Converter conv("UTF-8", "WINDOWS-1252");
    return conv.Convert(cp1252, [](std::string_view rest, std::string& out) {
        const auto byte = static_cast<unsigned char>(rest[0]);
        // Byte 0x81, for example, becomes U+0081, which Cp1252FromUtf8 turns back into 0x81.
        orvano_utf8::AppendUtf8(out, IsUndefinedCp1252Byte(byte) ? byte : 0xFFFD);
        return std::size_t(1);
    });
}

std::string Utf8FromCharset(std::string_view bytes, const std::string& charset)
{
    thread_local std::map<std::string, std::unique_ptr<Converter>> converters;
    // Creates an empty entry for a new charset. If the constructor below throws, the entry stays
    // null and the next call tries again.
    std::unique_ptr<Converter>& conv = converters[charset];
    if (!conv)
        conv = std::make_unique<Converter>("UTF-8", charset.c_str());
    return conv->Convert(bytes, [](std::string_view, std::string& out) {
        orvano_utf8::AppendUtf8(out, 0xFFFD);
        // Advances a single byte, so one refused multi-byte sequence can yield several U+FFFD.
        return std::size_t(1);
    });
}
