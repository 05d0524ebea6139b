#include "platform/ui/SettingsCutOff.h"

#include <exception>
#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/sys/RegFile.h"
#include "platform/sys/SettingsFile.h"
#include "platform/ui/KeptCopyOffer.h"

namespace {

// The settings file begun anew: the root it holds (its name's stem), with
// no settings; read whole where the store parses it; written and taken
// back under its lock as the store writes.
TFreshStart Fresh(const std::string& file, const std::string& loss)
{
    const std::string root = std::filesystem::path(file).stem().string();
    TFreshStart fresh;
    fresh.content = TRegFile().Serialize(root);
    fresh.loss = loss;
    fresh.readsWhole = [root, file](const std::string& text) {
        try {
            TRegFile::Parse(text, root, file);
            return true;
        } catch (const Exception&) {
            return false;
        }
    };
    fresh.replace = [](const std::string& path, const std::string& text,
                       const TReplaceOptions& how) {
        BeginSettingsFileAnew(path, text, how.setAside);
    };
    fresh.takeBack = TakeBackSettingsCopy;
    return fresh;
}

}  // namespace

bool SettingsCutOffAsked(const TCutOffSave& save)
{
    return !save.keptCopy.empty() || MayReplaceFile(save.file);
}

bool SettingsCutOffAnswered(const TCutOffSave& save, const std::string& loss)
{
    if (!SettingsCutOffAsked(save))
        return false;
    const TFreshStart fresh = Fresh(save.file, loss);
    // The file read again, as it is now: what the store raised is asked
    // about, or the file is read.
    try {
        return LoadSavedFile(save.file, &fresh).has_value();
    } catch (const std::exception&) {
        // The store's next read tells why.
        return false;
    }
}

bool SettingsCopiesOffered(const std::string& file, const std::string& loss)
{
    // Most starts find none: the file is not read again for them.
    if (!KeepsCopiesOf(file))
        return false;
    const TFreshStart fresh = Fresh(file, loss);
    try {
        const TSettingsFileVersion before = SettingsFileVersion(file);
        LoadSavedFile(file, &fresh);
        return !(SettingsFileVersion(file) == before);
    } catch (const std::exception&) {
        // The store's next read tells why.
        return false;
    }
}
