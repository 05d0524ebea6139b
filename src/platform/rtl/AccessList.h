#pragma once
// A file's access list (POSIX ACL) in the form the kernel keeps it in the
// attribute "system.posix_acl_access": its owner, named users, its group,
// named groups, the mask over all but the owner and others, and others.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

inline constexpr const char* kAccessListAttribute = "system.posix_acl_access";

class TAccessList {
public:
    // The list the permission bits of mode stand for.
    static TAccessList FromMode(mode_t mode);
    // The list of an attribute's value; none where it is no access list.
    static std::optional<TAccessList> Parse(std::string_view value);

    // The attribute's value, entries in the kernel's order.
    std::string Bytes() const;
    // The permission bits (0777) a file with this list shows.
    mode_t ModeBits() const;
    // Lets user in with at least perm (rwx, 0-7) by a named entry. What
    // every other user and group may do stays as it was: where the mask
    // widens for the entry, the others' entries lose what the old mask
    // kept them from.
    void Grant(uid_t user, unsigned perm);

private:
    struct TEntry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    // The entry of tag (a named one: of id).
    const TEntry* Find(uint16_t tag, uint32_t id) const;
    TEntry* Find(uint16_t tag, uint32_t id);
    void Sort();

    std::vector<TEntry> entries_;
};
