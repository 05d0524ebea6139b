/*
 * Gives the database accounts' settings, each read through ReadZuzOVString with the built-in value
 * as its default.
 */
#include "db/datamodule/DBAccountSettings.h"

#include "db/record/object/ZuzOVRegistry.h"

std::string PasswordSetting(const char* valueName, const char* builtIn)
{
    return ReadZuzOVString(valueName, builtIn);
}

std::string DataModulePassword()
{
    return PasswordSetting("asDataModulePassword", "QOmarh.");
}

std::string DBTestUser()
{
    return ReadZuzOVString("asDBTestUser", "EKGSERVICE");
}

std::string DBTestPassword()
{
    return PasswordSetting("asDBTestPassword", "QOmarh!7");
}
