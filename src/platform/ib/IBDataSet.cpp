/*
 * Writes a posted or deleted row back through separate insert, modify and delete statements, each
 * created when its SQL text is first asked for. The Apply methods pass the row to Run, which binds
 * parameters by field name and executes. After an insert or a modify, RefreshRow overlays the row
 * with what the refresh statement reads back.
 */
#include "platform/ib/IBDataSet.h"

#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/Strings.h"

namespace {

bool HasText(TIBSQL* sql)
{
    return sql && !Trim(sql->SQL().Text()).empty();
}

}  // namespace

TIBDataSet::TIBDataSet(TComponent* owner) : TIBCustomDataSet(owner) {}

// Defined here because destroying the unique_ptr members needs the complete TIBSQL, which the
// header only declares.
TIBDataSet::~TIBDataSet() = default;

TIBSQL& TIBDataSet::Statement(std::unique_ptr<TIBSQL>& sql)
{
    if (!sql)
        sql = MakeComponent<TIBSQL>();
    return *sql;
}

TStringList& TIBDataSet::InsertSQL()
{
    return Statement(insert_).SQL();
}

TStringList& TIBDataSet::ModifySQL()
{
    return Statement(modify_).SQL();
}

TStringList& TIBDataSet::DeleteSQL()
{
    return Statement(delete_).SQL();
}

TStringList& TIBDataSet::RefreshSQL()
{
    return Statement(refresh_).SQL();
}

void TIBDataSet::Bind(std::unique_ptr<TIBSQL>& sql, const std::vector<Variant>* old,
                      const std::vector<Variant>& row)
{
    if (!HasText(sql.get()))
        throw EIBClientError("Die Liste " + Name() + " hat für diese Änderung keine Anweisung.");
    // Set before every run, so the statement follows a change of the dataset's connection or
    // transaction.
    sql->SetDatabase(Database());
    sql->SetTransaction(Transaction());
    TIBXSQLParams& params = sql->Params();
    for (int i = 0; i < params.Count(); ++i) {
        TIBXSQLParam* p = params.Items(i);
        const std::string& name = p->Name();
        // With old given, OLD_ID takes field ID from the old row. For an insert old is null, so
        // OLD_ID is looked up as a field of exactly that name.
        const bool isOld = old && name.size() > 4 && SameText(name.substr(0, 4), "OLD_");
        TField* f = FindField(isOld ? std::string_view(name).substr(4) : std::string_view(name));
        if (!f)
            throw EIBClientError("Kein Feld für den Parameter " + name);
        p->SetValue(isOld ? (*old)[f->Index()] : row[f->Index()]);
    }
}

void TIBDataSet::Run(std::unique_ptr<TIBSQL>& sql, const std::vector<Variant>* old,
                     const std::vector<Variant>& row)
{
    Bind(sql, old, row);
    sql->ExecQuery();
    sql->Close();
}

void TIBDataSet::RefreshRow(std::vector<Variant>& row, const std::vector<Variant>* old)
{
    if (!HasText(refresh_.get()))
        return;
    Bind(refresh_, old, row);
    refresh_->ExecQuery();
    // When no row comes back, the row stays as posted.
    if (!refresh_->Eof()) {
        for (int i = 0; i < refresh_->FieldCount(); ++i)
            if (TField* f = FindField(refresh_->Fields(i)->Name()); f && !f->Calculated())
                row[f->Index()] = refresh_->Fields(i)->AsVariant();
    }
    refresh_->Close();
}

void TIBDataSet::ApplyInsert(std::vector<Variant>& row)
{
    Run(insert_, nullptr, row);
    RefreshRow(row, nullptr);
}

void TIBDataSet::ApplyModify(const std::vector<Variant>& old, std::vector<Variant>& row)
{
    Run(modify_, &old, row);
    RefreshRow(row, &old);
}

void TIBDataSet::ApplyDelete(const std::vector<Variant>& old)
{
    // The deleted row serves as both old and current, so ID and OLD_ID bind the same value.
    Run(delete_, &old, old);
}
