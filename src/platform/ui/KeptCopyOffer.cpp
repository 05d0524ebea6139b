#include "platform/ui/KeptCopyOffer.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <set>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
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

// How a copy, asked for or offered, is judged: whether its content can
// be written back, and how far it is checked as what it kept.
struct TJudged {
    bool writable = true;
    TCopyCheck check = TCopyCheck::kWhole;
    bool told = true;  // it ends with its block
};

// The sentence a question about a copy not checked whole adds; "" for a
// whole one.
std::string CheckText(const TJudged& copy)
{
    switch (copy.check) {
    case TCopyCheck::kWhole: return {};
    case TCopyCheck::kDamaged:
        return copy.told ? "Die Sicherungskopie ist beschädigt: Sie enthält nicht genau den Stand, "
                           "den sie von sich angibt, und wird nur zurückgeschrieben, wenn die "
                           "Datei aus ihr vollständig gelesen werden kann. "
                         : "Die Sicherungskopie ist beschädigt oder unvollständig: Sie enthält "
                           "nicht genau den Stand, den die Datei von ihm angibt. ";
    case TCopyCheck::kUnchecked:
        return "Die Sicherungskopie kann unvollständig sein: Sie stammt von einer früheren "
               "Version, und nichts gibt an, welchen Stand sie genau enthält. ";
    }
    return {};
}

// The content a reader takes of the copy's content; "" where none.
std::string CopyContentRead(const std::string& content)
{
    return std::string(WholeContentOf(content, FileStateOf(content)).value_or(""));
}

// What a copy's content holds, for a question about one not checked
// whole (fresh's holds), and its length beside the one the file's mark
// names for it, where they differ; its length alone without either.
std::string HoldsText(const TFreshStart* fresh, const std::string& content,
                      const std::optional<TFileStretch>& named)
{
    std::string text =
        fresh && fresh->holds ? fresh->holds(CopyContentRead(content)) + " " : std::string();
    if (named && named->length != content.size())
        return text + Format("Sie umfasst %zu Bytes, der Stand davor %llu. ", content.size(),
                             static_cast<unsigned long long>(named->length));
    return text.empty() ? Format("Sie umfasst %zu Bytes. ", content.size()) : text;
}

// Where the copy at path cannot be written back: why, as a sentence.
std::string UnwritableText(const std::string& path, const TJudged& copy)
{
    return copy.check == TCopyCheck::kWhole
               ? Format(
                     "Die Sicherungskopie %s enthält ihn, doch die Datei kann aus ihr nicht "
                     "vollständig gelesen werden.",
                     path)
               : Format(
                     "Die Sicherungskopie %s, die ihn enthalten sollte, ist beschädigt oder "
                     "unvollständig: Die Datei kann aus ihr nicht vollständig gelesen werden.",
                     path);
}

// The reader's check of fresh, where given.
TContentCheck ReaderCheck(const TFreshStart* fresh)
{
    return fresh ? fresh->readsWhole : TContentCheck();
}

// "Das Speichern der Datei ... wurde an diesem Arbeitsplatz am ... unterbrochen".
std::string CutOffHereText(const std::string& file, const std::string& when)
{
    return Format("Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen",
                  file, when);
}

// Writes fresh's content over the cut-off file.
void BeginAnew(const std::string& file, const TFreshStart& fresh, const TReplaceOptions& over)
{
    if (fresh.replace)
        fresh.replace(file, fresh.content, over);
    else
        ReplaceFile(file, fresh.content, over);
}

// Whether a reader takes fresh's content from the file: it was begun anew.
bool BegunAnew(const std::string& file, const TFreshStart& fresh)
{
    const std::optional<std::string> raw = ContentOf(file);
    return raw && WholeContentOf(*raw, FileStateOf(*raw)) == fresh.content;
}

// Sets the cut-off save's copy aside, then begins the file anew with
// fresh's content, not naming that save: the file names it no more only
// once the copy is aside (a read would remove the copy of a save its file
// does not name). Where the file is not begun anew, the copy is put back
// where it was. True where the file is begun anew (failures told).
bool AnewWithCopyAside(const TCutOffSave& save, const TFreshStart& fresh)
{
    try {
        SetKeptCopyAside(save.keptCopy);
    } catch (const std::exception& e) {
        ErrorBox(e);
        return false;
    }
    try {
        TReplaceOptions over;
        over.overCutOff = true;
        over.setAside = save.mark.id;
        BeginAnew(save.file, fresh, over);
        return true;
    } catch (const std::exception& e) {
        ErrorBox(e);
    }
    if (BegunAnew(save.file, fresh))
        return true;
    try {
        TakeKeptCopyBack(save.keptCopy);
    } catch (const std::exception& e) {
        ErrorBox(e);
    }
    return false;
}

