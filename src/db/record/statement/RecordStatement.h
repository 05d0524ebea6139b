#pragma once
// Helpers shared by the record operations that run generated statements.

#include <exception>
#include <memory>
#include <string>

class TComponent;
class TDBObject;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TIBXSQLParam;
class TIBXSQLParams;
class TIBXSQLVAR;
class TStringList;

// The statement a record keeps in slot, made when missing, pointed at db
// and tr and given the lines of a generated statement without its closing
// ";" line, followed by extraLine when given. It stays prepared from call to
// call while database and text stay the same.
TIBSQL& RecordStatement(std::unique_ptr<TIBSQL>& slot, TIBDatabase* db, TIBTransaction* tr,
                        const TStringList& lines, const std::string& extraLine = "");

// Closes the statement and releases its preparation; never raises.
void ReleaseStatement(TIBSQL& q) noexcept;

// The parameter of that name: the spelling of the generated text first,
// else in any case (EIBClientError when there is none).
TIBXSQLParam* RecordParam(TIBXSQLParams& params, const std::string& name);

// The column of that name in the result, letters compared without case;
// null when the result has none. The search starts after column hint, which
// is set to the column found: properties declared in table order are each
// found at the first look.
TIBXSQLVAR* RecordColumn(TIBSQL& q, const std::string& name, int& hint);

// The message of a failed statement of the record: an engine error gets the
// record's table and, as far as the error tells, the field whose value the
// engine could not take; a text too long for its column is told by the
// name the user knows the field by (FieldLabel) and how many characters
// fit. A lock another workstation holds is told without the table, with
// the advice to try again. A lost connection and other errors keep their
// message.
std::string RecordErrorText(const std::exception& error, TIBSQL& q, const TDBObject& record);
