#pragma once
// Whether rows a store meant to write are in the database: asked where the
// store's outcome is open (its commit lost the connection, or its process
// ended before it settled its raw file). Each question runs in a
// transaction of its own; a lost connection is attached again first, and
// while it cannot be made again (a server that restarts) the question is
// asked again for a few seconds. Errors then pass (EIBError when the
// database cannot be asked): the answer is unknown.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TDateTime;
class TIBDatabase;
class TIBSQL;

// The answer of one of the questions below, or nothing where the database
// cannot be asked (its error is then no answer).
std::optional<bool> AnswerIfKnown(const std::function<bool()>& question);

// The examination's event row of that key is there.
bool EventRowStored(TIBDatabase& db, const std::string& eventKey);

// A Holter signal row names the raw file of that bare name.
bool RawFileNamedByRow(TIBDatabase& db, const std::string& rawFileName);

// The row of that key is in the table (every record's key is vcSurrogat_).
bool RecordRowStored(TIBDatabase& db, const std::string& table, const std::string& key);

// The examination's event row of that key carries the transfer mark ("A").
bool EventRowMarked(TIBDatabase& db, const std::string& eventKey);

// The keys of the examinations' event rows under that patient with that
// event code and creation user and time, as a copy into another database
// carries them from its source. Several examinations may share them.
std::vector<std::string> CopiedEventKeys(TIBDatabase& db, const std::string& patientKey,
                                         const std::string& eventCode,
                                         const std::string& createUser,
                                         const TDateTime& createDatum);

// Runs the select as the questions above do: a lost connection is attached
// again and the select tried again for a few seconds. bind is called before
// each try (it resets what read collects); read gets each row.
void AskStoredRows(TIBDatabase& db, const std::string& sql,
                   const std::function<void(TIBSQL&)>& bind,
                   const std::function<void(TIBSQL&)>& read);

// Between two tries of a database that cannot be reached a question waits
// (a quarter of a second, for five seconds in all). A test replaces the
// clock and the pause, each where set, so that the tries run in its time.
struct TStoredRowsClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::steady_clock::duration)> pause;
};
TStoredRowsClock& StoredRowsClockSeam();

// The system parameter of the five keys (the row the key procedure finds)
// holds exactly these bytes in its blob; a null blob holds "".
bool SysParBlobHolds(TIBDatabase& db, const std::array<std::string, 5>& keys,
                     const std::string& bytes);
