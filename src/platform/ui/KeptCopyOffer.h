#pragma once
// How a load reads a data file that other workstations save too, and
// what its user is told of saves that were cut off.

#include <functional>
#include <optional>
#include <string>

// What writing a copy back over a file's content brings back and loses,
// in sentences; whether it brings back anything the file lacks.
struct TRestoring {
    std::string text;
    bool bringsBack = true;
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
};

// The file's content (ReadSavedFile). Where a save was cut off while it
// wrote the file over where it is, the file's content from before that
// save is put back, and the user is told whose change is lost. Where the
// file keeps none: where this workstation keeps a copy from before that
// save, the user is asked whether to bring it back, and taken, it is
// written back and read; where fresh is given, the user is asked whether
// to begin the file anew, naming what is lost (Return and Escape keep the
// file as it is), and answered Yes, the file takes fresh's content, which
// is read, and names the save it replaced and each the file still named so
// (ReplacedSave.h); else a box tells whose save was cut off, when, and what
// is left where. Where the file is read, each copy this workstation keeps
// of it from before a save that did not end and that holds data the file
// lacks (PendingCopiesOf: each copy read once), named by the file or not,
// is offered, the newest save first, telling the save's time to the
// second and what writing it back brings back and loses (fresh's
// restoring): "Ja" writes it back (the others are offered at the next
// load); Return and Escape keep the file and the copy and ask again at the
// next load; "Nein" keeps the file and removes the copy, and so, without
// a box, does a copy that brings back nothing the file lacks. An answer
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
