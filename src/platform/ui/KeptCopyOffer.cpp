#include "platform/ui/KeptCopyOffer.h"

#include <exception>
#include <set>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBox.h"

namespace {

int Box(const std::string& text, unsigned flags)
{
    return MessageBox(text, LoadStr(15102), flags | MB_TASKMODAL);
}

void ErrorBox(const std::exception& e)
{
    MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// The sentence an offer of a damaged copy adds; "" for another.
std::string DamagedText(bool damaged)
{
    return damaged ? "Die Sicherungskopie ist beschädigt: Sie enthält nicht genau den Stand, den "
                     "sie von sich angibt, und wird nur zurückgeschrieben, wenn die Datei aus "
                     "ihr vollständig gelesen werden kann. "
                   : "";
}

// The reader's check of fresh, where given.
TContentCheck ReaderCheck(const TFreshStart* fresh)
{
    return fresh ? fresh->readsWhole : TContentCheck();
}

// Asks whether the copy is to come back, and brings it back where the
// file's reader (check) takes it whole; false where the user declines or
// it cannot be written back (told).
bool CopyTakenBack(const TCutOffSave& save, const TContentCheck& check)
{
    const std::string frage = Format(
        "Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen; die Datei "
        "ist seitdem unvollständig und enthält den Stand davor nicht. Er ist in der Datei %s "
        "erhalten.\n\nSoll dieser Stand wiederhergestellt werden? %sBei „Nein“ wird die Datei "
        "nicht gelesen, die Sicherungskopie bleibt erhalten, und die Frage kommt beim nächsten "
        "Laden der Datei wieder.",
        save.file, SaveTimeText(save.mark.time), save.keptCopy, DamagedText(save.copyDamaged));
    if (Box(frage, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    try {
        // Saved since by another: nothing to bring back, the file is read.
        RestoreKeptCopy(save, -1, check);
        return true;
    } catch (const std::exception& e) {
        ErrorBox(e);
        return false;
    }
}

// Asks whether the file is to begin anew with fresh's content, and writes
// it over the cut-off file; its content, none where declined or not
// written (told).
std::optional<std::string> StartedAnew(const ESaveCutOff& e, const TFreshStart& fresh)
{
    const std::string frage = e.Message() + "\n\nSoll die Datei neu begonnen werden? " + fresh.loss;
    if (Box(frage, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return std::nullopt;
    try {
        // The save names the one cut off and those the file still named
        // (ReplacedSavesOver): their workstations find their copies offered.
        TReplaceOptions over;
        over.overCutOff = true;
        ReplaceFile(e.Save().file, fresh.content, over);
        return fresh.content;
    } catch (const std::exception& error) {
        ErrorBox(error);
        return std::nullopt;
    }
}

// The content a reader takes of the copy's content; "" where none.
std::string CopyContentRead(const std::string& content)
{
    return std::string(WholeContentOf(content, FileStateOf(content)).value_or(""));
}

// Asks whether the copy is to be written back over the file's content.
int CopyOffered(const std::string& file, const TFreshStart* fresh, const std::string& content,
                const TPendingCopy& pending)
{
    const std::string since = fresh && fresh->since
                                  ? fresh->since(content, CopyContentRead(pending.copy.content))
                                  : "Was seitdem in der Datei gespeichert wurde, geht dabei "
                                    "verloren.";
    const std::string stand =
        pending.named ? Format(
                            "Die Datei enthielt den Stand davor nicht; am %s wurde an ihrer "
                            "Stelle ein anderer Stand gespeichert.",
                            SaveTimeText(pending.named->begun))
                      : std::string("Die Datei enthält seitdem einen anderen Stand.");
    const std::string frage = Format(
        "Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen. %s Der "
        "Stand davor ist an diesem Arbeitsplatz in der Datei %s erhalten.\n\nSoll dieser Stand "
        "wiederhergestellt werden? %s\n\nBei „Nein“ bleibt die Datei, wie sie ist, und die "
        "Sicherungskopie wird gelöscht. Bei „Abbrechen“ bleiben die Datei und die "
        "Sicherungskopie, wie sie sind, und die Frage kommt beim nächsten Laden der Datei "
        "wieder.",
        file, SaveTimeText(pending.copy.mark.time), stand, pending.copy.path,
        DamagedText(pending.copy.damaged) + since);
    return Box(frage, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
}

// Offers each copy this workstation keeps from before a save that did not
// end and that holds data the file lacks, the newest first, until one is
// written back; a copy whose file was saved while it was offered is
// offered again as the file is then. True where one was offered: the file
// is to be read again.
bool PendingCopiesOffered(const std::string& file, const TFreshStart* fresh)
{
    std::set<std::string> kept;
    for (bool asked = false;; asked = true) {
        TPendingCopies pending = PendingCopiesOf(file);
        std::erase_if(pending.copies,
                      [&](const TPendingCopy& p) { return kept.count(p.copy.path) != 0; });
        if (pending.copies.empty())
            return asked;
        const TPendingCopy& offered = pending.copies.front();
        const int answer = CopyOffered(file, fresh, pending.content, offered);
        try {
            if (answer == IDYES || answer == IDNO) {
                if (!TakeBackKeptCopy(file, offered, pending.seen, answer == IDYES,
                                      ReaderCheck(fresh))) {
                    Box(Format("Die Datei %s wurde gespeichert, während die Frage offen war. Sie "
                               "ist unverändert geblieben, und die Sicherungskopie %s ist "
                               "erhalten.",
                               file, offered.copy.path),
                        MB_OK | MB_ICONINFORMATION);
                    continue;
                }
                if (answer == IDYES)
                    return true;
                continue;
            }
        } catch (const std::exception& e) {
            ErrorBox(e);
        }
        // Kept as it is: asked again at the next load.
        kept.insert(offered.copy.path);
    }
}

}  // namespace

std::optional<std::string> LoadSavedFile(const std::string& file, const TFreshStart* fresh)
{
    for (bool offered = false;; offered = true) {
        try {
            std::string content = ReadSavedFile(file);
            ShowRestoredSaves();
            if (!offered && PendingCopiesOffered(file, fresh))
                continue;
            return content;
        } catch (const ESaveCutOff& e) {
            ShowRestoredSaves();
            const bool copyHere = !e.Save().keptCopy.empty();
            if (copyHere && !offered) {
                if (!CopyTakenBack(e.Save(), ReaderCheck(fresh)))
                    return std::nullopt;
                continue;
            }
            if (fresh && !copyHere)
                return StartedAnew(e, *fresh);
            Box(e.Message(), MB_OK | MB_ICONWARNING);
            return std::nullopt;
        }
    }
}

void ShowRestoredSaves()
{
    for (const TRestoredSave& save : TakeRestoredSaves())
        Box(RestoredSaveText(save), MB_OK | MB_ICONWARNING);
}

void ShowUncopiedSaves()
{
    for (const TUncopiedSave& save : TakeUncopiedSaves())
        Box(UncopiedSaveText(save), MB_OK | MB_ICONINFORMATION);
}
