/*
 * Joins a generated statement's lines into text, and makes and releases the query that runs it.
 */
#include "db/RecordStatement.h"

#include "platform/ib/IBSQL.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

std::string StatementText(const TStringList& sl)
{
    int n = sl.Count();
    // Drops blank and lone ";" lines from the end only; a ";" at the end of a longer line stays.
    while (n > 0 && (Trim(sl[n - 1]) == ";" || Trim(sl[n - 1]).empty()))
        --n;
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i)
            text += "\n";
        text += sl[i];
    }
    return text;
}

std::unique_ptr<TIBSQL> NewRecordStatement(TIBDatabase* db, TIBTransaction* tr,
                                           const std::string& text)
{
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(db);
    q->SetTransaction(tr);
    q->SQL().SetText(text);
    return q;
}

void ReleaseStatement(TIBSQL& q) noexcept
{
    q.Close();
    q.Unprepare();
}
