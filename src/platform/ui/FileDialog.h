#pragma once
// Open and save file dialogs through a replaceable chooser, so tests answer
// them without a user.
//
//   TFileDialogRequest r{"Lastprofil laden", "Profile (*.FRF)|*.FRF", "FRF"};
//   r.InitialDir = dir;
//   const std::string file = ExecuteFileDialog(r);  // "" when cancelled

#include <functional>
#include <string>

#include "platform/ui/Replaceable.h"

// What the file dialog is asked.
struct TFileDialogRequest {
    std::string Title;
    std::string Filter;      // "Text (*.ext)|*.ext|All (*.*)|*.*"
    std::string DefaultExt;  // without the dot
    std::string FileName;    // shown first
    std::string InitialDir;  // empty: the dialog's default
    bool Save = false;       // a save dialog (any name) instead of an open one
};
// Answers with the chosen file, or "" when the dialog was cancelled.
using TFileChooser = std::function<std::string(const TFileDialogRequest&)>;
// Installs a chooser (empty: the default file dialog); returns the previous.
TFileChooser SetFileChooser(TFileChooser chooser);

// Installs a chooser for its lifetime.
using TFileChooserScope = TReplaceScope<TFileChooser, SetFileChooser>;

// Asks the installed chooser, or shows the file dialog.
std::string ExecuteFileDialog(const TFileDialogRequest& request);
