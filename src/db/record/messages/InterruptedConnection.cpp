/*
 * Replaces the several error boxes of one failed action by a single message when the connection is
 * interrupted. OneBox runs the action under a TErrorBoxCollector and afterwards either shows what
 * was collected or drops it in favour of the one text. The public wrappers differ in whether an
 * exception is taken in as well.
 */
#include "db/record/messages/InterruptedConnection.h"

#include "db/record/messages/ErrorBox.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

bool ConnectionInterrupted(const TIBDatabase* db)
{
    // A null db counts as not interrupted, so the callers here may use db without a check once
    // this is true.
    return db && db->ConnectionLost() && !db->Connected();
}

std::string InterruptedConnectionLead(const std::string& databaseName)
{
    // The blank belongs to the name, so an empty name leaves no double space in the sentence.
    const std::string benannt = databaseName.empty() ? "" : " " + databaseName;
    return "Die Verbindung zur Datenbank" + benannt + " ist unterbrochen.";
}

std::string InterruptedConnectionText(const std::string& databaseName)
{
    return InterruptedConnectionLead(databaseName) +
           " Die Änderungen sind nicht gespeichert. Bitte speichern Sie erneut, sobald die "
           "Verbindung wieder besteht.";
}

std::string NotStoredText(const std::exception& e, const TIBTransaction* tr)
{
    // Without a transaction there is no connection to ask, and the error's own message is used.
    const TIBDatabase* db = tr ? tr->DefaultDatabase() : nullptr;
    if (ConnectionInterrupted(db))
        return InterruptedConnectionText(db->DatabaseName());
    return std::string(e.what()) + "\nDie Änderungen sind nicht gespeichert.";
}

namespace {

// thrownToo: an exception raised with the connection interrupted is told
// by the one box and gives false; otherwise it passes, the boxes shown.
bool OneBox(TIBDatabase* db, const std::function<bool()>& action, bool thrownToo)
{
    {
        TErrorBoxCollector boxes;
        bool ok = false;
        try {
            ok = action();
        } catch (...) {
            if (!thrownToo || !ConnectionInterrupted(db)) {
                // The collector's destructor would drop the boxes during the rethrow, so they are
                // shown first.
                boxes.Show();
                throw;
            }
        }
        // A box telling what became of a lost commit tells it truly.
        if (ok || !ConnectionInterrupted(db) || boxes.TellsOutcome()) {
            // A successful action has its boxes shown even if the connection has been lost
            // meanwhile.
            boxes.Show();
            return ok;
        }
    }
    // The collector's block has ended, so this box reaches the user or an outer collector. Inside
    // the block it would be collected and dropped with the others.
    ShowErrorBox(InterruptedConnectionText(db->DatabaseName()));
    return false;
}

}  // namespace

bool OneBoxIfInterrupted(TIBDatabase* db, const std::function<bool()>& action)
{
    return OneBox(db, action, false);
}

bool OneBoxIfWritesInterrupted(TIBDatabase* db, const std::function<bool()>& writes)
{
    return OneBox(db, writes, true);
}

void QuietIfInterrupted(TIBDatabase* db, const std::function<void()>& step)
{
    TErrorBoxCollector boxes;
    try {
        step();
    } catch (...) {
        boxes.Show();
        throw;
    }
    // When interrupted, the boxes simply go with the collector. An exception from the step is
    // never held back, only its boxes are decided on here.
    if (!ConnectionInterrupted(db))
        boxes.Show();
}
