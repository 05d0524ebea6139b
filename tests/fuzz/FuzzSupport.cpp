/*
 * Cuts a harness's input into views and joins parts with the same separator, and gives readers a
 * quiet process and real files. The views point into the caller's bytes, which must outlive them.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "support/TempDir.h"

namespace fuzz {

void QuietEnvironment()
{
    static const bool done = [] {
        // The 0 keeps a platform already set; Qt reads it when the application object is created,
        // so it comes first.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static TempDir settings;
        setenv("ORVANO_CONFIG_DIR", settings.Path().c_str(), 1);
        SetMessageBoxHandler(
            [](const TMessageBoxRequest& request) { return request.DefaultButton(); });
        EnsureQApplication();
        return true;
    }();
    (void)done;
}

std::string TempFile(std::string_view tag, std::string_view bytes)
{
    static TempDir folder;
    const std::string path = (std::filesystem::path(folder.Path()) / std::string(tag)).string();
    // The unnamed stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::string_view> Parts(std::string_view bytes, std::size_t n)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < n) {
        const std::size_t end = bytes.find(kSeparator);
        if (end == std::string_view::npos)
            break;
        parts.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + kSeparator.size());
    }
    parts.push_back(bytes);
    // With n = 3, an input holding one separator gives two parts and an empty third.
    parts.resize(n);
    return parts;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string bytes;
    for (std::size_t i = 0; i < parts.size(); ++i)
        bytes += (i ? std::string(kSeparator) : std::string()) + parts[i];
    return bytes;
}

}  // namespace fuzz
