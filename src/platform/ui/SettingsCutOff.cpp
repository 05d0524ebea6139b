#include "platform/ui/SettingsCutOff.h"

#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/sys/RegFile.h"
#include "platform/sys/SettingsFile.h"
#include "platform/ui/KeptCopyOffer.h"

bool SettingsCutOffAnswered(const TCutOffSave& save, const std::string& loss)
{
    if (save.keptCopy.empty())
        return false;
    // The root the file holds: its name's stem.
    const std::string root = std::filesystem::path(save.file).stem().string();
    TFreshStart fresh;
    fresh.content = TRegFile().Serialize(root);
    fresh.loss = loss;
    fresh.readsWhole = [&](const std::string& text) {
        try {
            TRegFile::Parse(text, root, save.file);
            return true;
        } catch (const Exception&) {
            return false;
        }
    };
    fresh.replace = [](const std::string& file, const std::string& text,
                       const TReplaceOptions& how) {
        BeginSettingsFileAnew(file, text, how.setAside);
    };
    return CutOffCopyAnswered(save, &fresh);
}
