/*
 * Notices that a transaction seen running at construction has ended, drops it and tells so once.
 */
#include "db/edit/EditTransaction.h"

#include "platform/ib/IBTransaction.h"

TEditTransaction::TEditTransaction(TIBTransaction* tr)
    : tr_(tr), running_(tr && tr->InTransaction())
{
}

bool TEditTransaction::Gone()
{
    if (!tr_ || !running_ || tr_->InTransaction())
        return false;
    tr_ = nullptr;
    return true;
}
