/*
 * Reads text files whole and picks single values out of their key and separator lines.
 */
#include "platform/sys/ProcText.h"

#include <fstream>
#include <sstream>

#include "platform/rtl/Strings.h"

std::optional<std::string> ReadProcText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // Copies up to the end of the file without asking for its size. An empty file sets an error
    // flag on text, not on in, and gives an empty string.
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::string> ProcTextValue(std::string_view text, std::string_view key, char sep)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Splits at the first separator: "a: b:c" has the value "b:c".
        const std::size_t colon = line.find(sep);
        if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == key)
            return Trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

std::string UnderRoot(const std::string& root, std::string_view path)
{
    std::string joined = root;
    // A root of "/" shrinks to nothing, as path brings its own slash.
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    return joined + std::string(path);
}
