#pragma once
// Text files of the free tables (free load steps, free blood-pressure times,
// free training profiles): one row per line, whole numbers separated by
// commas, lines ended by CR LF; and the file dialog that remembers its
// folder per kind of file.

#include <cstdint>
#include <string>
#include <vector>

class TMemoryTable;

// One kind of file as its dialog asks for it.
struct TDateiArt {
    const char* Schluessel;  // settings key (HKLM) of the folder used last
    bool Speichern;          // save dialog, else open dialog
    const char* Filter;
    const char* Endung;  // default extension
    int Titel;           // text number of the title
};

// Shows the kind's open or save dialog in the folder used last (at first
// "LP" beside the program, created when missing) and remembers the chosen
// file's folder, also after a cancel. The chosen file, or "" when cancelled.
std::string DateiWaehlen(const TDateiArt& art);

// The default folder of the files: "LP" beside the program, or in the
// settings folder where it cannot be created there; created.
std::string LPVerzeichnis();

// The lines of a file's text as numbers: each line split at commas
// (repeated commas count as one), the first vorgaben.size() tokens taken; a
// missing token or one that is no whole number takes its field's default.
std::vector<std::vector<int32_t>> ZahlenLesen(const std::string& text,
                                              const std::vector<int32_t>& vorgaben);
// Replaces the table's rows by the file's (no new-row rules run), read as
// a load reads a file others save (LoadSavedFile): a file a save cut off
// is not read, its kept copy offered back where this workstation has it;
// where none can bring it back, the user is asked whether to begin the
// file anew, empty. The table stays as it was then.
void TabelleImportieren(TMemoryTable& table, const std::string& datei,
                        const std::vector<int32_t>& vorgaben);
// Writes every row of the table as one line of its fields, replacing the
// file whole (ReplaceFile). A file that cannot be created raises; an error
// while writing is shown in an error box, the file stays as it was.
void TabelleExportieren(TMemoryTable& table, const std::string& datei);
