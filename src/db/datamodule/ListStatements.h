#pragma once
// Statements of the data module's selection lists, built from the sort keys
// of the selection frames. The column pieces come only from the tables in
// ListStatements.cpp; a search text is always a bound parameter.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One sort key per sort combo box; a value without a piece counts as none.
using TPatListSort = uint8_t;
using TUListSort = uint8_t;
using TTrListSort = uint8_t;
using TTrGrListSort = uint8_t;

// Search column of the patient list.
enum : uint8_t { scNone = 0, scName = 1, scIntID = 5, scExtID = 6 };

// The lists whose sort pieces differ.
enum class TSortedList { Patient, Examination, ExaminationJoin, Training, TrainingGroup };

// "ORDER BY a, b" from the keys[0..last], each piece once; "" without one.
std::string OrderByLine(TSortedList list, const uint8_t* keys, int last);

struct TListStatement {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> params;  // name, value
};

// The patient list. language "D" or "" searches every umlaut variant in
// upper case; any other language searches the text as typed.
TListStatement PatListStatement(const TPatListSort* keys, int last, bool bFilter,
                                uint8_t searchColumn, const std::string& searchText,
                                const std::string& language);

// The examination list: from the list procedure (with or without its
// language parameter) or, without it, a join.
std::vector<std::string> UListLines(const TUListSort* keys, int last, bool withProcedure,
                                    bool withLanguage);
std::vector<std::string> TrListLines(const TTrListSort* keys, int last);
std::vector<std::string> TrGrListLines(const TTrGrListSort* keys, int last);

// The search text upper-cased as the database's upper() does for UTF8 (every
// letter with a simple upper-case form; ß stays ß), in every case combination
// of its umlauts ä, ö, ü (2^n for 1 to 8 umlauts; from 9 on, two: the first
// umlaut lower, then upper case, the others as typed). Text is UTF-8.
std::vector<std::string> UmlautVariants(const std::string& text);
