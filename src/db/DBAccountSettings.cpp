/*
 * Reads a password setting from the registry; a missing key, a missing value or a registry error
 * all end at the built-in one.
 */
#include "db/DBAccountSettings.h"

#include "db/ZuzOVRegistry.h"
#include "platform/sys/Registry.h"

std::string PasswordSetting(const char* valueName, const char* builtIn)
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kZuzOVKey) && reg.ValueExists(valueName))
            return reg.ReadString(valueName);
    } catch (const ERegistryException&) {
    }
    return builtIn;
}

std::string DataModulePassword()
{
    return PasswordSetting("asDataModulePassword", "QOmarh.");
}
