#include "db/record/Savepoint.h"

#include <atomic>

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

void TSavepoint::Release() noexcept
{
    if (!tr_)
        return;
    TIBTransaction* tr = tr_;
    tr_ = nullptr;
    attempt_->Keep();
    if (!tr->InTransaction())
        return;
    try {
        Run(*tr, "release savepoint " + name_ + " only");
    } catch (const std::exception&) {
        // Kept by the transaction until it ends; its writes stay either way.
    }
}

bool SaveUndoneOnFailure(TIBTransaction* tr, const std::function<bool()>& save)
{
    TSavepoint savepoint(tr);
    const bool ok = save();
    if (ok)
        savepoint.Release();
    return ok;
}
