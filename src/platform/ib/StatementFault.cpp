/*
 * Plays a lost connection when the seam asks for one: the running transactions of the database are
 * rolled back on the server first, then an IBStatus bound to the database reports the loss and
 * Check raises it.
 */
#include "platform/ib/StatementFault.h"

#include <ibase.h>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBStatus.h"
#include "platform/ib/IBTransaction.h"

std::function<bool(const std::string& sql)>& StatementFaultSeam()
{
    static std::function<bool(const std::string&)> seam;
    return seam;
}

void CheckStatementFault(TIBDatabase* db, const std::string& sql)
{
    const auto& seam = StatementFaultSeam();
    // An empty std::function throws when called, so the seam is tested before it is asked.
    if (!db || !seam || !seam(sql))
        return;
    for (TIBTransaction* tr : db->Transactions()) {
        if (!tr->InTransaction())
            continue;
        // The transaction keeps its handle until the connection is dropped.
        isc_tr_handle handle = *tr->Handle();
        IBStatus ignored;
        isc_rollback_transaction(&ignored, &handle);
    }
    IBStatus st(db);
    st.ReportLostConnection();
    st.Check();
}
