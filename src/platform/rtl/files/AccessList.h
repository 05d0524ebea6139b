#pragma once
// A file's access list (POSIX ACL) through the system's ACL library: its
// owner, named users, its group, named groups, the mask over all but the
// owner and others, and others.

#include <memory>
#include <optional>
#include <string>
#include <sys/acl.h>
#include <sys/types.h>
#include <type_traits>

class TAccessList {
public:
    // The list of the file open at fd, or the one its permission bits stand
    // for where it has none; none with errno where it cannot be read
    // (ENOTSUP: the file system keeps no access lists).
    static std::optional<TAccessList> Of(int fd);
    // The list of type (ACL_TYPE_ACCESS; ACL_TYPE_DEFAULT: the one a folder
    // gives the files made in it) of path, or the one its permission bits
    // stand for where it has none; none with errno where it cannot be read.
    static std::optional<TAccessList> Of(const std::string& path, acl_type_t type);

    // Gives the list to the file open at fd, or as type to path; false with
    // errno where that fails.
    bool SetOn(int fd) const;
    bool SetOn(const std::string& path, acl_type_t type) const;
    // The permission bits (0777) a file with this list shows: the group's
    // are the mask's where there is one.
    mode_t ModeBits() const;
    // Lets user in with at least perm (rwx, 0-7) by a named entry. What
    // every other user and group may do stays as it was: where the mask
    // widens for the entry, the others' entries lose what the old mask
    // kept them from. False with errno where the list takes no entry.
    bool Grant(uid_t user, unsigned perm);

private:
    struct TFree {
        void operator()(void* p) const { acl_free(p); }
    };
    using TAcl = std::unique_ptr<std::remove_pointer_t<acl_t>, TFree>;

    explicit TAccessList(acl_t acl) : acl_(acl) {}
    // A new entry of tag (a named user's: of user); null with errno where
    // none can be made.
    acl_entry_t NewEntry(acl_tag_t tag, const uid_t* user);

    TAcl acl_;
};
