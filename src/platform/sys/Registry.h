#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/CutOffSave.h"

class TStringList;

ORVANO_DECLARE_EXCEPTION(ERegistryException, Exception);
// A settings file a write cut off that keeps no content from before it:
// what the file tells of that save, and this workstation's copy.
class ERegistryCutOff : public ERegistryException {
public:
    explicit ERegistryCutOff(const ESaveCutOff& cut)
        : ERegistryException(cut.Message()), save_(cut.Save())
    {
    }
    const TCutOffSave& Save() const { return save_; }

private:
    TCutOffSave save_;
};

// Roots of the settings store; each is one .reg file in the settings folder.
enum HKEY { HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Settings store in place of the registry. Key and value names compare
// case-insensitively; a path with a leading backslash starts at the root,
// otherwise at the open key. A file is parsed again only when it changed on
// disk, so each call sees what other processes wrote before it. A write that
// changes a value replaces the file atomically under a lock; one that changes
// nothing writes nothing. A damaged file raises ERegistryException and is
// never overwritten.
class TRegistry {
public:
    TRegistry();
    explicit TRegistry(HKEY root);
    ~TRegistry();

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);
    // Path of the open key without leading backslash; "" for the root.
    const std::string& CurrentPath() const { return path_; }
    bool HasOpenKey() const { return open_; }

    // False when the key does not exist and create is false.
    bool OpenKey(std::string_view key, bool create);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool CreateKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool KeyExists(std::string_view key);
    bool ValueExists(std::string_view name);
    bool DeleteValue(std::string_view name);
    void GetKeyNames(TStringList& list);
    void GetValueNames(TStringList& list);
    TRegDataType GetDataType(std::string_view name);
    int GetDataSize(std::string_view name);  // -1 when missing

    // ReadString gives "" for a missing value; the other reads raise
    // ERegistryException for a missing value or one of another type.
    std::string ReadString(std::string_view name);
    int ReadInteger(std::string_view name);
    bool ReadBool(std::string_view name);
    double ReadFloat(std::string_view name);  // 8-byte binary
    std::string ReadBinary(std::string_view name);
    int ReadBinaryData(std::string_view name, void* buffer, int bufSize);
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, int value);
    void WriteBool(std::string_view name, bool value);
    void WriteFloat(std::string_view name, double value);
    void WriteBinaryData(std::string_view name, const void* buffer, int bufSize);

    // The file behind a root.
    static std::string RootFileName(HKEY root);

private:
    std::string Resolve(std::string_view key) const;
    void RequireWritable() const;

    HKEY root_ = HKEY_CURRENT_USER;
    std::string path_;
    bool open_ = false;
    bool readOnly_ = false;
};

// A value of the open key; when it is missing, the default, which is
// written back. A value of another type raises ERegistryException.
int ReadIntegerOrWriteDefault(TRegistry& reg, std::string_view name, int def);
bool ReadBoolOrWriteDefault(TRegistry& reg, std::string_view name, bool def);
