#include "records/RecordSql.h"

#include "platform/ib/IBSQL.h"
#include "platform/rtl/Component.h"

std::unique_ptr<TIBSQL> NewStatement(TIBDatabase* db, TIBTransaction* tr, const std::string& text)
{
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(db);
    q->SetTransaction(tr);
    q->SQL().SetText(text);
    return q;
}
