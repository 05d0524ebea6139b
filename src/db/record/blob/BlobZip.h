#pragma once
// One-member ZIP archives of blob files (libzip).

#include <string>

namespace blobzip {

// Writes archivePath as a new archive holding filePath under its bare file name,
// deflated at level (0..9). Throws Exception on failure; no archive is left then.
void ZipFile(const std::string& archivePath, const std::string& filePath, int level);

// Extracts the first member of archivePath into outPath (the member's own name
// is not used). False when the archive lists no member. Throws Exception on
// failure; no partial outPath is left then.
bool UnzipFirstMember(const std::string& archivePath, const std::string& outPath);

// True when the first bytes are a ZIP local header needing version 1.0 or 2.0.
bool LooksLikeArchive(const unsigned char* head, std::size_t n);

}  // namespace blobzip
