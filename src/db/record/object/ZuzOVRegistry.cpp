#include "db/record/object/ZuzOVRegistry.h"

#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"

namespace {

// Reads the values into result, which holds what a value gets that cannot be
// read. The key and the defaults it writes reach the file at once.
void ReadInto(std::vector<int>& result, std::initializer_list<std::pair<const char*, int>> values)
{
    try {
        TSettingsBatch defaults;
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kZuzOVKey, true))
            return;
        std::size_t i = 0;
        for (const auto& [name, def] : values) {
            if (reg.ValueExists(name)) {
                result[i] = reg.ReadInteger(name);
            } else {
                result[i] = def;
                reg.WriteInteger(name, def);
            }
            ++i;
        }
        reg.CloseKey();
        defaults.Finish();
    } catch (const std::exception&) {
        // Settings problems never stop a record or a dialog from being made.
    }
}

}  // namespace

std::vector<int> ReadZuzOVIntegers(std::initializer_list<std::pair<const char*, int>> values)
{
    std::vector<int> result(values.size(), 0);
    ReadInto(result, values);
    return result;
}

std::vector<int> ReadZuzOVSettings(std::initializer_list<std::pair<const char*, int>> values)
{
    std::vector<int> result;
    for (const auto& value : values)
        result.push_back(value.second);
    ReadInto(result, values);
    return result;
}

std::string ReadZuzOVString(const char* name, const std::string& def)
{
    return ReadSettingString(kZuzOVKey, name, def);
}

std::string ReadSettingString(const char* key, const char* name, const std::string& def)
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(key) && reg.ValueExists(name))
            return reg.ReadString(name);
    } catch (const ERegistryException&) {
    }
    return def;
}
