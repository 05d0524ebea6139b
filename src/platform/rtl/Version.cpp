/*
 * Builds the lines of a version report: name, version and date are fitted into fixed columns, and
 * dashes for the level go in front as the line joins a list.
 */
#include "platform/rtl/Version.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

// Cuts to at most width characters and pads with blanks (left or right).
std::string Fit(std::string_view text, std::size_t width, bool alignLeft)
{
    std::string cut;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < width; ++chars) {
        std::size_t len = 1;
        unsigned char c = text[i];
        // The lead byte gives the length of a UTF-8 sequence, so a cut never splits a character:
        // "ü" (0xC3 0xBC) is two bytes but one column.
        if (c >= 0xC0)
            len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        len = std::min(len, text.size() - i);
        cut.append(text.substr(i, len));
        i += len;
    }
    // The loop stops at width, so chars cannot exceed it and the unsigned difference cannot wrap.
    std::string pad(width - chars, ' ');
    return alignLeft ? cut + pad : pad + cut;
}

}  // namespace

std::string VersionNumber(int major, int minor, int release)
{
    return Format("%i.%02i.%03i", major, minor, release);
}

std::string VersionLine(std::string_view name, std::string_view version, std::string_view date)
{
    return Fit(name, 30, true) + Fit(version, 15, false) + Fit(date, 15, false);
}

std::string VersionLevelPrefix(int level)
{
    // Tested before the cast: level 3 gives "--", while 0 or a negative level gives no dashes
    // instead of a huge count.
    return std::string(level > 1 ? std::size_t(level - 1) : 0, '-');
}

void AddVersionLine(TStringList* list, int level, const std::string& line)
{
    if (list)
        list->Add(VersionLevelPrefix(level) + line);
}

std::string RuntimeVersionLine()
{
    return VersionLine("OrvanoRTL", VersionNumber(1, 0, 0), "12.12.2026");
}
