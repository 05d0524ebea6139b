#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Registry.h"

// Contents of one root of the settings store, kept in the .reg text format:
//   Windows Registry Editor Version 5.00
//   [HKEY_CURRENT_USER\Software\Firma]
//   "Name"="Text"          strings (\\ \" \r \n escaped)
//   "Zahl"=dword:0000002a
//   "Daten"=hex:01,02,ff
// Key paths are stored without the root and compared case-insensitively.
class TRegFile {
public:
    struct Value {
        std::string name;
        TRegDataType type = rdString;
        std::string data;  // text (UTF-8) or raw bytes; dword as 4 bytes LE
    };
    struct Key {
        std::string path;
        std::vector<Value> values;
    };

    // ERegistryException naming file and line when the text is damaged.
    static TRegFile Parse(std::string_view text, std::string_view rootName,
                          const std::string& fileName);
    std::string Serialize(std::string_view rootName) const;

    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // Creates the key and its parents.
    Key& CreateKey(std::string_view path);
    // Removes the key and its subkeys; false when it does not exist.
    bool DeleteKey(std::string_view path);
    // Names of the direct subkeys, in their stored case.
    std::vector<std::string> SubKeyNames(std::string_view path) const;

    static Value* FindValue(Key& key, std::string_view name);
    static const Value* FindValue(const Key& key, std::string_view name);
    static void SetValue(Key& key, std::string_view name, TRegDataType type, std::string data);
    static bool DeleteValue(Key& key, std::string_view name);

private:
    static std::string Fold(std::string_view path);
    std::map<std::string, Key> keys_;
};
