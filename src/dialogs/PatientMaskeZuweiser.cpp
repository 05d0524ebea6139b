// The referrer button of the patient dialog and frame.
#include "dialogs/PatientMaske.h"

#include "db/record/object/ZuzOVIntf.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcZuweiserAdr.h"

namespace {

const char* const kNochEinmal =
    "Möchten Sie noch einmal versuchen, die Zuweiserliste zu speichern?\n\n"
    "Mit \"Nein\" behält der Patient seinen bisherigen Zuweiser, und Ihre Eingaben in der "
    "Zuweiserliste gehen verloren, soweit sie nicht gespeichert sind.";

const char* const kGeloescht =
    "Der gewählte Zuweiser \"%s\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
    "Der Patient behält seinen bisherigen Zuweiser.";

// The book is stored, or the user gives up its entries (false).
bool Speichern(IZuzOV& facade, TZuweiserAdressen& book)
{
    while (!facade.SaveZuweiserAdressen(&book, false)) {
        // A book that was not read whole is never written.
        if (book.LeseFehler() || MessageBox(kNochEinmal, "Bestätigen",
                                            MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
            return false;
    }
    return true;
}

}  // namespace

void TPatientMaske::cedZuweiserButtonClick()
{
    IZuzOV* facade = Facade();
    if (!facade || !patient)
        return;
    // The book as stored now: another workstation may have changed it
    // since the patient was filled.
    patient->FreeZuweiser();
    TZuweiserAdressen* book = patient->GetzalAkt();
    if (!book)
        return;
    book->asAktSurrogat = edZwSur->Text();
    book->Edit();
    const TZuweiserAdresse* gewaehlt = book->GetZuweiserAdressenBySurrogat(book->asAktSurrogat);
    const std::string matchCode = gewaehlt ? gewaehlt->MatchCode : std::string();
    // The patient names a referrer only once the book holding it is stored;
    // a book that was not is not kept either.
    if (!Speichern(*facade, *book)) {
        patient->FreeZuweiser();
        return;
    }
    // The stored book is the one another workstation left: the chosen
    // referrer may be gone from it.
    const TZuweiserAdresse* a = book->GetZuweiserAdressenBySurrogat(book->asAktSurrogat);
    if (!a && !book->asAktSurrogat.empty()) {
        MessageBox(Format(kGeloescht, matchCode), "Hinweis", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        return;
    }
    edZwSur->SetText(a ? a->Surrogat : std::string());
    cedZuweiser->SetText(a ? a->MatchCode : std::string());
}
