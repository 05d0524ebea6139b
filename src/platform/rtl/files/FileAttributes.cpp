#include "platform/rtl/files/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/files/AccessList.h"

namespace {

// What a call that fills a buffer of its asking answers, asked again
// while the answer grows between the asking and the filling; nullopt
// with errno on failure.
template <class Call>
std::optional<std::string> Sized(const Call& call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string buffer(std::size_t(size), '\0');
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(std::size_t(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the extended attributes a list call answers; none where
// the file system keeps none.
template <class List>
std::optional<std::vector<std::string>> Names(const List& list)
{
    const std::optional<std::string> all = Sized(list);
    if (!all)
        return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
    std::vector<std::string> names;
    for (std::size_t start = 0; start < all->size();) {
        const std::size_t end = all->find('\0', start);
        names.push_back(all->substr(start, end - start));
        start = end == std::string::npos ? all->size() : end + 1;
    }
    return names;
}

// Gives the file the old one's group; false where this user may not.
bool TakeGroup(int fd, const struct stat& st)
{
    struct stat now {};
    const auto same = [&] { return ::fstat(fd, &now) == 0 && now.st_gid == st.st_gid; };
    return same() || (::fchown(fd, uid_t(-1), st.st_gid) == 0 && same());
}

// Gives the file the old one's owner; false where this user may not.
bool TakeOwner(int fd, const struct stat& st)
{
    struct stat now {};
    const auto same = [&] { return ::fstat(fd, &now) == 0 && now.st_uid == st.st_uid; };
    return same() || (::fchown(fd, st.st_uid, gid_t(-1)) == 0 && same());
}

// Lets the previous owner do what the owner's bits of st let them do, by
// a named entry in the new file's access list; the permission bits the
// file is to get, or none where the entry cannot be made. A file system
// that keeps no access lists leaves the previous owner what the group's
// and others' bits give.
std::optional<mode_t> KeepPreviousOwnersAccess(int fd, const struct stat& st)
{
    std::optional<TAccessList> list = TAccessList::Of(fd);
    if (list && list->Grant(st.st_uid, (st.st_mode >> 6) & 7) && list->SetOn(fd))
        return (st.st_mode & 07000) | list->ModeBits();
    return errno == ENOTSUP ? std::optional(st.st_mode & 07777) : std::nullopt;
}

bool TakeAttributes(int fd, const std::string& from)
{
    const char* path = from.c_str();
    const auto theirs = Names([&](char* b, std::size_t n) { return ::listxattr(path, b, n); });
    const auto ours = Names([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); });
    if (!theirs || !ours)
        return false;
    for (const std::string& name : *theirs) {
        const char* key = name.c_str();
        const auto value =
            Sized([&](void* b, std::size_t n) { return ::getxattr(path, key, b, n); });
        if (!value)
            return false;
        // One the new file already has as it is stays untouched: a
        // security label, say, that this user could not set.
        if (Sized([&](void* b, std::size_t n) { return ::fgetxattr(fd, key, b, n); }) != value &&
            ::fsetxattr(fd, key, value->data(), value->size(), 0) != 0)
            return false;
    }
    // What the new file got from its folder (a default access list) and
    // the old one had not.
    for (const std::string& name : *ours)
        if (std::find(theirs->begin(), theirs->end(), name) == theirs->end() &&
            ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    return true;
}

}  // namespace

TTakenOver TakeOwnerAndAttributes(int fd, const std::string& from, const struct stat& st)
{
    TTakenOver taken;
    taken.mode = st.st_mode & 07777;
    if (!TakeGroup(fd, st) || !TakeAttributes(fd, from))
        return taken;
    if (!TakeOwner(fd, st)) {
        const std::optional<mode_t> mode = KeepPreviousOwnersAccess(fd, st);
        if (!mode)
            return taken;
        taken.mode = *mode;
    }
    taken.whole = true;
    return taken;
}
