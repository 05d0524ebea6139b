/*
 * Reads, checks and writes the text files through which the two interpretation passes exchange
 * data. Problems with the files leave as a TFailure carrying the result code, which Guarded turns
 * into the return value of the entry. The parsers work on text already loaded by ReadInput, and
 * ParseBeatTable is a thin layer over ParseRows.
 */
#include "analysis/hesstub/HesStubFiles.h"

#include <cstring>
#include <sstream>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

namespace hesstub {

namespace {
constexpr std::size_t kSlot = 255;
constexpr int kConfigFields = 21;
}  // namespace

std::string SlotPath(const char* slot)
{
    // The bounded length stops the read at the slot's end when no terminator is found.
    return std::string(slot, strnlen(slot, kSlot));
}

void ReadConfig(const std::string& resultFile)
{
    std::string text;
    try {
        text = ReadFileBytes(ExtractFilePath(resultFile) + "RUN_LTE.CFG");
    } catch (const Exception&) {
        throw TFailure{kBadConfig};
    }
    // 19 * 3 + 1 + 3 = 61 columns, followed by CR LF, make 63 bytes.
    if (text.size() != 63 || text.compare(61, 2, "\r\n") != 0)
        throw TFailure{kBadConfig};
    // Nineteen fields of three columns, one of one, one of three.
    std::size_t at = 0;
    for (int field = 0; field < kConfigFields; ++field) {
        const std::size_t width = field == 19 ? 1 : 3;
        const std::string word = Trim(text.substr(at, width));
        int value = 0;
        // The values are only checked for being integers and then dropped.
        if (!TryStrToInt(word, value))
            throw TFailure{kBadConfig};
        at += width;
    }
}

std::string ReadInput(const std::string& path)
{
    try {
        return ReadFileBytes(path);
    } catch (const Exception&) {
        throw TFailure{kBadInput};
    }
}

void WriteResult(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    try {
        WriteFileAtomic(path, text);
    } catch (const Exception&) {
        throw TFailure{kWriteFailed};
    }
}

std::vector<std::vector<long>> ParseRows(const std::string& text, int skipHeaderWords,
                                         int wordsPerRow)
{
    std::istringstream in(text);
    std::string word;
    for (int i = 0; i < skipHeaderWords; ++i)
        if (!(in >> word))
            throw TFailure{kBadInput};
    std::vector<std::vector<long>> rows;
    std::vector<long> row;
    while (in >> word) {
        std::size_t used = 0;
        long value = 0;
        try {
            value = std::stol(word, &used);
        } catch (const std::exception&) {
            throw TFailure{kBadInput};
        }
        // stol stops at the first character it cannot use, so "12a" consumes 2 of 3 characters and
        // is rejected here.
        if (used != word.size())
            throw TFailure{kBadInput};
        row.push_back(value);
        // A moved-from vector has an unspecified state; clear makes it reusable for the next row.
        if (int(row.size()) == wordsPerRow)
            rows.push_back(std::move(row)), row.clear();
    }
    // Leftover words mean an incomplete last row, such as 7 words at 3 per row.
    if (!row.empty())
        throw TFailure{kBadInput};
    return rows;
}

std::vector<TBeat> ParseBeatTable(const std::string& text)
{
    std::vector<TBeat> beats;
    // The leading index is dropped, and beats keep their file order.
    for (const auto& row : ParseRows(text, 3, 3))
        beats.push_back({int32_t(row[1]), int32_t(row[2])});
    return beats;
}

}  // namespace hesstub
