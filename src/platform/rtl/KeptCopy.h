#pragma once
// The content a file had before it is written over where it is, kept as a
// synced copy in this user's own data folder ($XDG_DATA_HOME/orvano, else
// ~/.local/share/orvano, folder "Sicherungskopien") until the write is
// done. A write that was killed halfway leaves the file damaged and this
// copy, which the next load of the file on this workstation is offered.
// The copy's name tells the file it belongs to and the content the write
// was to give it, so that a file that is whole, as before or after the
// write, is never taken for damaged.

#include <optional>
#include <string>
#include <string_view>
#include <time.h>

#include "platform/rtl/AtomicFile.h"

class TKeptCopy {
public:
    // Keeps old, the content of file before it becomes neu, as a copy
    // written and synced before this returns. Where a copy of an earlier
    // write that was killed holds the file's last whole content, the copy
    // keeps that. EFCreateError naming shown and the folder where the copy
    // cannot be made.
    TKeptCopy(const std::string& file, const std::string& shown, std::string_view old,
              std::string_view neu);
    TKeptCopy(const TKeptCopy&) = delete;
    TKeptCopy& operator=(const TKeptCopy&) = delete;

    const std::string& Path() const { return path_; }
    // The write is done, or the old content is back: the copy goes.
    void Remove();

private:
    std::string path_;
};

// A file that a write killed halfway left damaged, and the copy of its
// content before that write.
struct TDamagedFile {
    std::string file;
    std::string copy;
    time_t interrupted = 0;  // when the write began, as the copy was made
    time_t changed = 0;      // the file's last change
};

// The file's kept copy where the file holds neither its content before the
// write nor the one after it; none where no copy is kept, or where the
// file is whole, and the copy is removed as no longer needed.
std::optional<TDamagedFile> DamagedByAKilledWrite(const std::string& file);

// Writes the copy back over the damaged file (ReplaceFile with options)
// and removes it; raises as ReplaceFile does, the copy kept then.
void RestoreKeptCopy(const TDamagedFile& damaged, const TReplaceOptions& options = {});
