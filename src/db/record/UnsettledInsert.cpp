/*
 * Carries an insert with an unknown outcome over to the record's next insert. The mark pairs the
 * key, as text, with the database it came from; UnsettledInsertRow needs both to match before it
 * looks for the row, and a row found turns the record into a stored one.
 */
#include "db/record/UnsettledInsert.h"

#include "db/record/DatabaseMark.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"

std::string InsertDatabase(TIBDatabase& db)
{
    // A connection lost before the commit is not attached again here.
    if (!db.Connected())
        return "";
    try {
        return RawFileDatabaseMark(db);
    } catch (const EIBError&) {
        return "";
    }
}

void MarkInsertUnsettled(TDBObject& record, const std::string& database)
{
    record.unsettledInsert = TDBObject::TUnsettledInsert{VarToStr(record.ePK->vWert), database};
}

void ClearInsertUnsettled(TDBObject& record)
{
    record.unsettledInsert.reset();
}

bool InsertUnsettled(const TDBObject& record)
{
    // Once the record holds another key the old mark no longer counts, though it is not removed
    // here.
    return record.unsettledInsert && record.unsettledInsert->key == VarToStr(record.ePK->vWert);
}

TUnsettledRow UnsettledInsertRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr)
{
    // InsertUnsettled comes first: it guards the access to the optional and spares an unmarked
    // record the question for the database's mark.
    if (!InsertUnsettled(record) || record.unsettledInsert->database != RawFileDatabaseMark(db))
        return TUnsettledRow::None;
    StartTransactionIfIdle(&tr);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText("select 1 from " + record.asTabellenname +
                     " where vcSurrogat_ = :vcSurrogat_");
    q->ParamByName("vcSurrogat_")->SetAsString(record.unsettledInsert->key);
    q->ExecQuery();
    const bool stored = !q->Eof();
    q->Close();
    if (!stored)
        return TUnsettledRow::NotStored;
    record.bNeu = false;
    ClearInsertUnsettled(record);
    return TUnsettledRow::Stored;
}
