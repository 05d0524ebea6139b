#pragma once
// Whether a column holds what a property writes, compared as the record
// reads it back: values also where the two sides hold them in different
// types, blobs by their content (unpacked) or by the raw file a reference
// names.

#include <optional>
#include <string>

#include "db/record/rawfile/RawFileRef.h"
#include "db/record/property/edcEigenschaft.h"

class TIBXSQLVAR;
class Variant;

// The same value: equal, both empty or null, the same number (a flag as 1
// or 0), or times within the tenth of a millisecond the column stores.
bool SameColumnValue(const Variant& a, const Variant& b);

// The digest of a column holding what e writes (TBlobColumnContent::Digest).
std::string BlobDigest(TEigenschaft& e);

// A blob column as the record would read it, kept in memory up to the
// property's limit and in a temporary file beyond it.
class TBlobColumnContent {
public:
    TBlobColumnContent(const TIBXSQLVAR& column, int nMaxMemoryStreamSize);

    // The column holds what e writes: the same raw-file reference or the
    // same content.
    bool Holds(TEigenschaft& e);
    // Equal for columns holding the same: the raw file's name, or a hash of
    // the content (BlobDigest).
    std::string Digest();
    // Whether the column names a raw file, and otherwise its content
    // (unpacked; at position 0).
    bool IsRawFile() const { return ref_.has_value(); }
    TStream& Content() { return *content_.stmAktuell; }

private:
    std::optional<RawFileRef> ref_;
    TEigenschaft content_;
};
