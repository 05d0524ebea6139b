#pragma once

#include <ibase.h>

#include <cstdint>
#include <string>
#include <string_view>

class TStream;

// Blob transfer in segments; every handle is closed on every path.
void ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, TStream& dest);
std::string ReadBlobBytes(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id);
int64_t BlobLength(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id);
ISC_QUAD WriteBlob(isc_db_handle* db, isc_tr_handle* tr, std::string_view bytes);
