#pragma once
// A settings file a write cut off that keeps nothing from before it, asked
// about as a load asks of another file (KeptCopyOffer.h): its copy written
// back, or the file begun anew with no settings; and a copy of this
// workstation's from before such a write, offered back once the file was
// begun anew elsewhere.

#include <string>

struct TCutOffSave;

// Whether SettingsCutOffAnswered asks this user about the settings file
// save tells of: this workstation keeps its copy from before that write,
// or the user may write the file, and so begin it anew (MayReplaceFile).
bool SettingsCutOffAsked(const TCutOffSave& save);

// Asks about the settings file save tells of, as LoadSavedFile asks: where
// this workstation keeps its copy from before that write, whether to write
// it back (CutOffCopyAnswered), or, where it cannot be, whether to begin
// the file anew, the copy set aside; elsewhere, whether to begin the file
// anew. Each question keeps file and copy as they are at Return and
// Escape; a new beginning is offered only to a user who may write the
// file. Where nothing is asked (SettingsCutOffAsked), nothing is shown:
// the caller tells. loss: what beginning anew loses, a sentence. True
// where the file is to be read again.
bool SettingsCutOffAnswered(const TCutOffSave& save, const std::string& loss);

// Offers back each copy this workstation keeps of the settings file from
// before a write cut off that the file still names, begun anew elsewhere
// since (as LoadSavedFile offers them: Return and Escape keep file and
// copy), each taken back under the file's lock as a write of the store.
// True where the file changed: it is to be read again.
bool SettingsCopiesOffered(const std::string& file, const std::string& loss);
