// Editing a record in a dialog: values into the linked controls and back,
// the required-field check and the edit-and-save loop.

#include <QWidget>

#include <map>
#include <string>

#include "db/edit/EditBinding.h"
#include "db/edit/EditDatabase.h"
#include "db/edit/EditTransaction.h"
#include "db/edit/NumberFields.h"
#include "db/record/conflict/OthersValues.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/saves/Savepoint.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/ModalResult.h"

namespace {

// Runs f for each ordinary property with a linked control that still exists;
// the first error is shown and stops the walk.
template <class F>
bool ForEachLinked(TEigenschaftsListe& list, F f)
{
    return ShownErrors([&] {
        for (int i = 0; i < list.Count(); ++i) {
            TEigenschaft& e = *list.EigenschaftAt(i);
            if (QWidget* control = e.ctrlEdit)
                f(e, *control);
        }
    });
}

}  // namespace

int TDBObject::Edit()
{
    return 0;
}

void TDBObject::EditFelderFuellen()
{
    const std::map<std::string, int> spalten = EditColumnLengths(*this);
    ForEachLinked(*elEigenschaften, [&](TEigenschaft& e, QWidget& c) {
        const auto spalte = spalten.find(AsciiUpperCase(e.asFeldname));
        FillControl(e, c, spalte != spalten.end() ? spalte->second : 0);
    });
}

bool TDBObject::EditFelderLesen()
{
    // Texts that came in longer than their columns hold and numbers that
    // cannot be read are told all at once.
    if (ToldInOneBox(LinkedControlProblems(*this)))
        return false;
    return ForEachLinked(*elEigenschaften, [&](TEigenschaft& e, QWidget& c) { ReadControl(e, c); });
}

bool TDBObject::MussFelderChecken()
{
    return ForEachLinked(*elEigenschaften,
                         [](TEigenschaft& e, QWidget& c) { CheckRequiredText(e, c); });
}

bool TDBObject::EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                bool bReadFirst)
{
    const TEditDatabase editiert(db);
    // Read before the first showing only: the dialog shown again after a
    // refused save holds what the user typed. A read that failed has shown
    // its box; what it left in the record is not to be edited and saved (a
    // patient would be stored anew).
    if (bReadFirst && !ReadFromDB(db, tr))
        return false;
    TEditTransaction in(tr);
    for (;;) {
        switch (Edit()) {
        case mrOk:
            // The caller's transaction went with the connection: told once,
            // and the dialog comes again with what was typed.
            if (in.Gone()) {
                ShowErrorBox(InterruptedConnectionText(db ? db->DatabaseName() : ""));
                break;
            }
            // A failed save leaves nothing in the transaction for the next
            // OK to store twice; one that lost the connection told it.
            ForgetOthersValues(*this);
            if (SaveUndoneOnFailure(db, in.Get(), [&] { return SaveToDB(db, datasets, in.Get()); }))
                return true;
            // Shown again, the dialog holds in each field only another
            // workstation changed what the next OK stores.
            TakeOthersValues(*this, db, in.Get());
            in.Gone();
            break;
        case mrYes: return true;
        default:
            in.Gone();
            OneBoxIfInterrupted(db, [&] { return ReadFromDB(db, in.Get()); });
            return false;
        }
    }
}
