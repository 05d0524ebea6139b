#pragma once
// A file that bears a save's mark (SaveMark.h): the save that wrote it over
// where it is was cut off, and the file's start holds neither its content
// before nor the new one. Where the file keeps its last whole content
// (FileState.h), a reader on any workstation puts that back, under the
// file's exclusive lock, and the user is told whose change is lost
// (RestoredSaves.h). Where it keeps none (cut off by an earlier version of
// the program, or what it keeps is damaged), no reader takes the file for
// whole: the workstation that saved may still keep a copy (KeptCopy.h),
// which can be written back while the file bears that save's mark. Where
// what it keeps is a file cut off itself (a save over one that kept
// nothing, cut off in turn), a reader puts that file back and judges it
// so: no one is told of a restore.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"

struct TCutOffSave {
    std::string file;
    TSaveMark mark;            // what the file tells of the save
    std::string keptCopy;      // this workstation's copy of the file before it; "" where none
    bool keptDamaged = false;  // the file keeps a content before, which fails its check
    // The copy as checked by what it tells and what the mark names
    // (CopyCheckOf): only a whole one comes back without a question.
    TCopyCheck copyCheck = TCopyCheck::kWhole;
};

// Whether the file's own reader takes content whole: every byte, nothing
// left over. What a copy writes back must pass it, where one is given, and
// the file layer's judgement in any case (CopyLayerTakes).
using TContentCheck = std::function<bool(const std::string& content)>;

// Whether the file layer takes a copy's content for one to write back:
// a whole content, no file cut off, no remains of a copy's own block.
bool CopyLayerTakes(std::string_view content);

// What a reader of a file whose loads offer no copy back does with the
// content it takes: it takes it whole, or raises.
using TContentTaken = std::function<void(std::string_view content)>;

// What a reader of a file raises that holds no content it can take: the
// message tells who saved it where and when, what is left, and where.
class ESaveCutOff : public EReadError {
public:
    explicit ESaveCutOff(TCutOffSave save);
    const TCutOffSave& Save() const { return save_; }

private:
    TCutOffSave save_;
};

// " durch den Benutzer ... am Arbeitsplatz ... am ...", as far as the mark
// tells.
std::string SaveWhoText(const TSaveMark& mark);
// A time as the boxes tell it: "16.12.2026 um 14:05"; to the second, as
// an offer of a copy tells its save: "16.12.2026 um 14:05:09".
std::string SaveTimeText(std::time_t time);
std::string SaveSecondText(std::time_t time);

// The cut-off save of a file whose state is state, with this
// workstation's copy where it keeps one.
TCutOffSave CutOffSaveOf(const std::string& file, const TFileState& state);

// Puts back the last whole content of the cut-off file, whose bytes raw a
// reader read, under the file's exclusive lock (waited for): held by the
// caller through heldFd (-1 where not; a lock it held shared it has let go
// first), and noted (RestoredSaves.h); where this user may not write the
// file, its content is read all the same and noted so. The file as it is
// under that lock is what counts: where another has put it back or saved
// it since, its content now. Raises ESaveCutOff where the file keeps no
// whole content, and as reading and writing files do where they fail.
std::string PutBackForReader(const std::string& file, std::string_view raw, int heldFd = -1,
                             bool heldWritable = true);

// The further fields of the block of a file whose last whole content is
// being put back in place of the save of mark (" zurueck=" and what the
// mark tells), in at most room bytes; and back: the save a file whose
// bytes are raw, judged state, names so, where the putting back wrote the
// start but was stopped before its last cut. A reader that finds it tells
// its user once, the block then cut off.
std::string PutBackFields(const TSaveMark& mark, std::size_t room);
std::optional<TSaveMark> UnfinishedPutBack(std::string_view raw, const TFileState& state);

// What a save that would write over a file cut off, without the content
// the file had before the cut, is told.
std::string NotOverCutOffText(const std::string& shown, const TSaveMark& mark);

// Writes this workstation's copy back over the cut-off file, where the file
// still bears the mark of that save (checked under its exclusive lock, taken
// here or held by the caller through heldFd); the copy goes once the file
// reads back as its content. What it writes back: the content the copy
// keeps, or the start of it that the file's mark names (KeptCopyAt). False
// where the file was saved since or has gone. Raises, the file and the
// copy left as they are, naming the copy, where the copy holds no content
// that the file layer and check take whole (a damaged copy); as
// WriteInPlace does, the copy kept then; and EKeptCopyKept where the file
// holds the copy's content but the copy cannot be removed.
bool RestoreKeptCopy(const TCutOffSave& save, int heldFd = -1, const TContentCheck& check = {});

// The copies this workstation keeps of a file from before saves that did
// not end (KeptCopy.h) and that hold data the file lacks: each is offered
// back at its user's next load, whether or not the file still names its
// save (ReplacedSave.h): the copy itself is the record, a name tells only
// when the file was saved over it.
struct TPendingCopy {
    TKeptCopyRecord copy;
    std::optional<TReplacedSave> named;  // where the file names its save so
};

struct TPendingCopies {
    std::string content;               // the file's, as a reader takes it
    std::string seen;                  // the fingerprint of the file's bytes judged
    std::vector<TPendingCopy> copies;  // the newest save first
};

// Makes raw, the bytes a reader read of file under the file's lock, which
// it still holds, the content the reader takes where the file is whole (or
// a save left its block after it); this workstation's copies that hold
// nothing it lacks go (UnspentKeptCopies), the others, where pending is
// given, into it, judged as PendingCopiesOf judges them: each copy is read
// once. Of a file whose loads offer no copy back (taken given), taken
// takes the content first, and only where it takes it whole does every
// copy of a save the file does not name go (RemoveKeptCopiesOf). False,
// raw left as it is, where a save was cut off and the file keeps its last
// whole content: PutBackForReader puts that back. Raises ESaveCutOff where
// the file keeps none, the copies of it as it is gone.
bool TakeReaderContent(const std::string& file, std::string& raw, const TContentTaken& taken = {},
                       std::optional<TPendingCopies>* pending = nullptr);

// Those copies of file, judged under the file's shared lock
// (UnspentKeptCopies: the others go); none where the file is cut off or
// cannot be read.
TPendingCopies PendingCopiesOf(const std::string& file);

// The file as PendingCopiesOf judges it, its copies not read: pending's
// content and seen become the file's now. False, pending left as it is,
// where the file is cut off or cannot be read.
bool PendingFileOf(const std::string& file, TPendingCopies& pending);

// What becomes of a copy offered back.
enum class TTakeBack {
    kRestore,   // its content written back over the file's
    kGiveUp,    // removed, the file kept as it is
    kSetAside,  // moved aside (KeptCopyAsideName), the file kept as it is
};

// Deals, under the file's exclusive lock (taken here, or held by the
// caller through heldFd), with the copy while the file's bytes are still
// those seen (their fingerprint): kRestore writes the content a reader
// takes of the copy back over the file's content; else the file keeps its
// content. Either way the file names the copy's save no more, and still
// names the others it names; a file left as it is that named it not is
// not written. The copy goes (removed, or set aside) only once the file
// reads back as that content. False where the file changed since (or the
// copy holds nothing a reader takes), the copy kept then. Raises as
// RestoreKeptCopy does, the copy kept then; and where the copy cannot be
// moved or removed (EKeptCopyKept for a removal), the file then as written.
bool TakeBackKeptCopy(const std::string& file, const TPendingCopy& pending, const std::string& seen,
                      TTakeBack how, const TContentCheck& check = {}, int heldFd = -1);
