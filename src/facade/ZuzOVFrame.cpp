/*
 * Carries the scoped helpers that a facade operation runs in. TAktivBracket keeps the facade
 * connected for the duration, TDefaultTransactionBracket gives the operation a freshly started
 * transaction, and their destructors restore the state or roll back on leaving. Where the answer
 * to a commit is lost, the outcome is settled by asking the database: the call then returns
 * normally or throws an error that tells the user what is known. Smaller functions show messages,
 * word write failures and roll back after an error.
 */
#include "facade/ZuzOVFrame.h"

#include <QPalette>
#include <QWidget>

#include <exception>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/saves/UpdateImage.h"
#include "db/record/object/edcDBObject.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "records/CompositeSteps.h"
#include "db/record/saves/LostInsert.h"

TAktivBracket::TAktivBracket(TZuzOV& facade, TRestore restore)
    : facade_(facade),
      wasAktiv_(facade.bAktiv()),
      restore_(restore),
      exceptions_(std::uncaught_exceptions())
{
    // A nested bracket finds the facade active and leaves it so; the one that activated it also
    // disconnects it.
    if (!wasAktiv_)
        facade_.SetbAktiv(true);
}

TAktivBracket::~TAktivBracket()
{
    // Compared with the count at construction, not with zero: a bracket opened while another
    // exception is unwinding starts at 1, and only a count of 2 shows that its own scope failed.
    if (restore_ == OnSuccess && std::uncaught_exceptions() > exceptions_)
        return;
    try {
        if (facade_.bAktiv() != wasAktiv_)
            facade_.SetbAktiv(wasAktiv_);
    } catch (const std::exception& e) {
        // A destructor must not throw; the failure still reaches the user.
        ShowErrorBox(e);
    }
}

bool TAktivBracket::Ok() const
{
    return facade_.bAktiv();
}

TDefaultTransactionBracket::TDefaultTransactionBracket(TIBTransaction* transaction, bool restart)
    : transaction_(transaction), restart_(restart)
{
    // Throwing here means the destructor never runs, so the other methods can rely on transaction_
    // being set.
    if (!transaction_)
        throw EZuzOVError("Keine Standardtransaktion vorhanden");
    wasActive_ = transaction_->Active();
    // Earlier work is committed, not discarded, so that a later rollback undoes only what this
    // bracket's operation did.
    if (wasActive_)
        transaction_->Commit();
    transaction_->StartTransaction();
}

TDefaultTransactionBracket::~TDefaultTransactionBracket()
{
    try {
        // Still active here means that Finish was not reached or did not get the transaction
        // ended.
        if (transaction_->Active())
            transaction_->Rollback();
        // A connection lost on the way leaves it ended; the next operation starts it.
        const TIBDatabase* db = transaction_->DefaultDatabase();
        if (restart_ && wasActive_ && !transaction_->Active() && !(db && db->ConnectionLost()))
            transaction_->StartTransaction();
    } catch (const std::exception& e) {
        // A destructor must not throw; the failure still reaches the user.
        ShowErrorBox(e);
    }
}

void TDefaultTransactionBracket::Finish(bool succeeded)
{
    // Makes a second Finish, or one after the transaction was ended elsewhere, do nothing.
    if (!transaction_->Active())
        return;
    if (succeeded)
        transaction_->Commit();
    else
        transaction_->Rollback();
}

void TDefaultTransactionBracket::FinishInsert(TIBDatabase& db, const std::string& key,
                                              TDBObject* record, const KeyState* before)
{
    // Taken before the commit, so that the handler need not ask for it once the connection is
    // gone. It stays empty without a record or key, which later rules out marking the record.
    const std::string database = record && !key.empty() ? InsertDatabase(db) : "";
    try {
        Finish(!key.empty());
    } catch (const EIBCommitUnknown&) {
        // Three answers are possible: true means the commit stood and the call ends as a success,
        // false means the row is missing, and no value means the database could not be asked.
        // Other commit errors are not caught and reach the caller.
        const std::optional<bool> gespeichert =
            AnswerIfKnown([&] { return EventRowStored(db, key); });
        if (gespeichert && *gespeichert)
            return;
        const auto text = [&db](TLostInsert outcome) {
            return LostInsertText(db.DatabaseName(), "Die Untersuchung", false, outcome);
        };
        if (gespeichert) {
            // Saved once more, it is stored anew.
            if (before)
                before->Restore();
            throw EInsertUnsettled(text(TLostInsert::NotStored));
        }
        // Without a record or a database name there is nothing to mark, so the user learns only
        // that the outcome is open.
        if (!record || database.empty())
            throw EInsertUnsettled(text(TLostInsert::Unknown));
        // The next insert looks for the row of this key before it inserts.
        record->bNeu = true;
        MarkInsertUnsettled(*record, key, database);
        throw EInsertUnsettled(text(TLostInsert::UnknownMarked));
    }
}

