#pragma once
// How many characters each text column of a table holds, and which columns
// hold numbers, as the database describes a query on the table. Read once
// per table while the connection lasts; a connection that closes forgets
// what it read. Window thread only.

#include <map>
#include <string>

class TIBDatabase;

// The text columns (CHAR, VARCHAR) of the table, by upper-case name, with
// the characters each holds. The table name must be a plain identifier
// (EIBClientError otherwise); an engine error (no such table, no
// connection) reaches the caller and nothing is kept.
std::map<std::string, int> TextColumnLengths(TIBDatabase& db, const std::string& table);

// A number column: whole or with a fraction, and the values it can hold.
struct TNumberColumn {
    bool Whole = false;
    double Min = 0;
    double Max = 0;
    bool operator==(const TNumberColumn&) const = default;
};

// The number columns of the table, by upper-case name: SMALLINT, INTEGER and
// BIGINT whole, with a scale (NUMERIC, DECIMAL), FLOAT and DOUBLE PRECISION
// with a fraction; each with the range its storage holds (a NUMERIC(9, 2)
// kept as INTEGER: -21474836.48 to 21474836.47). Errors as TextColumnLengths.
std::map<std::string, TNumberColumn> NumberColumns(TIBDatabase& db, const std::string& table);
