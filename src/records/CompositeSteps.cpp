/*
 * Wraps the steps of one database operation so that they are committed together or rolled back
 * together, with an exception as the signal for failure.
 */
#include "records/CompositeSteps.h"

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/MissingRow.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/object/edcDBObject.h"

EKindFehler::EKindFehler(const TDBObject& child, const char* what)
    : Exception("Ein Datensatz der Tabelle " + child.asTabellenname + " " + what)
{
}

void ReadRow(TDBObject& r, const std::function<bool()>& read)
{
    // Set beforehand so that the flag can tell: read has to clear it when it finds a row, and
    // still set means none was found.
    r.bNeu = true;
    if (!read())
        throw EKindFehler(r, "konnte nicht gelesen werden.");
    if (r.bNeu)
        throw EDatensatzFehlt(MissingRowText(r, false));
}

void Abandon(TRecordTransaction& t, const std::exception& e)
{
    t.Rollback();
    if (!dynamic_cast<const EKindFehler*>(&e))
        TRecordTransaction::ShowFailure(e, t.FailureText(e));
}

bool RunOrAbandon(TRecordTransaction& t, const std::function<void()>& steps)
{
    try {
        steps();
        // Inside the try, so a commit that raises is abandoned too.
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        Abandon(t, e);
        return false;
    }
}
