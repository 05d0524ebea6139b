#include "db/record/saves/Savepoint.h"

#include <atomic>

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"

namespace {

void Run(TIBTransaction& tr, const std::string& sql)
{
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(tr.DefaultDatabase());
    q->SetTransaction(&tr);
    q->SQL().SetText(sql);
    q->ExecQuery();
}

std::string NextName()
{
    static std::atomic<unsigned> counter{0};
    return "SP_SAVE_" + std::to_string(++counter);
}

}  // namespace

TSavepoint::TSavepoint(TIBTransaction* tr)
{
    if (!tr || !tr->InTransaction())
        return;
    try {
        name_ = NextName();
        Run(*tr, "savepoint " + name_);
        tr_ = tr;
        attempt_.emplace(*tr);
    } catch (const std::exception&) {
        // The save that follows meets the same fault and tells it.
    }
}

TSavepoint::~TSavepoint()
{
    // The attempt, unless kept, puts its records back on its own.
    if (!tr_ || !tr_->InTransaction())
        return;
    try {
        Run(*tr_, "rollback to savepoint " + name_);
        Run(*tr_, "release savepoint " + name_ + " only");
    } catch (const std::exception&) {
        // A lost connection takes the transaction and its savepoints along.
    }
}

void TSavepoint::Release()
{
    if (!tr_)
        return;
    // A transaction that ended within the attempt took the savepoint along.
    if (tr_->InTransaction())
        Run(*tr_, "release savepoint " + name_ + " only");
    tr_ = nullptr;
    attempt_->Keep();
}

bool SaveUndoneOnFailure(TIBDatabase* db, TIBTransaction* tr, const std::function<bool()>& save)
{
    return OneBoxIfInterrupted(db, [&] {
        TSavepoint savepoint(tr);
        if (!save())
            return false;
        try {
            savepoint.Release();
            return true;
        } catch (const std::exception& e) {
            ShowErrorBox(NotStoredText(e, tr));
            return false;
        }
    });
}
