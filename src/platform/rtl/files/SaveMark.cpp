#include "platform/rtl/files/SaveMark.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <algorithm>
#include <unistd.h>

#include "platform/rtl/files/RandomBytes.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr std::string_view kStart = "#~orvano-speichert~";
constexpr std::size_t kIdLength = 24;
constexpr std::size_t kFieldMax = 64;

std::string NewId()
{
    unsigned char bytes[kIdLength / 2] = {};
    FillRandom(bytes, sizeof bytes);
    std::string id;
    for (const unsigned char b : bytes)
        id += Format("%02x", unsigned(b));
    return id;
}

std::string HostName()
{
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0 || !*name)
        return "unbekannt";
    return name;
}

std::string UserName()
{
    const uid_t uid = ::geteuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && *found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// A field's text as the line may hold it: no line break, no blank where a
// blank ends the field, and not too long.
std::string Field(std::string_view text, bool blanks, std::size_t max)
{
    std::string out;
    for (const char c : text.substr(0, max)) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += u < 0x20 || u == 0x7f ? '?' : (!blanks && c == ' ') ? '_' : c;
    }
    return out;
}

std::string Head(std::string_view id)
{
    return std::string(kStart) + " id=" + std::string(id);
}

// The mark's end: its start's word again with the id, and the line's end.
std::string Tail(std::string_view id)
{
    return " " + std::string(kStart.substr(1)) + std::string(id) + "\n";
}

// The value of key in the line, up to the next blank (or the line's end
// where last); "" where missing.
std::string Value(std::string_view line, std::string_view key, bool last)
{
    const std::string tag = " " + std::string(key) + "=";
    const std::size_t at = line.find(tag);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(at + tag.size());
    return std::string(last ? rest : rest.substr(0, rest.find(' ')));
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

}  // namespace

TSaveMark NewSaveMark()
{
    TSaveMark mark;
    mark.id = NewId();
    mark.time = std::time(nullptr);
    mark.workstation = HostName();
    mark.user = UserName();
    return mark;
}

std::string SaveMarkFields(const TSaveMark& mark, std::size_t room)
{
    const std::string fields = " zeit=" + std::to_string(static_cast<long long>(mark.time)) +
                               " arbeitsplatz=" + Field(mark.workstation, false, kFieldMax) +
                               " benutzer=" + Field(mark.user, false, kFieldMax) +
                               (mark.kept ? " vorher=" + FileStretchText(*mark.kept, true) : "") +
                               " kopie=";
    std::string copy = Field(mark.copy, true, mark.copy.size());
    // A path too long for the room keeps its end: the copy's own name.
    if (const std::size_t left = room - std::min(room, fields.size()); copy.size() > left)
        copy = "…" + copy.substr(copy.size() - (left - std::min<std::size_t>(left, 3)));
    return fields + copy;
}

std::string SaveMarkBytes(const TSaveMark& mark)
{
    const std::string head = Head(mark.id);
    const std::string tail = Tail(mark.id);
    return head + SaveMarkFields(mark, kSaveMarkMax - head.size() - tail.size()) + tail;
}

std::size_t SaveMarkHeadSize()
{
    return Head(std::string(kIdLength, '0')).size();
}

namespace {

// The id the content's end names as a mark's end does; "" where none.
std::string IdAtEnd(std::string_view content)
{
    const std::size_t size = Tail(std::string(kIdLength, '0')).size();
    if (content.size() < size)
        return {};
    const std::string_view end = content.substr(content.size() - size);
    const std::string_view id = end.substr(end.size() - 1 - kIdLength, kIdLength);
    return end == Tail(id) && IsSaveId(id) ? std::string(id) : std::string();
}

// The id the mark's line names right after its start; "" where none.
std::string IdAtStart(std::string_view line)
{
    const std::string head = std::string(kStart) + " id=";
    if (!StartsWith(line, head))
        return {};
    const std::string_view rest = line.substr(head.size());
    const std::string_view id = rest.substr(0, rest.find(' '));
    return IsSaveId(id) ? std::string(id) : std::string();
}

// The mark's fields from its line, as far as they are there; the copy's
// path ends at the mark's end.
TSaveMark Fields(std::string_view line, std::string id)
{
    TSaveMark mark = SaveMarkFieldsOf(line);
    mark.id = std::move(id);
    std::string tail = Tail(mark.id);
    tail.pop_back();
    std::string& copy = mark.copy;
    if (copy.size() >= tail.size() &&
        copy.compare(copy.size() - tail.size(), tail.size(), tail) == 0)
        copy.resize(copy.size() - tail.size());
    return mark;
}

}  // namespace

TSaveMark SaveMarkFieldsOf(std::string_view text)
{
    TSaveMark mark;
    mark.time = std::time_t(std::strtoll(Value(text, "zeit", false).c_str(), nullptr, 10));
    mark.workstation = Value(text, "arbeitsplatz", false);
    mark.user = Value(text, "benutzer", false);
    mark.kept = FileStretchOf(Value(text, "vorher", false), true);
    mark.copy = Value(text, "kopie", true);
    return mark;
}

std::optional<TSaveMark> SaveMarkOf(std::string_view content)
{
    if (StartsWith(content, kStart)) {
        std::string_view line = content.substr(0, kSaveMarkMax);
        const std::size_t end = line.find('\n');
        if (end == std::string_view::npos) {
            // Cut: what follows the id may be cut as well.
            TSaveMark mark;
            mark.id = IdAtStart(line);
            return mark;
        }
        line = line.substr(0, end);
        return Fields(line, IdAtStart(line));
    }
    std::string id = IdAtEnd(content);
    if (id.empty())
        return std::nullopt;
    // A short content written over the mark's start: its fields follow.
    std::string_view line = content.substr(content.size() - std::min(content.size(), kSaveMarkMax));
    line.remove_suffix(1);
    line = line.substr(line.rfind('\n') == std::string_view::npos ? 0 : line.rfind('\n') + 1);
    return Fields(line, std::move(id));
}

bool StartsWithSaveMark(std::string_view content)
{
    return StartsWith(content, kStart);
}

bool SavedByThisUserHere(const TSaveMark& mark)
{
    return mark.workstation == Field(HostName(), false, kFieldMax) &&
           mark.user == Field(UserName(), false, kFieldMax);
}

bool IsSaveId(std::string_view text)
{
    return text.size() == kIdLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool BearsSaveMarkOf(std::string_view content, std::string_view id)
{
    return StartsWith(content, Head(id)) || IdAtEnd(content) == id;
}