// The question about a copy that cannot be written back: where fresh is
// given, whether to begin the file anew, the copy set aside; else a box
// saying so. True where the file is begun anew.
bool UnwritableAnswered(const TCutOffSave& save, const TFreshStart* fresh, const TJudged& copy)
{
    const std::string stand =
        CutOffHereText(save.file, SaveTimeText(save.mark.time)) +
        "; die Datei ist seitdem unvollständig und enthält den Stand davor nicht. " +
        UnwritableText(save.keptCopy, copy) + " Sie wird nicht zurückgeschrieben.";
    if (!fresh) {
        Box(stand + " Die Datei bleibt, wie sie ist, und die Sicherungskopie bleibt erhalten.",
            MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string frage = Format(
        "%s\n\nSoll die Datei neu begonnen werden? %s Die Sicherungskopie wird dabei in die "
        "Datei %s verschoben und bleibt dort erhalten.\n\nBei „Nein“ bleiben die Datei und die "
        "Sicherungskopie, wie sie sind; die Datei wird nicht gelesen, und die Frage kommt beim "
        "nächsten Laden der Datei wieder.",
        stand, fresh->loss, KeptCopyAsideName(save.keptCopy));
    return Box(frage, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES &&
           AnewWithCopyAside(save, *fresh);
}

}  // namespace

bool CutOffCopyAnswered(const TCutOffSave& save, const TFreshStart* fresh)
{
    const std::optional<TKeptCopyRecord> kept = KeptCopyAt(save.keptCopy, save.mark.kept);
    if (!kept) {
        ErrorBox(EFOpenError(Format("Die Sicherungskopie %s kann nicht gelesen werden: %s",
                                    save.keptCopy, std::strerror(errno))));
        return false;
    }
    const TContentCheck check = ReaderCheck(fresh);
    const TJudged copy{
        CopyLayerTakes(kept->content) && (!check || check(CopyContentRead(kept->content))),
        CopyCheckOf(*kept, save.mark.kept), kept->told};
    // A new beginning is offered only to a user who may write the file.
    if (!copy.writable)
        return UnwritableAnswered(save, fresh && MayReplaceFile(save.file) ? fresh : nullptr, copy);
    const bool whole = copy.check == TCopyCheck::kWhole;
    const std::string frage =
        CutOffHereText(save.file, SaveTimeText(save.mark.time)) +
        "; die Datei ist seitdem unvollständig und enthält den Stand davor nicht. " +
        (whole ? Format("Er ist in der Datei %s erhalten.\n\nSoll dieser Stand wiederhergestellt "
                        "werden? ",
                        save.keptCopy)
               : Format("An diesem Arbeitsplatz liegt eine Sicherungskopie davon in der Datei "
                        "%s. %s%s\n\nSoll die Sicherungskopie trotzdem in die Datei "
                        "zurückgeschrieben werden? ",
                        save.keptCopy, CheckText(copy),
                        HoldsText(fresh, kept->content, save.mark.kept))) +
        "Bei „Nein“ wird die Datei nicht gelesen, die Sicherungskopie bleibt erhalten, und die "
        "Frage kommt beim nächsten Laden der Datei wieder.";
    if (Box(frage, MB_YESNO | MB_ICONWARNING | (whole ? 0 : MB_DEFBUTTON2)) != IDYES)
        return false;
    try {
        // Saved since by another: nothing to bring back, the file is read.
        RestoreKeptCopy(save, -1, check);
        return true;
    } catch (const EKeptCopyKept& e) {
        // Written back, the copy not removed: told, and the file read.
        ErrorBox(e);
        return true;
    } catch (const std::exception& e) {
        ErrorBox(e);
        return false;
    }
}

namespace {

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
        BeginAnew(e.Save().file, fresh, over);
        return fresh.content;
    } catch (const std::exception& error) {
        ErrorBox(error);
        return std::nullopt;
    }
}

// An offer as its box tells it: what writing the copy back brings back
// and loses, none where it brings back nothing the file lacks; and the
// copy as judged. A damaged copy is always asked for: what it kept may be
// more than it shows; so is one that cannot be written back.
struct TOffer {
    std::optional<std::string> restoring;
    TJudged copy;
};

TOffer Judged(const TFreshStart* fresh, const std::string& content, const TPendingCopy& pending)
{
    TOffer offer;
    offer.copy.check = CopyCheckOf(pending.copy);
    offer.copy.told = pending.copy.told;
    offer.copy.writable = CopyLayerTakes(pending.copy.content);
    const std::string read = CopyContentRead(pending.copy.content);
    if (!fresh || !fresh->restoring) {
        offer.copy.writable =
            offer.copy.writable && (!fresh || !fresh->readsWhole || fresh->readsWhole(read));
        offer.restoring = "Was seitdem in der Datei gespeichert wurde, geht dabei verloren.";
        return offer;
    }
    TRestoring restoring = fresh->restoring(content, read);
    offer.copy.writable = offer.copy.writable && restoring.readsWhole;
    if (restoring.bringsBack || !offer.copy.writable || offer.copy.check == TCopyCheck::kDamaged)
        offer.restoring = std::move(restoring.text);
    return offer;
}

// Asks what becomes of the copy: written back over the file's content,
// telling what that brings back and loses (offer.restoring); where it
// cannot be written back, set aside.
int CopyOffered(const std::string& file, const TOffer& offer, const TPendingCopy& pending)
{
    const std::string stand =
        pending.named ? Format(
                            "Die Datei enthielt den Stand davor nicht; am %s wurde an ihrer "
                            "Stelle ein anderer Stand gespeichert.",
                            SaveSecondText(pending.named->begun))
                      : std::string("Die Datei enthält seitdem einen anderen Stand.");
    const std::string& path = pending.copy.path;
    std::string frage =
        CutOffHereText(file, SaveSecondText(pending.copy.mark.time)) + ". " + stand + " ";
    if (!offer.copy.writable)
        frage += UnwritableText(path, offer.copy) +
                 Format(
                     " Sie kann nicht zurückgeschrieben werden.\n\nSoll die Sicherungskopie "
                     "beiseitegelegt werden? Sie wird dann in die Datei %s verschoben, bleibt "
                     "dort erhalten und wird nicht mehr angeboten; die Datei bleibt, wie sie "
                     "ist.",
                     KeptCopyAsideName(path));
    else if (offer.copy.check == TCopyCheck::kWhole)
        frage += Format(
            "Der Stand davor ist an diesem Arbeitsplatz in der Datei %s erhalten.\n\nSoll "
            "dieser Stand wiederhergestellt werden? %s",
            path, *offer.restoring);
    else
        frage += Format(
            "An diesem Arbeitsplatz liegt eine Sicherungskopie davon in der Datei %s.\n\nSoll "
            "die Sicherungskopie trotzdem zurückgeschrieben werden? %s%s",
            path, CheckText(offer.copy), *offer.restoring);
    frage +=
        "\n\nBei „Nein“ bleibt die Datei, wie sie ist, und die Sicherungskopie wird gelöscht. Bei "
        "„Abbrechen“ bleiben die Datei und die Sicherungskopie, wie sie sind, und die Frage kommt "
        "beim nächsten Laden der Datei wieder.";
    return Box(frage, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
}

// Deals with the copy as fresh's takeBack does, or TakeBackKeptCopy.
bool TakenBack(const std::string& file, const TFreshStart* fresh, const TPendingCopy& pending,
               const std::string& seen, TTakeBack how)
{
    if (fresh && fresh->takeBack)
        return fresh->takeBack(file, pending, seen, how, ReaderCheck(fresh));
    return TakeBackKeptCopy(file, pending, seen, how, ReaderCheck(fresh));
}

// What the answer to the offer does with the copy.
TTakeBack TakenBackSo(int answer, const TOffer& offer)
{
    if (answer == IDNO)
        return TTakeBack::kGiveUp;
    return offer.copy.writable ? TTakeBack::kRestore : TTakeBack::kSetAside;
}

// Offers each copy this workstation keeps from before a save that did not
// end and that holds data the file lacks (pending, as the load's read
// judged them), the newest first, until one is written back; a copy that
// brings back nothing the file lacks goes without a box. Where the file
// was saved elsewhere while a copy was offered, they are judged again as
// the file is then and that copy is offered again. True where the file is
// to be read again: a copy was written back, or its content is no longer
// loaded's.
bool PendingCopiesOffered(const std::string& file, const TFreshStart* fresh,
                          const std::string& loaded, TPendingCopies pending)
{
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
        const TOffer offer = Judged(fresh, pending.content, offered);
        // Bringing back nothing, the copy goes as at "Nein".
        const int answer = offer.restoring ? CopyOffered(file, offer, offered) : IDNO;
        asked = asked || offer.restoring;
        const bool answered = answer == IDYES || answer == IDNO;
        const TTakeBack how = TakenBackSo(answer, offer);
        bool taken = false, failed = false;
        try {
            taken = answered && TakenBack(file, fresh, offered, pending.seen, how);
        } catch (const EKeptCopyKept& e) {
            // Done but for the copy's removal: told.
            ErrorBox(e);
            taken = true;
        } catch (const std::exception& e) {
            ErrorBox(e);
            failed = true;
        }
        if (taken && how == TTakeBack::kRestore)
            return true;
        if (taken) {
            // The file may name the copy's save no more: its content is the same.
            pending.copies.erase(pending.copies.begin());
            const std::string before = pending.content;
            if (!PendingFileOf(file, pending) || pending.content != before)
                judgedAgain();
            continue;
        }
        if (answered && !failed && offer.restoring) {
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
            std::optional<TPendingCopies> pending;
            std::string content = ReadSavedFile(file, pending);
            ShowRestoredSaves();
            // A content put back by the read: its copies are judged now.
            if (!offered &&
                PendingCopiesOffered(file, fresh, content,
                                     pending ? std::move(*pending) : PendingCopiesOf(file)))
                continue;
            return content;
        } catch (const ESaveCutOff& e) {
            ShowRestoredSaves();
            const bool copyHere = !e.Save().keptCopy.empty();
            if (copyHere && !offered) {
                if (!CutOffCopyAnswered(e.Save(), fresh))
                    return std::nullopt;
                continue;
            }
            // Where this user may not write the file, its cut is told alone.
            if (fresh && !copyHere && MayReplaceFile(e.Save().file))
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
