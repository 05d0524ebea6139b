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

// What writing the copy back over the file's content brings back and
// loses; none where it brings back nothing the file lacks. A damaged copy
// is always asked for: what it kept may be more than it shows.
std::optional<std::string> Restoring(const TFreshStart* fresh, const std::string& content,
                                     const TPendingCopy& pending)
{
    if (!fresh || !fresh->restoring)
        return std::string("Was seitdem in der Datei gespeichert wurde, geht dabei verloren.");
    TRestoring restoring = fresh->restoring(content, CopyContentRead(pending.copy.content));
    if (!restoring.bringsBack && !pending.copy.damaged)
        return std::nullopt;
    return std::move(restoring.text);
}

// Asks whether the copy is to be written back over the file's content,
// telling what that brings back and loses (restoring).
int CopyOffered(const std::string& file, const std::string& restoring, const TPendingCopy& pending)
{
    const std::string stand =
        pending.named ? Format(
                            "Die Datei enthielt den Stand davor nicht; am %s wurde an ihrer "
                            "Stelle ein anderer Stand gespeichert.",
                            SaveSecondText(pending.named->begun))
                      : std::string("Die Datei enthält seitdem einen anderen Stand.");
    const std::string frage = Format(
        "Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen. %s Der "
        "Stand davor ist an diesem Arbeitsplatz in der Datei %s erhalten.\n\nSoll dieser Stand "
        "wiederhergestellt werden? %s\n\nBei „Nein“ bleibt die Datei, wie sie ist, und die "
        "Sicherungskopie wird gelöscht. Bei „Abbrechen“ bleiben die Datei und die "
        "Sicherungskopie, wie sie sind, und die Frage kommt beim nächsten Laden der Datei "
        "wieder.",
        file, SaveSecondText(pending.copy.mark.time), stand, pending.copy.path,
        DamagedText(pending.copy.damaged) + restoring);
    return Box(frage, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
}

// Offers each copy this workstation keeps from before a save that did not
// end and that holds data the file lacks, the newest first, until one is
// written back; a copy that brings back nothing the file lacks goes
// without a box. The copies are read once; where the file was saved
// elsewhere while a copy was offered, they are judged again as the file is
// then and that copy is offered again. True where the file is to be read
// again: a copy was written back, or its content is no longer loaded's.
bool PendingCopiesOffered(const std::string& file, const TFreshStart* fresh,
                          const std::string& loaded)
{
    TPendingCopies pending = PendingCopiesOf(file);
    if (pending.copies.empty())
        return false;
    std::set<std::string> kept;
    const auto judgedAgain = [&] {
        pending = PendingCopiesOf(file);
        std::erase_if(pending.copies,
                      [&](const TPendingCopy& p) { return kept.count(p.copy.path) != 0; });
    };
    bool asked = false;
    while (!pending.copies.empty()) {
        const TPendingCopy offered = pending.copies.front();
        const std::optional<std::string> restoring = Restoring(fresh, pending.content, offered);
        // Bringing back nothing, the copy goes as at "Nein".
        const int answer = restoring ? CopyOffered(file, *restoring, offered) : IDNO;
        asked = asked || restoring;
        const bool answered = answer == IDYES || answer == IDNO;
        bool taken = false, failed = false;
        try {
            taken = answered && TakeBackKeptCopy(file, offered, pending.seen, answer == IDYES,
                                                 ReaderCheck(fresh));
        } catch (const std::exception& e) {
            ErrorBox(e);
            failed = true;
        }
        if (taken && answer == IDYES)
            return true;
        if (taken) {
            // The file may name the copy's save no more: its content is the same.
            pending.copies.erase(pending.copies.begin());
            const std::string before = pending.content;
            if (!PendingFileOf(file, pending) || pending.content != before)
                judgedAgain();
            continue;
        }
        if (answered && !failed && restoring) {
            Box(Format("Die Datei %s wurde gespeichert, während die Frage offen war. Sie ist "
                       "unverändert geblieben, und die Sicherungskopie %s ist erhalten.",
                       file, offered.copy.path),
                MB_OK | MB_ICONINFORMATION);
            judgedAgain();
            continue;
        }
        // Kept as it is: asked again at the next load; so is a copy that
        // brings back nothing where the file was saved meanwhile.
        kept.insert(offered.copy.path);
        pending.copies.erase(pending.copies.begin());
    }
    // Saved elsewhere while a box was open.
    if (asked && !PendingFileOf(file, pending))
        return true;
    return pending.content != loaded;
}

}  // namespace

std::optional<std::string> LoadSavedFile(const std::string& file, const TFreshStart* fresh)
{
    for (bool offered = false;; offered = true) {
        try {
            std::string content = ReadSavedFile(file);
            ShowRestoredSaves();
            if (!offered && PendingCopiesOffered(file, fresh, content))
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
