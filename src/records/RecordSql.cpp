/*
 * Sets up statements on a database and transaction, joins generated SQL lines and closes
 * statements without raising.
 */
#include "records/RecordSql.h"

#include "platform/ib/IBSQL.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

std::unique_ptr<TIBSQL> NewStatement(TIBDatabase* db, TIBTransaction* tr, const std::string& text)
{
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(db);
    q->SetTransaction(tr);
    q->SQL().SetText(text);
    return q;
}

std::string GeneratedText(const TStringList& lines)
{
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        // Only a line consisting of ";" ends the text, and lines after it are dropped; a ";"
        // within a longer line stays.
        if (Trim(lines[i]) == ";")
            break;
        text += (text.empty() ? "" : "\n") + lines[i];
    }
    return text;
}

void CloseStatement(TIBSQL& q) noexcept
{
    try {
        q.Close();
        q.Unprepare();
    } catch (...) {
        // A lost connection takes the statement along.
    }
}
