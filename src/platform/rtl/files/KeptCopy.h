#pragma once
// The content a file had before a save writes it over where it is, kept
// by this user on this workstation as a synced copy until the save is done:
// in the user's data folder ($XDG_DATA_HOME/orvano, else
// ~/.local/share/orvano, folder "Sicherungskopien"), or, where that takes
// no file (an account without a home of its own), in the user's own folder
// of the temporary folder ($TMPDIR, else /var/tmp: "orvano-UID/
// Sicherungskopien"); where neither does, there is none, and the file
// alone keeps that content (WriteInPlace.h). A copy is named after the file and the save's mark
// (SaveMark.h): it holds the file's last whole content while the file
// bears that mark. Once the file does not, it is never written back; it
// goes only where the file's content is the copy's again, since nothing
// else tells whether a later content of the file was made from it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/files/SaveMark.h"

class TKeptCopy {
public:
    // Keeps old, the last whole content of file before a save writes it,
    // as a copy written and synced before this returns, for a new save
    // whose mark names it. Where no folder takes it (a full disk, a
    // quota), there is none: the mark names no copy, and Why() tells why.
    TKeptCopy(const std::string& file, std::string_view old);
    TKeptCopy(const TKeptCopy&) = delete;
    TKeptCopy& operator=(const TKeptCopy&) = delete;

    // The copy; "" where none could be made.
    const std::string& Path() const { return mark_.copy; }
    // What each folder answered where no copy could be made: sentences,
    // each after a blank.
    const std::string& Why() const { return why_; }
    // The mark of the save the copy is kept for.
    const TSaveMark& Mark() const { return mark_; }
    // The save is done, or the old content is back: the copy goes.
    void Remove();

private:
    TSaveMark mark_;
    std::string why_;
};

// The copy this workstation keeps of file for the save id; "" where none.
std::string KeptCopyOf(const std::string& file, std::string_view id);

// Removes the copies of file that hold content, the file's whole content:
// the file has it again. Only under the file's lock, which a save holds
// while its copy is needed.
void RemoveRedundantKeptCopies(const std::string& file, std::string_view content);
