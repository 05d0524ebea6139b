#pragma once

#include <ibase.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

// An XSQLDA with room for n variables and, for output, their buffers.
class IBSqlda {
public:
    explicit IBSqlda(int n = 1);

    XSQLDA* Get() { return da_; }
    int Count() const { return da_->sqld; }
    // Room for the described count; true when it had to grow (describe again).
    bool FitDescribed();
    XSQLVAR& Var(int i) { return da_->sqlvar[i]; }
    const XSQLVAR& Var(int i) const { return da_->sqlvar[i]; }
    // Buffers for the described types (output).
    void AllocateBuffers();

private:
    void Resize(int n);

    std::unique_ptr<char[]> mem_;
    XSQLDA* da_ = nullptr;
    std::vector<char> data_;
    std::vector<short> ind_;
};

// The value of a described output variable (not for blobs and arrays).
Variant SqlVarValue(const XSQLVAR& v);
bool SqlVarIsNull(const XSQLVAR& v);
bool SqlVarIsBlob(const XSQLVAR& v);
// The characters a text column holds; 0 for any other column.
int SqlVarCharLength(const XSQLVAR& v);
// The column or alias name.
std::string SqlVarName(const XSQLVAR& v);
// What a column described by v keeps of a value bound to it (Bind), as a
// read of it gives it back: a float column's 82.1 as 82.0999984741211, a
// whole number given 65.6 as 66, a time to the tenth of a millisecond. A
// value the engine converts in ways of its own (a text into a number
// column, a number into a text column) is given back as it is.
Variant SqlVarKeptValue(const XSQLVAR& v, const Variant& value);

// Buffer of one input variable; Bind points the variable at it.
class IBParamBuffer {
public:
    // Sets v to the value, converting to a type the server converts from.
    // A blob target gets blobId, which the caller creates from BlobBytes().
    void Bind(XSQLVAR& v, const Variant& value);
    bool NeedsBlob() const { return needsBlob_; }
    const std::string& BlobBytes() const { return text_; }
    void SetBlobId(XSQLVAR& v, ISC_QUAD id);

private:
    short ind_ = 0;
    bool needsBlob_ = false;
    union {
        ISC_INT64 i64;
        double dbl;
        ISC_TIMESTAMP ts;
        ISC_QUAD blob;
        FB_BOOLEAN boolean;
    } num_{};
    std::string text_;
};
