#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"

class TStringList;

ORVANO_DECLARE_EXCEPTION(EIniFileException, Exception);

// INI file; a name without folder lives in the settings folder ("WIN.INI").
// Sections and keys compare case-insensitively. Every write that changes the
// file replaces it at once, atomically and under a lock; reads see the file as
// it is now (parsed again only when it changed on disk).
class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    double ReadFloat(std::string_view section, std::string_view ident, double def) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    void WriteFloat(std::string_view section, std::string_view ident, double value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;
    void ReadSection(std::string_view section, TStringList& idents) const;
    void ReadSections(TStringList& sections) const;
    // ident=value lines.
    void ReadSectionValues(std::string_view section, TStringList& values) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    void UpdateFile() {}

private:
    std::string path_;
};
