#include "db/record/RecordTransaction.h"

#include "db/record/ErrorBox.h"
#include "db/record/RecordStatement.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

std::unique_ptr<TIBTransaction> NewRecordTransaction(TIBDatabase& db)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->SetDefaultAction(TACommit);
    tr->Params().Clear();
    tr->Params().Add("read_committed");
    tr->Params().Add("rec_version");
    tr->Params().Add("nowait");
    return tr;
}

TRecordTransaction::TRecordTransaction(TDBObject& record, TIBDatabase* db, TIBTransaction* tr)
    : record_(record)
{
    bool created = false;
    tr_ = record.CheckCreateIBTransaction(db, tr, created);
    if (created)
        owned_.reset(tr_);
}

TRecordTransaction::~TRecordTransaction()
{
    Rollback();
}

void TRecordTransaction::Start()
{
    if (owned_ && !owned_->InTransaction())
        owned_->StartTransaction();
}

void TRecordTransaction::Commit()
{
    if (owned_ && owned_->InTransaction())
        owned_->Commit();
}

void TRecordTransaction::Rollback() noexcept
{
    if (!owned_ || !owned_->InTransaction())
        return;
    try {
        owned_->Rollback();
    } catch (...) {
        // A lost connection takes the transaction along.
        owned_->ForgetHandle();
    }
}

bool TRecordTransaction::Run(std::unique_ptr<TIBSQL>& slot, TIBDatabase* db,
                             const TStringList& lines, const std::function<void(TIBSQL&)>& body,
                             const std::string& extraLine)
{
    TIBSQL* q = nullptr;
    try {
        q = &RecordStatement(slot, db, tr_, lines, extraLine);
        Start();
        body(*q);
        Commit();
        return true;
    } catch (const std::exception& e) {
        const std::string message = q ? RecordErrorText(e, *q, record_) : std::string(e.what());
        if (q)
            ReleaseStatement(*q);
        Rollback();
        ShowErrorBox(message);
        return false;
    }
}
