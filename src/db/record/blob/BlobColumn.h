#pragma once
// The order in which a record reads a blob column into a property and picks
// what to bind when it writes one.

#include <cstdint>
#include <functional>

class TEigenschaft;
class TStream;

// Puts a column of size bytes into e as it is stored: into a temporary file
// when larger than nMaxMemoryStreamSize or forced, else into memory. fill
// writes the column's bytes into the stream it is given. The stream is left
// at position 0.
void LoadBlobBytes(TEigenschaft& e, int64_t size, const std::function<void(TStream&)>& fill);
// Reads a column of size bytes into e: into a temporary file when larger
// than nMaxMemoryStreamSize or forced, else into memory; then resolves a
// raw-file reference or unpacks an archive (any other content ends the
// property's raw-file mode). fill writes the column's bytes
// into the stream it is given (called for an empty column as well).
void LoadBlobColumn(TEigenschaft& e, int64_t size, const std::function<void(TStream&)>& fill);
// The same from a stream holding the column at its position.
void LoadBlobColumn(TEigenschaft& e, TStream& column, int64_t size);

// The stream to bind for writing e, at position 0: the raw-file reference,
// the archive (compressed blobs) or the content. After binding, call
// e.DeleteZipFile().
TStream* BlobColumnSource(TEigenschaft& e);
