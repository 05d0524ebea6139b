#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shared file handling of the two stand-in interpretation libraries.
namespace hesstub {

#define HES_EXPORT extern "C" __attribute__((visibility("default")))

// Return values of the entries.
enum TResult : int {
    kOk = 0,
    kBadConfig = 1,    // RUN_LTE.CFG missing or not one 63-byte line
    kBadInput = 2,     // an input file is missing or damaged
    kWriteFailed = 3,  // a result file could not be written
    kInternal = 4,
};

struct TFailure {
    TResult result;
};

// Text of a path slot (at most 254 bytes, zero-terminated).
std::string SlotPath(const char* slot);
// Reads RUN_LTE.CFG beside the given result file; throws TFailure.
void ReadConfig(const std::string& resultFile);
// Whole file; throws TFailure (kBadInput) when it cannot be read.
std::string ReadInput(const std::string& path);
// Writes a result file (lines joined with CR LF); throws TFailure.
void WriteResult(const std::string& path, const std::vector<std::string>& lines);

// Beat table row: time in ms and beat code.
struct TBeat {
    int32_t time;
    int32_t code;
};
// Rows of whitespace-separated integers after skipHeaderWords words; a
// word that is not a number makes the file damaged (kBadInput).
std::vector<std::vector<long>> ParseRows(const std::string& text, int skipHeaderWords,
                                         int wordsPerRow);
// A beat table: three header words, then "index time code" rows.
std::vector<TBeat> ParseBeatTable(const std::string& text);

// Runs body and turns its failures into a return value.
template <class F>
int Guarded(F&& body)
{
    try {
        body();
        return kOk;
    } catch (const TFailure& f) {
        return f.result;
    } catch (...) {
        return kInternal;
    }
}

}  // namespace hesstub
