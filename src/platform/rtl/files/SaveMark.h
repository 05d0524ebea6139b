#pragma once
// The mark a save that writes a file over where it is puts at the file's
// start before the first byte of the new content, and takes off with the
// last: a file that bears it was cut off while it was written, and every
// reader, on any workstation, can tell. It is one comment line ("#" ...),
// at most one disk sector long, naming the save, the workstation, the user,
// the time and where the content before the save is kept: in the file
// itself (SaveTrailer.h), and as a copy on the workstation that saved.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/files/SaveTrailer.h"

struct TSaveMark {
    std::string id;                    // the save's own, drawn at random; "" where cut off
    std::time_t time = 0;              // when the save began; 0 where unknown
    std::string workstation;           // the host that saved
    std::string user;                  // who saved
    std::string copy;                  // where that host keeps the content before the save
    std::optional<TFileStretch> kept;  // where the file keeps it; none where it does not
};

// The longest mark: one sector, which a disk writes whole or not at all.
inline constexpr std::size_t kSaveMarkMax = 512;

// A new save's mark by this user on this host, now, with a fresh id; the
// copy is named later.
TSaveMark NewSaveMark();

// The mark's bytes: one line of at most kSaveMarkMax bytes, that names the
// save's id at its start and again at its end.
std::string SaveMarkBytes(const TSaveMark& mark);

// The mark's fields but its id, as the mark's line names them, in at most
// room bytes: the copy's path, last, keeps its end where it is too long.
// And back: the fields text names, the copy's path up to text's end.
std::string SaveMarkFields(const TSaveMark& mark, std::size_t room);
TSaveMark SaveMarkFieldsOf(std::string_view text);

// How long a start of the mark tells the save: the mark's beginning and
// its id. A shorter content is written over the whole mark first, and
// the mark's end, which names the id again, stays after it until the cut.
std::size_t SaveMarkHeadSize();

// The mark the content bears, as far as it can be read: at its start, or,
// for a content shorter than the mark's head, the mark's end after it.
// None where the content bears none.
std::optional<TSaveMark> SaveMarkOf(std::string_view content);

// Whether the content starts as a mark does, whatever follows.
bool StartsWithSaveMark(std::string_view content);

// Whether the mark names this user on this host.
bool SavedByThisUserHere(const TSaveMark& mark);

// Whether text is a save's id as a mark names it.
bool IsSaveId(std::string_view text);

// Whether the content bears the mark of the save id, whole or cut short.
bool BearsSaveMarkOf(std::string_view content, std::string_view id);
