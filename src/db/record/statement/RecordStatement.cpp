/*
 * Sets up a record's reusable statement, finds its parameters and columns by name, and turns its
 * failures into messages. RecordStatement binds the statement and rewrites its text where needed;
 * RecordParam and RecordColumn then serve to fill it and read its result. After an error,
 * RecordErrorText uses the same statement to trace the failing parameter back to a property of the
 * record.
 */
#include "db/record/statement/RecordStatement.h"

#include <strings.h>

#include "db/record/messages/FieldLabel.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

// Lines of a generated statement that belong to its text: all but a closing
// ";" line and empty lines after it.
int StatementLineCount(const TStringList& sl)
{
    int n = sl.Count();
    // The lines "SELECT A", "FROM T", ";" and "" give 2. A semicolon at the end of a longer line
    // stays.
    while (n > 0 && (Trim(sl[n - 1]) == ";" || Trim(sl[n - 1]).empty()))
        --n;
    return n;
}

bool SameLines(const TStringList& have, const TStringList& lines, int n, const std::string& extra)
{
    // The counts are compared first, so that have[i] and have[n] exist below.
    if (have.Count() != n + (extra.empty() ? 0 : 1))
        return false;
    for (int i = 0; i < n; ++i)
        if (have[i] != lines[i])
            return false;
    return extra.empty() || have[n] == extra;
}

// The property bound to the parameter of that name, or null.
const TEigenschaft* BoundProperty(const TDBObject& record, const std::string& param)
{
    // An empty name must not match a property whose asParametername is empty as well.
    if (param.empty())
        return nullptr;
    if (strcasecmp(record.ePK->asParametername.c_str(), param.c_str()) == 0)
        return record.ePK.get();
    for (const TEigenschaftsListe* list : {record.elEigenschaften.get(), record.elForeignKeys.get(),
                                           record.elVerwaltungsfelder.get()})
        for (int i = 0; i < list->Count(); ++i) {
            const TEigenschaft* e = list->EigenschaftAt(i);
            if (strcasecmp(e->asParametername.c_str(), param.c_str()) == 0)
                return e;
        }
    return nullptr;
}

}  // namespace

TIBSQL& RecordStatement(std::unique_ptr<TIBSQL>& slot, TIBDatabase* db, TIBTransaction* tr,
                        const TStringList& lines, const std::string& extraLine)
{
    if (!slot)
        slot = MakeComponent<TIBSQL>();
    // The statement may still be open from its last use, so it is closed before its binding or
    // text changes.
    slot->Close();
    slot->SetDatabase(db);
    // Without tr the database's default transaction is used, so db must not be null then.
    slot->SetTransaction(tr ? tr : db->DefaultTransaction());
    const int n = StatementLineCount(lines);
    TStringList& sql = slot->SQL();
    // Equal text is left untouched, because setting it anew would give up the preparation kept
    // between calls.
    if (!SameLines(sql, lines, n, extraLine)) {
        sql.Clear();
        for (int i = 0; i < n; ++i)
            sql.Add(lines[i]);
        if (!extraLine.empty())
            sql.Add(extraLine);
    }
    return *slot;
}

void ReleaseStatement(TIBSQL& q) noexcept
{
    q.Close();
    q.Unprepare();
}

TIBXSQLParam* RecordParam(TIBXSQLParams& params, const std::string& name)
{
    for (int i = 0; i < params.Count(); ++i)
        if (params.Items(i)->Name() == name)
            return params.Items(i);
    return params.ByName(name);
}

TIBXSQLVAR* RecordColumn(TIBSQL& q, const std::string& name, int& hint)
{
    const int n = q.FieldCount();
    for (int k = 1; k <= n; ++k) {
        // With hint 2 and five columns the order is 3, 4, 0, 1, 2, so the hinted column comes
        // last; a hint of -1 starts at column 0. An empty result never gets here, which keeps n
        // from being zero in the division.
        const int i = (hint + k) % n;
        TIBXSQLVAR* col = q.Fields(i);
        if (strcasecmp(col->Name().c_str(), name.c_str()) == 0) {
            hint = i;
            return col;
        }
    }
    return nullptr;
}

std::string RecordErrorText(const std::exception& error, TIBSQL& q, const TDBObject& record)
{
    const auto* engine = dynamic_cast<const EIBInterBaseError*>(&error);
    // A lost connection is no matter of the record's table or fields.
    if (!engine || ConnectionInterrupted(q.Database()))
        return error.what();
    if (engine->LockConflict())
        return std::string(error.what()) + " Bitte versuchen Sie es später noch einmal.";
    const std::string param = q.FailedParamName(*engine);
    const TEigenschaft* e = BoundProperty(record, param);
    std::string text = error.what();
    // The engine's message is replaced only when the property is known, a length can be told and
    // the error is a truncation; table and field are appended in either case.
    if (const int fits = q.ParamTextLength(param);
        e && fits > 0 && engine->HasCode(isc_string_truncation))
        text = TextTooLong(*e, fits);
    text += "\nTabelle " + record.asTabellenname;
    if (e)
        text += ", Feld " + e->asFeldname + " (" + e->asName + ")";
    return text;
}
