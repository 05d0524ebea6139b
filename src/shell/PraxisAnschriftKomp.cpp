/*
 * Keeps five address values in memory and mirrors them in an INI section. The constructor loads
 * them; Execute copies them into the dialog and, after OK, back through the setters, each of which
 * goes through Store and writes the file. Exceptions in reading, writing and the dialog are
 * swallowed, so callers learn of no failure.
 */
#include "shell/PraxisAnschriftKomp.h"

#include "platform/sys/IniFile.h"
#include "shell/PraxisAnschriftDlg.h"

namespace {

const char* const kIniFile = "WIN.INI";
const char* const kSection = "kestrel";

}  // namespace

TPraxisAnschrift::TPraxisAnschrift(TComponent* owner)
    : TComponent(owner), TVersionMembers({"PraxisAnschrift", VersionNumber(1, 5, 2), "22.08.2002"})
{
    // Called from a constructor, so this class's own ReadAnschrift runs even if a derived class
    // overrides it.
    ReadAnschrift();
}

void TPraxisAnschrift::ReadAnschrift()
{
    // A missing key gives an empty string. If an exception breaks off the reading, the values
    // after that point keep what they had.
    try {
        const TIniFile ini(kIniFile);
        name_ = ini.ReadString(kSection, "Name", "");
        strasse_ = ini.ReadString(kSection, "Str", "");
        plz_ = ini.ReadString(kSection, "PLZ", "");
        ort_ = ini.ReadString(kSection, "Ort", "");
        tel_ = ini.ReadString(kSection, "Tel", "");
    } catch (...) {
    }
}

void TPraxisAnschrift::WriteAnschrift()
{
    try {
        TIniFile ini(kIniFile);
        ini.WriteString(kSection, "Name", name_);
        ini.WriteString(kSection, "Str", strasse_);
        ini.WriteString(kSection, "PLZ", plz_);
        ini.WriteString(kSection, "Ort", ort_);
        ini.WriteString(kSection, "Tel", tel_);
    } catch (...) {
    }
}

void TPraxisAnschrift::Store(std::string& field, const std::string& value)
{
    // Memory changes first, because WriteAnschrift writes the members, not the argument.
    field = value;
    WriteAnschrift();
}

void TPraxisAnschrift::SetasName(const std::string& value)
{
    Store(name_, value);
}
void TPraxisAnschrift::SetasStrasse(const std::string& value)
{
    Store(strasse_, value);
}
void TPraxisAnschrift::SetasPLZ(const std::string& value)
{
    Store(plz_, value);
}
void TPraxisAnschrift::SetasOrt(const std::string& value)
{
    Store(ort_, value);
}
void TPraxisAnschrift::SetasTel(const std::string& value)
{
    Store(tel_, value);
}

void TPraxisAnschrift::DialogFelderFuellen(TfmPraxisAnschrift* dialog)
{
    if (dialog == nullptr)
        return;
    try {
        dialog->edName->SetText(name_);
        dialog->edStrasse->SetText(strasse_);
        dialog->edPLZ->SetText(plz_);
        dialog->edOrt->SetText(ort_);
        dialog->edTel->SetText(tel_);
    } catch (...) {
    }
}

void TPraxisAnschrift::DialogFelderLesen(TfmPraxisAnschrift* dialog)
{
    if (dialog == nullptr)
        return;
    // Each setter writes all five keys, so one full pass makes 25 writes, and the file holds old
    // and new values mixed until the last setter.
    try {
        SetasName(dialog->edName->Text());
        SetasStrasse(dialog->edStrasse->Text());
        SetasPLZ(dialog->edPLZ->Text());
        SetasOrt(dialog->edOrt->Text());
        SetasTel(dialog->edTel->Text());
    } catch (...) {
    }
}

void TPraxisAnschrift::Execute()
{
    try {
        TfmPraxisAnschrift dialog;
        if (!bBitmapButtons)
            dialog.RemoveButtonPictures();
        DialogFelderFuellen(&dialog);
        if (dialog.ShowModal() == mrOk)
            DialogFelderLesen(&dialog);
    } catch (...) {
    }
}
