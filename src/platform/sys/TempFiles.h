#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

// This user's temporary folder, with trailing slash: "orvano-<uid>" below
// $TMPDIR (else /tmp), mode 0700, made when missing. EFCreateError when it
// belongs to someone else or is a link.
std::string UserTempDirectory();
// This process's temporary folder, with trailing slash: a folder named after
// the process's mark (ProcessMark.h) in the user's folder, made like it.
// The first call for a user folder in a process removes the leftovers of
// earlier processes there (RemoveTempLeftovers), the folders of processes
// that ended normally among them.
std::string TempDirectory();
// Removes the folders of processes that no longer run (this host and boot)
// and those of this host's earlier boots. Folders of running processes and
// of other hosts stay, and so does whatever is not a process folder.
void RemoveTempLeftovers(const std::string& userFolder);
// "yyyymmddhhnnsszzz" of dt.
std::string TimeStampDigits(TDateTime dt);
// Temporary folder + prefix + the first 14 digits of timeStamp (now when
// empty) + the first 8 hex digits of a new GUID (lower case) + ext.
// The file is not created.
std::string MakeTempFileName(std::string_view prefix, std::string_view ext = ".TMP",
                             std::string_view timeStamp = {});

// A folder of its own under the temporary folder (mode 0700), removed with
// its content when the object goes. EFCreateError when it cannot be made.
class TPrivateTempFolder {
public:
    explicit TPrivateTempFolder(std::string_view prefix);
    ~TPrivateTempFolder();
    TPrivateTempFolder(const TPrivateTempFolder&) = delete;
    TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

    // With trailing slash.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
