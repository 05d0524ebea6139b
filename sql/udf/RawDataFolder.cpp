/*
 * Looks up the raw-data folder, first in the environment, then in ibtools.conf, and accepts only
 * an absolute path.
 */
#include "RawDataFolder.h"

#include <cstdlib>
#include <fstream>

namespace orvano::udf {

namespace {

std::string Trimmed(const std::string& s)
{
    // The \r is in the set because getline leaves it at the end of a line with Windows line ends.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::optional<std::string> Absolute(std::string folder)
{
    if (folder.empty() || folder.front() != '/')
        return std::nullopt;
    return folder;
}

std::optional<std::string> FromConfigFile()
{
    const char* root = std::getenv("FIREBIRD");
    if (!root || !*root)
        return std::nullopt;
    std::ifstream in(std::string(root) + "/ibtools.conf");
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // The first RawDataDir line decides, even when its folder is refused.
        if (eq != std::string::npos && Trimmed(line.substr(0, eq)) == "RawDataDir")
            return Absolute(Trimmed(line.substr(eq + 1)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RawDataFolder()
{
    // A relative value here ends the search without a folder; the file is not asked.
    if (const char* env = std::getenv("ORVANO_RAWDATA_DIR"); env && *env)
        return Absolute(env);
    return FromConfigFile();
}

}  // namespace orvano::udf
