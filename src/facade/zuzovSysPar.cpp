// System parameters through the facade: rows of the system table keyed by
// five strings, read and written by the data module's system-parameter
// operations on their own connection bracket and the system transaction.
#include <memory>

#include "db/syspar/SysParOperations.h"
#include "facade/zuzov.h"
#include "platform/rtl/Stream.h"

namespace {

// The five strings go in by position, so two swapped arguments still compile and address a
// different row. The referrer list, for example, lies under "ZUWEISER", "*", "*", "*", "*" in
// exactly this order.
TSysParKeys Keys(const std::string& k1, const std::string& k2, const std::string& k3,
                 const std::string& k4, const std::string& k5)
{
    return {k1, k2, k3, k4, k5};
}

}  // namespace

// Builds a new operations object by value for each call, so the getters and setters below keep
// nothing between two calls.
TSysParOperations TZuzOV::SysPar()
{
    // Must come first: dmPat_ can still be null here and is dereferenced in the next statement.
    CreateDataModule();
    return TSysParOperations(*dmPat_, this);
}

// The default travels down with the keys; when it applies is decided in GetInt, not here.
int TZuzOV::GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                         const std::string& k4, const std::string& k5, int def)
{
    return SysPar().GetInt(Keys(k1, k2, k3, k4, k5), def);
}

std::string TZuzOV::GetSysParString(const std::string& k1, const std::string& k2,
                                    const std::string& k3, const std::string& k4,
                                    const std::string& k5, const std::string& def)
{
    return SysPar().GetString(Keys(k1, k2, k3, k4, k5), def);
}

double TZuzOV::GetSysParDouble(const std::string& k1, const std::string& k2, const std::string& k3,
                               const std::string& k4, const std::string& k5, double def)
{
    return SysPar().GetDouble(Keys(k1, k2, k3, k4, k5), def);
}

// GetBlob's answer whether it found a blob is dropped here. Code that must tell a missing blob
// from a stored one asks the operations object directly, as the referrer list does.
void TZuzOV::GetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                           const std::string& k4, const std::string& k5, TMemoryStream* target)
{
    SysPar().GetBlob(Keys(k1, k2, k3, k4, k5), target);
}

// The result is never null and belongs to the caller; without a default it starts as an empty
// stream.
std::unique_ptr<TMemoryStream> TZuzOV::GetSysParBlobStream(
    const std::string& k1, const std::string& k2, const std::string& k3, const std::string& k4,
    const std::string& k5, TMemoryStream* def)
{
    auto result = std::make_unique<TMemoryStream>();
    // Copied before the read, because loading it afterwards would replace what the database
    // delivered. The default stream itself stays with the caller.
    if (def)
        result->LoadFromStream(*def);
    GetSysParBlob(k1, k2, k3, k4, k5, result.get());
    return result;
}

// The setters return nothing and catch nothing, so an exception from the operations object reaches
// the caller.
void TZuzOV::SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                          const std::string& k4, const std::string& k5, int value)
{
    SysPar().SetInt(Keys(k1, k2, k3, k4, k5), value);
}

void TZuzOV::SetSysParString(const std::string& k1, const std::string& k2, const std::string& k3,
                             const std::string& k4, const std::string& k5, const std::string& value)
{
    SysPar().SetString(Keys(k1, k2, k3, k4, k5), value);
}

void TZuzOV::SetSysParDouble(const std::string& k1, const std::string& k2, const std::string& k3,
                             const std::string& k4, const std::string& k5, double value)
{
    SysPar().SetDouble(Keys(k1, k2, k3, k4, k5), value);
}

void TZuzOV::SetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                           const std::string& k4, const std::string& k5, TMemoryStream* source)
{
    SysPar().SetBlob(Keys(k1, k2, k3, k4, k5), source);
}
