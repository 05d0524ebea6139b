/*
 * Offers registry-style keys and typed values on top of .reg files, one file per root in the
 * settings folder. A TRegistry works from its root, the path of its current key and the open and
 * read-only flags; the contents come from caches shared by the objects of the process. Reads take
 * a snapshot through Load, and writes hand Update a function that changes a TRegFile and returns
 * whether it altered anything. Key names are resolved against the open key, or against the root
 * when they begin with a backslash.
 */
#include "platform/sys/Registry.h"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RegFile.h"
#include "platform/sys/SettingsCache.h"

namespace {

const char* RootName(HKEY root)
{
    return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// File and folder errors reach callers as registry errors.
template <class Fn>
auto AsRegistryError(Fn fn)
{
    // The order of the handlers matters: registry errors pass unchanged and a cut-off save keeps a
    // type of its own before the last handler turns the rest into plain registry errors.
    try {
        return fn();
    } catch (const ERegistryException&) {
        throw;
    } catch (const ESaveCutOff& e) {
        throw ERegistryCutOff(e);
    } catch (const Exception& e) {
        throw ERegistryException(e.Message());
    }
}

TSettingsCache<TRegFile>& Cache(HKEY root)
{
    // Capturing the bare pointer is enough, because RootName returns string literals, which live
    // as long as the program.
    auto make = [](const char* rootName) {
        return TSettingsCache<TRegFile>(
            [rootName](std::string_view text, const std::string& path) {
                return TRegFile::Parse(text, rootName, path);
            },
            [rootName](const TRegFile& f) { return f.Serialize(rootName); });
    };
    static TSettingsCache<TRegFile> machine = make(RootName(HKEY_LOCAL_MACHINE));
    static TSettingsCache<TRegFile> user = make(RootName(HKEY_CURRENT_USER));
    return root == HKEY_LOCAL_MACHINE ? machine : user;
}

// Reads leave a missing settings folder as it is; writes create it.
std::string FilePath(HKEY root)
{
    return SettingsFolderPath() + "/" + RootName(root) + ".reg";
}

// The caller must hold the returned pointer for as long as it uses keys or values found in it.
std::shared_ptr<const TRegFile> Load(HKEY root)
{
    return AsRegistryError([&] { return Cache(root).Read(FilePath(root)); });
}

// change may run more than once, and later in a batch (see
// TSettingsCache::Update). True when it altered the file.
bool Update(HKEY root, TSettingsCache<TRegFile>::Change change)
{
    return AsRegistryError([&] {
        return Cache(root).Update(FilePath(root), std::move(change), [] { SettingsFolder(); });
    });
}

// Creates the key at path when it is missing.
TSettingsCache<TRegFile>::Change CreateKeyChange(std::string path)
{
    // Owns its copy of the path because it may run after the caller has returned. The key is
    // looked up again on each run, so a repeat on data that already has it reports no change.
    return [path = std::move(path)](TRegFile& f) {
        if (f.FindKey(path))
            return false;
        f.CreateKey(path);
        return true;
    };
}

// Avoids stray separators: "A" and "B\" give "A\B", and an empty part on either side yields the
// other alone.
std::string Join(const std::string& base, std::string_view rel)
{
    while (!rel.empty() && rel.back() == '\\')
        rel.remove_suffix(1);
    if (base.empty())
        return std::string(rel);
    if (rel.empty())
        return base;
    return base + "\\" + std::string(rel);
}

[[noreturn]] void BadType(std::string_view name)
{
    throw ERegistryException("Ungültiger Datentyp für '" + std::string(name) + "'");
}

}  // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(HKEY root) : root_(root) {}

TRegistry::~TRegistry() = default;

std::string TRegistry::RootFileName(HKEY root)
{
    // Unlike Load, creates the folder, so the returned path lies in one that exists.
    SettingsFolder();
    return FilePath(root);
}

void TRegistry::SetRootKey(HKEY root)
{
    // path_ belongs to the old root and must not carry over to the new one.
    CloseKey();
    root_ = root;
}

std::string TRegistry::Resolve(std::string_view key) const
{
    // Serialize writes key paths unescaped on one line, so a line break in a name would damage the
    // file.
    if (key.find_first_of("\r\n") != std::string_view::npos)
        throw ERegistryException("Ungültiger Schlüsselname: " + std::string(key));
    // With "Software" open, "Firma" means "Software\Firma", but "\Firma" means "Firma" below the
    // root.
    if (!key.empty() && key.front() == '\\') {
        while (!key.empty() && key.front() == '\\')
            key.remove_prefix(1);
        return Join({}, key);
    }
    return Join(open_ ? path_ : std::string(), key);
}

void TRegistry::RequireWritable() const
{
    if (readOnly_)
        throw ERegistryException("Der Schlüssel " + path_ + " ist nur zum Lesen geöffnet");
}

bool TRegistry::OpenKey(std::string_view key, bool create)
{
    std::string path = Resolve(key);
    // Looking first spares an existing key the update.
    bool exists = Load(root_)->FindKey(path) != nullptr;
    if (!exists && !create)
        return false;
    if (!exists)
        Update(root_, CreateKeyChange(path));
    // Set only after everything that can fail, so a missing key or an exception leaves the
    // previously opened key current.
    path_ = path;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key)
{
    std::string path = Resolve(key);
    if (!Load(root_)->FindKey(path))
        return false;
    path_ = path;
    open_ = true;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    path_.clear();
    open_ = false;
    readOnly_ = false;
}

bool TRegistry::CreateKey(std::string_view key)
{
    // A key that already exists also counts as success; failures arrive as exceptions.
    Update(root_, CreateKeyChange(Resolve(key)));
    return true;
}

bool TRegistry::DeleteKey(std::string_view key)
{
    // The change returns false for a missing key and for the root. path_ is left alone even when
    // it names the deleted key, and a later write would create that key again.
    return Update(root_, [path = Resolve(key)](TRegFile& f) { return f.DeleteKey(path); });
}

bool TRegistry::KeyExists(std::string_view key)
{
    return Load(root_)->FindKey(Resolve(key)) != nullptr;
}

bool TRegistry::ValueExists(std::string_view name)
{
    // f keeps the snapshot alive while k points into it. With no key open path_ is empty and names
    // the root key.
    const auto f = Load(root_);
    const TRegFile::Key* k = f->FindKey(path_);
    return k && TRegFile::FindValue(*k, name);
}

bool TRegistry::DeleteValue(std::string_view name)
{
    RequireWritable();
    // Key and name are copied into the change, since the view behind name may be gone by the time
    // it runs.
    return Update(root_, [key = path_, name = std::string(name)](TRegFile& f) {
        TRegFile::Key* k = f.FindKey(key);
        return k && TRegFile::DeleteValue(*k, name);
    });
}

void TRegistry::GetKeyNames(TStringList& list)
{
    list.Clear();
    for (std::string& n : Load(root_)->SubKeyNames(path_))
        list.Add(std::move(n));
}

void TRegistry::GetValueNames(TStringList& list)
{
    list.Clear();
    const auto f = Load(root_);
    if (const TRegFile::Key* k = f->FindKey(path_))
        for (const auto& v : k->values)
            list.Add(v.name);
}

TRegDataType TRegistry::GetDataType(std::string_view name)
{
    const auto f = Load(root_);
    const TRegFile::Key* k = f->FindKey(path_);
    const TRegFile::Value* v = k ? TRegFile::FindValue(*k, name) : nullptr;
    return v ? v->type : rdUnknown;
}

int TRegistry::GetDataSize(std::string_view name)
{
    const auto f = Load(root_);
    const TRegFile::Key* k = f->FindKey(path_);
    const TRegFile::Value* v = k ? TRegFile::FindValue(*k, name) : nullptr;
    if (!v)
        return -1;
    // Text counts a terminating null: "abc" gives 4. An integer gives its four stored bytes, and
    // -1 marks a missing value.
    return int(v->data.size()) + (v->type == rdString ? 1 : 0);
}

namespace {
// The value's bytes when it has the expected type; ERegistryException otherwise.
std::string ReadTyped(HKEY root, const std::string& keyPath, std::string_view name,
                      TRegDataType type, bool missingOk)
{
    const auto f = Load(root);
    const TRegFile::Key* k = f->FindKey(keyPath);
    const TRegFile::Value* v = k ? TRegFile::FindValue(*k, name) : nullptr;
    // ReadString allows a missing value and gets an empty string; the other readers get an
    // exception. A value of the wrong type throws for them all.
    if (!v && missingOk)
        return {};
    if (!v || v->type != type)
        BadType(name);
    return v->data;
}
}  // namespace

std::string TRegistry::ReadString(std::string_view name)
{
    return ReadTyped(root_, path_, name, rdString, true);
}

int TRegistry::ReadInteger(std::string_view name)
{
    std::string d = ReadTyped(root_, path_, name, rdInteger, false);
    uint32_t v = 0;
    // Parse and WriteInteger both store four bytes for this type, so the copy stays within d.
    std::memcpy(&v, d.data(), 4);
    return int(v);
}

bool TRegistry::ReadBool(std::string_view name)
{
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(std::string_view name)
{
    std::string d = ReadTyped(root_, path_, name, rdBinary, false);
    // A float is kept as the raw bytes of a double in a binary value; its size is the one sign
    // that tells it from other binary data.
    if (d.size() != sizeof(double))
        BadType(name);
    double v;
    std::memcpy(&v, d.data(), sizeof v);
    return v;
}

std::string TRegistry::ReadBinary(std::string_view name)
{
    return ReadTyped(root_, path_, name, rdBinary, false);
}

int TRegistry::ReadBinaryData(std::string_view name, void* buffer, int bufSize)
{
    std::string d = ReadBinary(name);
    // The sign is tested first because a negative size would turn into a huge one in the cast.
    // Nothing is copied when the buffer is too small.
    if (bufSize < 0 || d.size() > std::size_t(bufSize))
        throw ERegistryException("Puffer zu klein für '" + std::string(name) + "'");
    std::memcpy(buffer, d.data(), d.size());
    return int(d.size());
}

namespace {
void WriteTyped(HKEY root, const std::string& keyPath, std::string_view name, TRegDataType type,
                std::string data)
{
    Update(root, [keyPath, name = std::string(name), type, data = std::move(data)](TRegFile& f) {
        TRegFile::Key& k = f.CreateKey(keyPath);
        TRegFile::Value* v = TRegFile::FindValue(k, name);
        // An equal value reports no change. A key just created by CreateKey holds no values, so
        // this cannot return false after the key was added.
        if (v && v->type == type && v->data == data)
            return false;
        // data is copied, not moved, because the change may run again and needs it then.
        TRegFile::SetValue(k, name, type, data);
        return true;
    });
}
}  // namespace

void TRegistry::WriteString(std::string_view name, std::string_view value)
{
    RequireWritable();
    WriteTyped(root_, path_, name, rdString, std::string(value));
}

void TRegistry::WriteInteger(std::string_view name, int value)
{
    RequireWritable();
    std::string d(4, '\0');
    uint32_t u = uint32_t(value);
    std::memcpy(d.data(), &u, 4);
    WriteTyped(root_, path_, name, rdInteger, d);
}

void TRegistry::WriteBool(std::string_view name, bool value)
{
    // Stored as an integer of 0 or 1; WriteInteger also makes the read-only check.
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(std::string_view name, double value)
{
    WriteBinaryData(name, &value, sizeof value);
}

void TRegistry::WriteBinaryData(std::string_view name, const void* buffer, int bufSize)
{
    RequireWritable();
    // Must come before the cast below, which would turn a negative size into a huge length.
    if (bufSize < 0)
        throw ERegistryException("Ungültige Datengröße für '" + std::string(name) + "'");
    WriteTyped(root_, path_, name, rdBinary,
               std::string(static_cast<const char*>(buffer), std::size_t(bufSize)));
}

int ReadIntegerOrWriteDefault(TRegistry& reg, std::string_view name, int def)
{
    // Once the default is stored, later calls take this branch. A value of another type makes
    // ReadInteger throw instead of being replaced, and a missing value under a key opened
    // read-only makes WriteInteger throw.
    if (reg.ValueExists(name))
        return reg.ReadInteger(name);
    reg.WriteInteger(name, def);
    return def;
}

bool ReadBoolOrWriteDefault(TRegistry& reg, std::string_view name, bool def)
{
    // Works like ReadIntegerOrWriteDefault on the same integer type, so a stored 5 reads as true.
    if (reg.ValueExists(name))
        return reg.ReadBool(name);
    reg.WriteBool(name, def);
    return def;
}
