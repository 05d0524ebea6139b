#pragma once
// A settings file a write cut off that keeps nothing from before it, asked
// about at the workstation that wrote it, as a load asks of another file
// (KeptCopyOffer.h): its copy written back, or the file begun anew.

#include <string>

struct TCutOffSave;

// Asks about this workstation's copy of the settings file (save.keptCopy;
// none: nothing is asked) that is not written back without a question
// (CutOffCopyAnswered): written back where it can be and its user takes
// it; where it cannot, the file begun anew without settings, the copy set
// aside. loss: what beginning anew loses, a sentence. True where the file
// is to be read again.
bool SettingsCutOffAnswered(const TCutOffSave& save, const std::string& loss);
