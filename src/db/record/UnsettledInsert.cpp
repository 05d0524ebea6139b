#include "db/record/UnsettledInsert.h"

#include <map>
#include <mutex>
#include <string>

#include "db/record/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"

namespace {

// Each marked record with the key it was marked under; a record's
// destructor removes its mark.
struct TMarks {
    std::mutex mutex;
    std::map<const TDBObject*, std::string> keys;
};

TMarks& Marks()
{
    static TMarks marks;
    return marks;
}

}  // namespace

void MarkInsertUnsettled(const TDBObject& record)
{
    TMarks& m = Marks();
    const std::lock_guard lock(m.mutex);
    m.keys[&record] = VarToStr(record.ePK->vWert);
}

void ClearInsertUnsettled(const TDBObject& record)
{
    TMarks& m = Marks();
    const std::lock_guard lock(m.mutex);
    m.keys.erase(&record);
}

bool InsertUnsettled(const TDBObject& record)
{
    TMarks& m = Marks();
    const std::lock_guard lock(m.mutex);
    const auto it = m.keys.find(&record);
    return it != m.keys.end() && it->second == VarToStr(record.ePK->vWert);
}

bool UnsettledInsertStored(TDBObject& record, TIBDatabase& db, TIBTransaction& tr)
{
    if (!InsertUnsettled(record))
        return false;
    StartTransactionIfIdle(&tr);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText("select 1 from " + record.asTabellenname +
                     " where vcSurrogat_ = :vcSurrogat_");
    q->ParamByName("vcSurrogat_")->SetAsString(VarToStr(record.ePK->vWert));
    q->ExecQuery();
    const bool stored = !q->Eof();
    q->Close();
    if (stored) {
        record.bNeu = false;
        ClearInsertUnsettled(record);
    }
    return stored;
}
