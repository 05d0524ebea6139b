#pragma once
// The block a save that writes a file over where it is puts at the file's
// end before anything else of the file changes, and synced: where in the
// file it keeps the file's last whole content (past the new content's
// room: the file grows for it), and what the file's start holds while it
// bears no save's mark: the content it had when the save began ("alt")
// until the mark is written, the new content ("neu") once its start is
// written. Each is named by its length and fingerprint (ContentHash.h).
// The block is one sector, written whole or not at all, and ends the file
// until the save cuts the file to the new content's length. To programs
// that read the file as text it is a comment line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A stretch of the file and the fingerprint of what it holds.
struct TFileStretch {
    uint64_t offset = 0;
    uint64_t length = 0;
    std::string hash;

    bool operator==(const TFileStretch&) const = default;
};

struct TSaveTrailer {
    std::string id;           // the save's, as its mark names it
    bool newAtStart = false;  // "neu": an unmarked start holds the new content
    TFileStretch atStart;     // the content at the file's start when the save began
    TFileStretch newContent;  // the new content, from the file's start
    TFileStretch kept;        // the file's last whole content, kept past the new one's room
};

// The word the block's line begins with (after "#") and ends with, before
// the save's id.
inline constexpr std::string_view kSaveTrailerWord = "~orvano-gesichert~";

// The block's size and the alignment of its start.
inline constexpr std::size_t kSaveTrailerSize = 512;

// The block's bytes: exactly kSaveTrailerSize; more, further fields
// (" name=value"), before the line's end, in at most SaveTrailerRoom bytes.
std::string SaveTrailerBytes(const TSaveTrailer& trailer, std::string_view more = {});
std::size_t SaveTrailerRoom(const TSaveTrailer& trailer);
// The further fields of the block raw ends with, which SaveTrailerOf read
// as trailer; "" where none.
std::string_view SaveTrailerMore(std::string_view raw, const TSaveTrailer& trailer);

// Where the block goes for a file whose kept content ends at end: the
// next sector's start.
uint64_t SaveTrailerOffset(uint64_t end);

// The block the file's bytes end with, where it is one and names
// stretches inside the file before it.
std::optional<TSaveTrailer> SaveTrailerOf(std::string_view raw);

// The value of the field key (" key=value") in a block's line, up to the
// next blank; "" where missing.
std::string_view SaveTrailerField(std::string_view line, std::string_view key);

// A stretch as a line names it, "[offset+]length:hash", and back; none
// where text is no such.
std::string FileStretchText(const TFileStretch& stretch, bool withOffset);
std::optional<TFileStretch> FileStretchOf(std::string_view text, bool withOffset);

// Whether the stretch of raw holds what its fingerprint names.
bool HoldsStretch(std::string_view raw, const TFileStretch& stretch);
