/*
 * Reads settings from the ZuzOV key under HKEY_LOCAL_MACHINE; the integer reader also writes
 * defaults for missing values, the string reader writes nothing.
 */
#include "db/ZuzOVRegistry.h"

#include "platform/sys/Registry.h"

std::vector<int> ReadZuzOVIntegers(std::initializer_list<std::pair<const char*, int>> values)
{
    // Results stand in the order of `values`; what was not reached before a failure stays 0.
    std::vector<int> result(values.size(), 0);
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kZuzOVKey, true))
            return result;
        std::size_t i = 0;
        for (const auto& [name, def] : values) {
            if (reg.ValueExists(name)) {
                result[i] = reg.ReadInteger(name);
            } else {
                // Set before the write, so this entry has its default even if writing fails.
                result[i] = def;
                reg.WriteInteger(name, def);
            }
            ++i;
        }
        reg.CloseKey();
    } catch (const std::exception&) {
        // Settings problems never stop a record from being made.
    }
    return result;
}

std::string ReadZuzOVString(const char* name, const std::string& def)
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kZuzOVKey) && reg.ValueExists(name))
            return reg.ReadString(name);
    } catch (const ERegistryException&) {
    }
    return def;
}
