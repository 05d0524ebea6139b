// What the findings dialogs and the examination list ask of the facade:
// text modules, the findings print, loading, commenting, printing and
// exporting an examination.

#include "facade/zuzov.h"

#include "dialogs/edfmTextBausteine.h"
#include "platform/ui/StdCtrls.h"
#include "platform/rtl/Strings.h"

std::string TZuzOV::GetTextBausteine(const std::string& text, const std::string& language)
{
    TfmTextBausteine picker(TextSprache(language), dmPat_);
    picker.memResult->SetText(LfLines(text));
    if (picker.ShowModal() != mrOk)
        return text;
    return CrLfLines(picker.memResult->Text());
}

void TZuzOV::BefundDrucken(const std::string&, TUntersuchung*)
{
    // The host's findings print comes with the facade's report operations.
}

TUntersuchung* TZuzOV::UntersuchungDirektLaden(const std::string&, const std::string&, bool)
{
    return nullptr;
}

bool TZuzOV::UntersuchungKommentieren(TUntersuchung*, TIBTransaction*, bool)
{
    return false;
}

void TZuzOV::UntersuchungDrucken(const std::string&, const std::string&) {}

void TZuzOV::UntersuchungXDTExportieren(const std::string&, const std::string&) {}
