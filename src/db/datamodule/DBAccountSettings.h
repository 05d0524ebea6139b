#pragma once
// Passwords the program connects with: settings whose default is the
// built-in value. They are never shown or logged.

#include <string>

// The string value valueName under HKEY_LOCAL_MACHINE "\SOFTWARE\Kestrel\ZuzOV";
// builtIn when it is missing or the settings cannot be read. Nothing is written.
std::string PasswordSetting(const char* valueName, const char* builtIn);

// Account of the data module's connections.
inline constexpr const char* kDataModuleUser = "EKG";
std::string DataModulePassword();

// Account with which the database configuration form tests a connection.
std::string DBTestUser();
std::string DBTestPassword();
