#pragma once
// The operation frame of the facade's database operations, as scoped
// helpers. Nest them in this order, innermost last, inside RunGuarded:
//   RunGuarded(facade, neutral, [&] {
//       TAktivBracket aktiv(facade);          // 1: connect around the call
//       if (!aktiv.Ok()) return neutral;
//       TCursorGuard wait(crSQLWait);          // 2: wait cursor
//       TDefaultTransactionBracket ta(tr);     // 3: default transaction
//       ...; FacadeYield(); ...               // 4: let the window run
//       ta.Finish(ok);
//   });                                        // 5: error box

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/record/messages/InterruptedConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Cursor.h"

class KeyState;
class QColor;
class QWidget;
class TDBObject;
class TZuzOV;
class TIBDatabase;
class TIBTransaction;
class TUpdateImage;

ORVANO_DECLARE_EXCEPTION(EZuzOVError, Exception);
// An examination list asked for by a host kind that has none.
ORVANO_DECLARE_EXCEPTION(EAnwendungNichtDefiniert, Exception);

// Activates the facade when inactive; restores the former state on leaving,
// which disconnects again when the facade was inactive before. With
// OnSuccess the state is kept when an exception leaves the scope.
class TAktivBracket {
public:
    enum TRestore { Always, OnSuccess };
    explicit TAktivBracket(TZuzOV& facade, TRestore restore = Always);
    ~TAktivBracket();
    TAktivBracket(const TAktivBracket&) = delete;
    TAktivBracket& operator=(const TAktivBracket&) = delete;

    // The facade is active: the operation may touch the database.
    bool Ok() const;

private:
    TZuzOV& facade_;
    bool wasAktiv_;
    TRestore restore_;
    int exceptions_;
};

// Commits what the transaction holds and starts it afresh. Finish ends it
// with commit or rollback (a failing commit throws); leaving without Finish
// rolls back. With restart, a transaction that was running before is
// running again afterwards, unless the connection was lost on the way.
class TDefaultTransactionBracket {
public:
    explicit TDefaultTransactionBracket(TIBTransaction* transaction, bool restart = false);
    ~TDefaultTransactionBracket();
    TDefaultTransactionBracket(const TDefaultTransactionBracket&) = delete;
    TDefaultTransactionBracket& operator=(const TDefaultTransactionBracket&) = delete;

    TIBTransaction* Transaction() const { return transaction_; }
    void Finish(bool succeeded);
    // Finish for the insert of the examination of that key (none: failed).
    // A commit whose answer is lost stands when the examination's row is in
    // db once connected again; otherwise EInsertUnsettled tells whether it
    // was stored. Not stored, its records are as before the insert (before);
    // where that cannot be told, record (the examination) is new again with
    // its key and marked with db (UnsettledInsert.h): saved once more into
    // db, it is stored once.
    void FinishInsert(TIBDatabase& db, const std::string& key, TDBObject* record = nullptr,
                      const KeyState* before = nullptr);
    // Finish for a record's insert that gave it a key (the generic record
    // operations: a patient, a system parameter row, ...), as
    // CommitRecordInsert settles it.
    void FinishRecordInsert(TIBDatabase& db, TDBObject& record, const KeyState& before);
    // Finish for the updates the image took, as CommitUpdates settles it.
    void FinishUpdate(TIBDatabase& db, TUpdateImage& image);

private:
    TIBTransaction* transaction_;
    bool restart_;
    bool wasActive_ = false;
};

// Commits the updates the image took by commit. One whose answer is lost
// stands when the rows hold what the updates changed once connected again;
// otherwise ECommitUnsettled tells whether they were stored.
void CommitUpdates(TIBDatabase& db, TUpdateImage& image, const std::function<void()>& commit);

// Runs the writes of a facade call before its commit, on db: where they
// fail with the connection to db interrupted, one box in the dialogs'
// words stands for theirs (OneBoxIfWritesInterrupted) and the answer is
// failed.
template <class R, class Fn>
R WritesBeforeCommit(TIBDatabase* db, R failed, Fn&& writes)
{
    R result = failed;
    OneBoxIfWritesInterrupted(db, [&] {
        result = writes();
        return result != failed;
    });
    return result;
}

// Lets the window's message loop run; the store families also give up the
// rest of their time slice.
void FacadeYield(bool giveUpTimeSlice = false);

// A form or dialog of the facade in the host's colour; an invalid colour
// leaves it as it is.
void Einfaerben(QWidget& form, const QColor& colour);

// The facade's error box: task-modal, error icon, caption "Fehler".
void ShowFacadeError(const std::string& message);
// A notice in the same box with caption "Hinweis" and the warning icon.
void ShowFacadeNotice(const std::string& message);

// Whether the connection to the facade's main database is interrupted.
bool MainConnectionInterrupted(TZuzOV& facade);
// What the user is told of a write of the facade that failed with e: where
// the connection to the main database is interrupted (found so as the write
// began, or broken on the way), the text of InterruptedConnectionText; a
// commit whose outcome is open tells its own.
std::string WriteFailureText(TZuzOV& facade, const Exception& e);

// Runs an operation; an Exception is answered with a rollback of the
// facade's default transaction when it is still running, the error box
// (with text's words for it) and the neutral result. Other exceptions pass.
void RollbackDefaultTransaction(TZuzOV& facade) noexcept;
template <class R, class Fn, class Text>
R RunGuarded(TZuzOV& facade, R neutral, Fn&& operation, Text&& text)
{
    try {
        return std::forward<Fn>(operation)();
    } catch (const Exception& e) {
        RollbackDefaultTransaction(facade);
        ShowFacadeError(text(e));
        return neutral;
    }
}
template <class R, class Fn>
R RunGuarded(TZuzOV& facade, R neutral, Fn&& operation)
{
    return RunGuarded(facade, std::move(neutral), std::forward<Fn>(operation),
                      [](const Exception& e) { return e.Message(); });
}
// The same for an operation that writes.
template <class R, class Fn>
R RunGuardedWrite(TZuzOV& facade, R neutral, Fn&& operation)
{
    return RunGuarded(facade, std::move(neutral), std::forward<Fn>(operation),
                      [&facade](const Exception& e) { return WriteFailureText(facade, e); });
}
// Runs a write whose errors reach its caller, except one raised with the
// connection to the main database interrupted (as the write began, say):
// that is told as RunGuardedWrite tells it and answered with failed.
template <class R, class Fn>
R TellInterruptedWrite(TZuzOV& facade, R failed, Fn&& write)
{
    try {
        return std::forward<Fn>(write)();
    } catch (const Exception& e) {
        if (!MainConnectionInterrupted(facade))
            throw;
        RollbackDefaultTransaction(facade);
        ShowFacadeError(WriteFailureText(facade, e));
        return failed;
    }
}
template <class Fn>
void RunGuarded(TZuzOV& facade, Fn&& operation)
{
    try {
        std::forward<Fn>(operation)();
    } catch (const Exception& e) {
        RollbackDefaultTransaction(facade);
        ShowFacadeError(e.Message());
    }
}