void TDefaultTransactionBracket::FinishRecordInsert(TIBDatabase& db, TDBObject& record,
                                                    const KeyState& before)
{
    // The commit is passed as a callable so that CommitRecordInsert runs it itself and can deal
    // with a lost answer.
    CommitRecordInsert(db, record, before, [this] { Finish(true); });
}

void TDefaultTransactionBracket::FinishUpdate(TIBDatabase& db, TUpdateImage& image)
{
    CommitUpdates(db, image, [this] { Finish(true); });
}

// Takes the commit as a function, so it also serves callers without a bracket. The image must hold
// the updates before the call, as Settle works from it afterwards. A commit that is answered, with
// success or another error, never touches the image.
void CommitUpdates(TIBDatabase& db, TUpdateImage& image, const std::function<void()>& commit)
{
    try {
        commit();
    } catch (const EIBCommitUnknown&) {
        std::optional<TUpdateOutcome> outcome;
        try {
            // If Settle throws, outcome stays empty; an empty optional equals none of the values
            // tested below, so control reaches the last throw, which says the database is out of
            // reach.
            outcome = image.Settle(db);
        } catch (const std::exception&) {
            // the database cannot be asked
        }
        if (outcome == TUpdateOutcome::Stored)
            return;
        if (outcome == TUpdateOutcome::NotStored)
            throw ECommitUnsettled(InterruptedConnectionText(db.DatabaseName()));
        if (outcome == TUpdateOutcome::Undetermined)
            throw ECommitUnsettled("Die Verbindung zur Datenbank " + db.DatabaseName() +
                                   " war beim Speichern unterbrochen. Ob die Änderungen "
                                   "gespeichert wurden, lässt sich nicht feststellen: die Daten "
                                   "wurden inzwischen an einem anderen Arbeitsplatz geändert.");
        throw ECommitUnsettled(InterruptedConnectionLead(db.DatabaseName()) + " " +
                               "Ob die Änderungen gespeichert wurden, lässt sich "
                               "nicht feststellen, solange die Datenbank nicht "
                               "erreichbar ist.");
    }
}

// Handlers of the window can run inside this call, in the middle of the caller's operation, so
// state they may change must be read again afterwards.
void FacadeYield(bool giveUpTimeSlice)
{
    if (giveUpTimeSlice)
        YieldToMessageLoop();
    else
        ProcessMessages();
}

void Einfaerben(QWidget& form, const QColor& colour)
{
    if (!colour.isValid())
        return;
    // Works on a copy, so nothing changes until setPalette; the other colour roles keep their
    // values.
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, colour);
    form.setPalette(palette);
}

void ShowFacadeError(const std::string& message)
{
    ShowErrorBox(message);
}

void ShowFacadeNotice(const std::string& message)
{
    MessageBox(message, LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

bool MainConnectionInterrupted(TZuzOV& facade)
{
    return ConnectionInterrupted(facade.dmPat() ? facade.dmPat()->ibdbQuillstore : nullptr);
}

std::string WriteFailureText(TZuzOV& facade, const Exception& e)
{
    // A commit with an open outcome is tested first: its message already says whether the data was
    // stored, and the general text about the connection would hide that.
    if (dynamic_cast<const ECommitUnsettled*>(&e) || !MainConnectionInterrupted(facade))
        return e.Message();
    return InterruptedConnectionText(facade.dmPat()->ibdbQuillstore->DatabaseName());
}

void RollbackDefaultTransaction(TZuzOV& facade) noexcept
{
    try {
        // RunGuarded calls this after the brackets inside the operation have unwound, so a
        // transaction they ended is no longer active and is left alone. The error being reported
        // is still in hand, which is why nothing may be thrown from here.
        TIBTransaction* transaction = facade.DefaultTransaction();
        if (transaction && transaction->Active())
            transaction->Rollback();
    } catch (const std::exception&) {
        // The operation's own error is the one the user is shown.
    }
}
