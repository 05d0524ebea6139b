/*
 * Makes sure a step's transaction ends however the step leaves, by answer or by exception.
 */
#include "db/update/UpdateTransaction.h"

#include <exception>

#include "db/record/messages/ErrorBox.h"
#include "platform/ib/IBTransaction.h"

void RollbackWhenActive(TIBTransaction& tr)
{
    try {
        if (tr.InTransaction())
            tr.Rollback();
    } catch (const std::exception&) {
        // the original error is the one to show
    }
}

bool RunUpdateTransaction(TIBTransaction& tr, const std::function<bool()>& step)
{
    try {
        if (!step()) {
            RollbackWhenActive(tr);
            return false;
        }
        // The step may have ended the transaction itself. A commit that throws lands in the catch
        // below and is rolled back.
        if (tr.InTransaction())
            tr.Commit();
        return true;
    } catch (const std::exception& e) {
        RollbackWhenActive(tr);
        ShowErrorBox(e);
        return false;
    }
}
