#pragma once
// How a load reads a data file that other workstations save too, and
// what its user is told of saves that were cut off.

#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"

// What writing a copy back over a file's content brings back and loses,
// in sentences; whether it brings back anything the file lacks; whether
// the file's reader takes the copy's content whole (else it cannot be
// written back, and no word of what it brings back is shown).
struct TRestoring {
    std::string text;
    bool bringsBack = true;
    bool readsWhole = true;
};

// A file begun anew where a save cut it off and nothing holds its content
// from before: what it holds then, and what is lost by it; and, once a
// copy's content from before may be written back, what writing it
// (before) back over the file's content (now) brings back and loses (none
// given: said in general terms). A copy that brings back nothing the file
// lacks goes without a box, unless it is damaged.
struct TFreshStart {
    std::string content;
    std::string loss;  // a sentence the question ends with
    std::function<TRestoring(const std::string& now, const std::string& before)> restoring;
    // Whether the file's reader takes a content whole. A copy, offered or
    // asked for, is written back only where it and the file layer do (a
    // damaged one is said to be so): else the file and the copy stay as
    // they are, and a box tells where the copy lies.
    std::function<bool(const std::string& content)> readsWhole;
    // What a copy's content holds, in a sentence, for a question about a
    // copy not checked whole; none given: its length in bytes.
    std::function<std::string(const std::string& content)> holds{};
    // How the file is begun anew, needing what ReplaceFile needs (a new
    // beginning is offered only where MayReplaceFile); none given:
    // ReplaceFile.
    std::function<void(const std::string& file, const std::string& content,
                       const TReplaceOptions& how)>
        replace{};
    // How a copy offered is dealt with as answered; none given:
    // TakeBackKeptCopy.
    std::function<bool(const std::string& file, const TPendingCopy& pending,
                       const std::string& seen, TTakeBack how, const TContentCheck& check)>
        takeBack{};
};

// Asks about this workstation's copy from before the save that cut the
// file off, where the file keeps nothing from before it (save.keptCopy):
// where the copy can be written back (the file layer and fresh's reader
// take it whole), whether to write it back: Return writes a copy checked
// whole (CopyCheckOf) back; of any other the question says it is damaged
// or may be cut short and what it holds, and Return leaves file and copy
// as they are. Where it cannot be written back, the box says so, and,
// where fresh is given and this user may write the file (MayReplaceFile),
// asks whether to begin the file anew with fresh's content, the copy set
// aside under the name it tells (KeptCopyAsideName) and not named by the
// file; Return leaves file and copy as they are.
// Failures are told in an error box. True where the file is to be read
// again: the copy was written back, or the file begun anew.
bool CutOffCopyAnswered(const TCutOffSave& save, const TFreshStart* fresh);

// The file's content (ReadSavedFile). Where a save was cut off while it
// wrote the file over where it is, the file's content from before that
// save is put back, and the user is told whose change is lost. Where the
// file keeps none: where this workstation keeps a copy from before that
// save, the user is asked about it (CutOffCopyAnswered), and the file read
// as it is then; elsewhere, where fresh is given and this user may write
// the file (MayReplaceFile), the user is asked whether to begin it anew,
// naming what is lost (Return and Escape keep the file as it is), and
// answered Yes, the file takes fresh's content, which is read, and names
// the save it replaced and each the file still named so (ReplacedSave.h);
// else a box tells whose save was cut off, when, and what is left where.
// Where the file is read, each copy this workstation keeps of it from
// before a save that did not end and that holds data the file
// lacks (judged by the read, under its lock: each copy read once), named
// by the file or not, is offered, the newest save first, telling the
// save's time to the second and what writing it back brings back and
// loses (fresh's restoring), or that it may be cut short: "Ja" writes it
// back (the others are offered at the next load); Return and Escape keep
// the file and the copy and ask again at the next load; "Nein" keeps the
// file and removes the copy, and so, without a box, does a copy that
// brings back nothing the file lacks. A copy that cannot be written back
// (the file layer or fresh's reader takes it not whole) is offered to be
// set aside ("Ja": moved under the name the box tells) or removed
// ("Nein"), nothing said of what it holds. An answer
// given while the file was saved elsewhere is not carried out: the user is
// told and asked again as the file is then; after the offers the file is
// read again where it changed meanwhile. None where nothing is to be loaded (declined,
// told, or the file could not be written, told in an error box). Raises
// where the file cannot be read.
std::optional<std::string> LoadSavedFile(const std::string& file,
                                         const TFreshStart* fresh = nullptr);

// Tells the user, a box each, of the saves cut off that reads of this
// program put back since the last call (RestoredSaves.h).
void ShowRestoredSaves();

// Tells the user, a box each, of the saves that kept no copy of a file's
// content before them on this workstation since the last call
// (UncopiedSaves.h).
void ShowUncopiedSaves();
