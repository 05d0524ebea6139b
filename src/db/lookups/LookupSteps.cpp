/*
 * Shared steps for reading one value from a query and ending its transaction: FirstValue opens the
 * query around FieldText, and CommitIfActive falls back on RollbackIfActive when the commit fails.
 */
#include "db/lookups/LookupSteps.h"

#include "db/record/messages/ErrorBox.h"
#include "platform/ib/IBDataSetOpen.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

bool PasstInSpalte(const std::string& value, std::size_t columnChars)
{
    // Counts characters, not bytes: 30 umlauts fit a column of 30 although they take 60 bytes in
    // UTF-8.
    return Utf8Length(TrimRight(value)) <= columnChars;
}

std::string FieldText(TIBQuery& q, const char* field)
{
    return q.IsEmpty() ? std::string() : q.FieldByName(field)->AsString();
}

std::string FirstValue(TIBQuery& q, const char* field)
{
    TIBDataSetOpen open(q);
    return FieldText(q, field);
}

void CommitIfActive(TIBTransaction& tr)
{
    try {
        if (tr.InTransaction())
            tr.Commit();
    } catch (const std::exception& e) {
        ShowPlainErrorBox(e);
        RollbackIfActive(tr);
    }
}

void RollbackIfActive(TIBTransaction& tr) noexcept
{
    try {
        if (tr.InTransaction())
            tr.Rollback();
    } catch (...) {
    }
}
