#pragma once

#include <string>
#include <string_view>
#include <utility>

class TStringList;

// "%i.%02i.%03i", e.g. 1, 8, 50 -> "1.08.050".
std::string VersionNumber(int major, int minor, int release);
// The 60-character version line: name left-aligned in 30 columns, version and
// date right-aligned in 15 each; longer texts are cut. Counts characters.
std::string VersionLine(std::string_view name, std::string_view version, std::string_view date);
// level - 1 dashes.
std::string VersionLevelPrefix(int level);
// Adds prefix + line to list when list is not null.
void AddVersionLine(TStringList* list, int level, const std::string& line);

// The version members of a component: constants that assignments leave alone.
class TVersionInfo {
public:
    TVersionInfo(std::string name, std::string version, std::string date)
        : name_(std::move(name)), version_(std::move(version)), date_(std::move(date))
    {
    }

    const std::string& asVersionName() const { return name_; }
    const std::string& asVersion() const { return version_; }
    const std::string& asVersionDate() const { return date_; }
    std::string asVersionString() const { return VersionLine(name_, version_, date_); }
    void EVI(TStringList* list, int level) const { AddVersionLine(list, level, asVersionString()); }

private:
    std::string name_, version_, date_;
};

// Version line of the runtime library itself.
std::string RuntimeVersionLine();
