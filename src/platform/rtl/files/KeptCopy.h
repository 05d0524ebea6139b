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
// bears that mark, and tells of itself what a reader needs to judge it
// once the file does not (KeptCopyRecord): the save's mark and the
// content that save writes, in a block after the content (SaveTrailer.h's
// form, " sicherung=" and the mark's fields), which readers of earlier
// versions take for what a save left after it. A copy the save did not
// let go holds data the file lacks until the file holds its content, or
// the content its save writes: it is offered back at its user's next load
// (PendingCopies.h), and goes only then, or by its user's answer.

#include <optional>
#include <string>
#include <string_view>
#include <time.h>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"

class TKeptCopy {
public:
    // Keeps old (its fingerprint oldHash: ContentHash.h), the last whole
    // content of file before a save writes saved (the content a reader
    // takes of what it writes), as a copy written and synced before this
    // returns, for a new save whose mark names it. Where no folder takes
    // it (a full disk, a quota), there is none: the mark names no copy,
    // and Why() tells why.
    TKeptCopy(const std::string& file, std::string_view old, const std::string& oldHash,
              const TFileStretch& saved);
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

// A copy as it tells of itself.
struct TKeptCopyRecord {
    std::string path;
    // The save it was kept for: its id; who saved where and when, as far
    // as the copy tells (one of an earlier version: the copy's time alone).
    TSaveMark mark;
    // The content that save writes, as a reader takes it; none where the
    // copy does not tell.
    std::optional<TFileStretch> saved;
    std::string content;  // what the copy keeps, without what it tells
    timespec written{};   // when the copy was written
    // It ends with its block (KeptCopyToldIn); without, it is an earlier
    // version's copy, all its bytes its content.
    bool told = false;
    // Its content is not what it says it kept, or it tells not how long
    // that is (content: all its bytes then): KeptCopyToldIn.
    bool damaged = false;
};

// How far a copy is checked as the whole content it kept.
enum class TCopyCheck {
    kWhole,      // its block, or the file's mark, names its content, which it holds
    kDamaged,    // it holds not what its block or the file's mark names: changed, cut short
    kUnchecked,  // an earlier version's copy, whose content nothing names
};

// The copy so judged; named: the content the file's mark names as kept
// (its length and fingerprint), where it names one.
TCopyCheck CopyCheckOf(const TKeptCopyRecord& copy, const std::optional<TFileStretch>& named = {});

// Where a copy its user sets aside goes: beside it, under a name no copy
// has, so that no load offers it again.
std::string KeptCopyAsideName(const std::string& path);
// Moves the copy there. Raises, naming both and why, where it cannot (a
// file of that name is there already), the copy left where it is.
void SetKeptCopyAside(const std::string& path);
// Moves a copy set aside back where it was, where a file begun anew in
// its stead was not written. Raises, naming both and why, where it cannot.
void TakeKeptCopyBack(const std::string& path);

// What a copy that cannot be removed raises (an immutable copy or folder):
// the message names it, says why and that it stays.
ORVANO_DECLARE_EXCEPTION(EKeptCopyKept, EWriteError);
// Removes the copy at path; gone already is removed too. Raises
// EKeptCopyKept where it cannot.
void RemoveKeptCopy(const std::string& path);

// Whether this workstation keeps a copy of file; what killed writes of
// copies left is removed.
bool KeepsCopiesOf(const std::string& file);

// The copy at path as it tells of itself, its save's id from its name;
// none where it cannot be read (errno tells why). Where named is given
// (the length and fingerprint the mark of the cut-off file names for the
// content the save kept) and the copy's start holds it, that start is its
// content, whole, whatever became of its padding or block
// (NamedContentIn).
std::optional<TKeptCopyRecord> KeptCopyAt(const std::string& path,
                                          const std::optional<TFileStretch>& named = {});

// The copy this workstation keeps of file for the save id; "" where none.
std::string KeptCopyOf(const std::string& file, std::string_view id);

// The copies of file that hold data the file lacks, whose content (as a
// save puts it back: StoredContentOf) is stored; the others go: a copy
// holds none where it is stored, or holds the same content a reader takes,
// or holds none a reader takes (a file cut off), or where the file holds
// the content its save writes (that save's user gave the copy's content
// up for it). Only under the file's lock, which a save holds while its
// copy is needed.
std::vector<TKeptCopyRecord> UnspentKeptCopies(const std::string& file, std::string_view stored);

// This workstation's copies of file go, but those kept for the saves keep
// names: for a file whose loads offer no copy back, read whole. No save
// writes over such a file while it is cut off: once it bears a save's
// mark no more, it holds the content that save's copy keeps (put back),
// or the one that save wrote, or one saved over either since. Only under
// the file's lock, which a save holds while its copy is needed.
void RemoveKeptCopiesOf(const std::string& file, const std::vector<std::string>& keep);
