// The mark of a save cut off while it wrote a shared file over where it is
// (SaveMarkOf, BearsSaveMarkOf) read from a file's bytes. Every mark read
// with an id is one the file bears; a mark written with fields of the
// input reads back with its id and time whole, cut at any point after its
// head, and under a short content written over its start.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/rtl/files/SaveMark.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The mark, read from the content, tells the save id and its time.
void RequireSave(std::string_view content, const TSaveMark& mark, bool time)
{
    const std::optional<TSaveMark> read = SaveMarkOf(content);
    Require(read && read->id == mark.id && BearsSaveMarkOf(content, mark.id));
    Require(!time || read->time == mark.time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::Bytes(data, size);
    if (const std::optional<TSaveMark> read = SaveMarkOf(bytes); read && !read->id.empty())
        Require(BearsSaveMarkOf(bytes, read->id));

    const std::vector<std::string_view> parts = fuzz::Parts(bytes, 4);
    TSaveMark mark = NewSaveMark();
    mark.workstation = std::string(parts[0]);
    mark.user = std::string(parts[1]);
    mark.copy = std::string(parts[2]);
    const std::string line = SaveMarkBytes(mark);
    Require(line.size() <= kSaveMarkMax && line.find('\n') == line.size() - 1);
    const std::string content(parts[3]);
    RequireSave(line + content, mark, true);
    for (std::size_t cut = SaveMarkHeadSize(); cut <= line.size(); ++cut)
        RequireSave(line.substr(0, cut), mark, false);
    // A content shorter than the mark's head written over its start, the
    // rest of the mark after it (a content that is a mark's start itself
    // names its own save).
    if (content.size() < SaveMarkHeadSize() && !SaveMarkOf(content))
        RequireSave(content + line.substr(content.size()), mark, false);
    return 0;
}
