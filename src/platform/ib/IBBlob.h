#pragma once

#include <ibase.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TIBDatabase;
class TStream;

// Blob transfer in segments on a connected database; every handle is closed
// on every path.
void ReadBlob(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id, TStream& dest);
std::string ReadBlobBytes(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id);
int64_t BlobLength(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id);
ISC_QUAD WriteBlob(TIBDatabase& db, isc_tr_handle* tr, std::string_view bytes);

// For tests: when set, called with the connection and the blob's id before
// a blob is opened for reading (what another workstation does between a
// row's fetch and the read of its blobs).
std::function<void(TIBDatabase&, const ISC_QUAD&)>& BlobReadSeam();
