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
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static TempDir settings;
        setenv("ORVANO_CONFIG_DIR", settings.Path().c_str(), 1);
        SetMessageBoxHandler([](const TMessageBoxRequest& request) { return request.DefaultButton(); });
        EnsureQApplication();
        return true;
    }();
    (void)done;
}

std::string TempFile(std::string_view tag, std::string_view bytes)
{
    static TempDir folder;
    const std::string path = (std::filesystem::path(folder.Path()) / std::string(tag)).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace fuzz
