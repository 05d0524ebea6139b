#pragma once

#include <ibase.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ib/IBValue.h"

class TIBSQL;
class TStream;

// A column of the current row of a TIBSQL. Blob columns read as their bytes.
class TIBXSQLVAR : public TIBValueReader {
public:
    TIBXSQLVAR(TIBSQL& owner, int index) : owner_(&owner), index_(index) {}

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    Variant AsVariant() const override;
    bool IsNull() const override;
    bool IsBlob() const;
    // Blob length in bytes (0 for null); the transaction must be active.
    int64_t BlobSize() const;
    // Appends the blob's bytes (or the value's text) at the stream's position.
    void SaveToStream(TStream& dest) const;
    short SqlType() const;

private:
    friend class TIBSQL;
    const XSQLVAR& Var() const;

    TIBSQL* owner_;
    int index_;
    std::string name_;
};

// A named parameter; every occurrence of the name in the SQL takes its value.
class TIBXSQLParam : public TIBValueReader, public TIBValueWriter {
public:
    explicit TIBXSQLParam(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    Variant AsVariant() const override { return value_; }
    void SetValue(const Variant& v) override { value_ = v; }

private:
    std::string name_;
    Variant value_ = Variant::Null();
};

// The parameters of a statement, by name (case-insensitive).
class TIBXSQLParams {
public:
    int Count() const { return static_cast<int>(params_.size()); }
    TIBXSQLParam* Items(int i);
    // nullptr when there is no such parameter.
    TIBXSQLParam* Find(std::string_view name);
    // EIBClientError when there is no such parameter.
    TIBXSQLParam* ByName(std::string_view name);
    int IndexOf(std::string_view name) const;
    // The parameter of that name, added when missing.
    TIBXSQLParam* Add(std::string_view name);
    // Rebuilds the list for new names, keeping nothing.
    void Reset(const std::vector<std::string>& names);

private:
    std::deque<TIBXSQLParam> params_;  // addresses stay valid while adding
};
