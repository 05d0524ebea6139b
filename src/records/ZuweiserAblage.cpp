/*
 * Loads the referrer book from its store and saves it by compare and replace. The stored form a
 * book remembers is what a save is checked against: Ersetzen writes only while the store still
 * holds it. A refusal leads to a fresh read, a merge into the book and another attempt. Conflicts
 * from all rounds gather in one list, which the user sees once, when the save has succeeded.
 */
#include "records/ZuweiserAblage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/MessageBox.h"
#include "records/edcZuweiserAdr.h"

namespace {

// Writers that keep storing between this one's read and write.
constexpr int kVersuche = 5;

const char* const kGleichzeitig =
    "Die Zuweiserliste wird gerade an anderen Arbeitsplätzen gespeichert und konnte nicht "
    "gespeichert werden. Bitte versuchen Sie es erneut.";

void KonflikteMelden(std::vector<std::string> matchCodes)
{
    if (matchCodes.empty())
        return;
    // Sorted first because std::unique drops only neighbouring duplicates; the same match code can
    // be added in more than one merge round.
    std::sort(matchCodes.begin(), matchCodes.end());
    matchCodes.erase(std::unique(matchCodes.begin(), matchCodes.end()), matchCodes.end());
    std::string text =
        "Die Zuweiserliste wurde inzwischen an einem anderen Arbeitsplatz geändert. Ihre Änderungen "
        "an diesen Zuweisern wurden nicht übernommen, es gilt die Fassung des anderen Arbeitsplatzes:\n";
    for (const std::string& m : matchCodes)
        text += "\n" + m;
    MessageBox(text, "Hinweis", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// The book becomes the stored form with its own changes applied; false
// when that cannot be read (shown).
bool Nachladen(IZuweiserAblage& ablage, TZuweiserAdressen& book,
               std::vector<std::string>& konflikte)
{
    const std::optional<std::string> gespeichert = ablage.Lesen();
    if (!gespeichert)
        return false;
    // A store that still holds the remembered form has nothing to merge, so the transfer and its
    // conflict list are skipped.
    return gespeichert == book.GespeicherteFassung() ||
           book.AenderungenUebertragen(*gespeichert, konflikte);
}

}  // namespace

std::unique_ptr<TZuweiserAdressen> ZuweiserLaden(IZuweiserAblage& ablage, TdmPat* dm)
{
    std::optional<std::string> gespeichert = ablage.Lesen();
    if (!gespeichert)
        return nullptr;
    auto book = std::make_unique<TZuweiserAdressen>(dm);
    TMemoryStream stream(*gespeichert);
    if (!book->Read(&stream, false))
        return nullptr;
    book->SetGespeicherteFassung(std::move(gespeichert));
    return book;
}

bool ZuweiserSpeichern(IZuweiserAblage& ablage, TZuweiserAdressen& book, bool listIsCurrent)
{
    TMemoryStream neu;
    if (!book.Write(&neu, listIsCurrent))
        return false;
    std::vector<std::string> konflikte;
    // Nothing to write: the book still takes what another writer stored.
    if (!book.Geaendert() && !Nachladen(ablage, book, konflikte))
        return false;
    // The condition is tested again after each merge: if none of the book's own changes remain,
    // nothing is written and the conflicts are still told below. With kVersuche at 5 there are at
    // most five replacements and four reloads between them.
    for (int versuch = 1; book.Geaendert(); ++versuch) {
        switch (ablage.Ersetzen(book.GespeicherteFassung(), neu.Bytes())) {
        case TBlobErsetzung::Ersetzt:
            book.SetGespeicherteFassung(neu.Bytes());
            KonflikteMelden(konflikte);
            return true;
        case TBlobErsetzung::Fehler: return false;
        case TBlobErsetzung::Veraendert: break;
        }
        if (versuch == kVersuche) {
            ShowErrorBox(kGleichzeitig);
            return false;
        }
        if (!Nachladen(ablage, book, konflikte))
            return false;
        // The stream still holds the refused attempt. The rewrite passes true because the merged
        // list is now the current one; false would take the table's rows first.
        neu.Clear();
        if (!book.Write(&neu, true))
            return false;
    }
    KonflikteMelden(konflikte);
    return true;
}
