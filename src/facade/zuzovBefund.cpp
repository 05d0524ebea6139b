// The text modules the findings dialogs ask the facade for.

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
