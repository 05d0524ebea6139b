#include "platform/rtl/files/AccessList.h"

#include <acl/libacl.h>
#include <cerrno>
#include <initializer_list>
#include <sys/stat.h>

namespace {

constexpr std::initializer_list<acl_perm_t> kPerms = {ACL_READ, ACL_WRITE, ACL_EXECUTE};

acl_tag_t Tag(acl_entry_t entry)
{
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_get_tag_type(entry, &tag);
    return tag;
}

// The entries a mask limits: named users, the group and named groups.
bool UnderMask(acl_entry_t entry)
{
    const acl_tag_t tag = Tag(entry);
    return tag == ACL_USER || tag == ACL_GROUP_OBJ || tag == ACL_GROUP;
}

// Whether the entry is the named one of user.
bool NamesUser(acl_entry_t entry, uid_t user)
{
    if (Tag(entry) != ACL_USER)
        return false;
    const std::unique_ptr<void, decltype(&acl_free)> id(acl_get_qualifier(entry), &acl_free);
    return id && *static_cast<const uid_t*>(id.get()) == user;
}

// What the entry lets do (rwx, 0-7).
unsigned Perm(acl_entry_t entry)
{
    acl_permset_t set = nullptr;
    unsigned perm = 0;
    if (entry && acl_get_permset(entry, &set) == 0)
        for (const acl_perm_t p : kPerms)
            if (acl_get_perm(set, p) == 1)
                perm |= unsigned(p);
    return perm;
}

bool SetPerm(acl_entry_t entry, unsigned perm)
{
    acl_permset_t set = nullptr;
    if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0)
        return false;
    for (const acl_perm_t p : kPerms)
        if ((perm & unsigned(p)) && acl_add_perm(set, p) != 0)
            return false;
    return acl_set_permset(entry, set) == 0;
}

// The first entry of acl that is wanted; null where none is.
template <class Wanted>
acl_entry_t Find(acl_t acl, const Wanted& wanted)
{
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY)
        if (wanted(entry))
            return entry;
    return nullptr;
}

// Whether done is true for every entry of acl, tried in turn until one
// is not.
template <class Done>
bool ForEach(acl_t acl, const Done& done)
{
    return !Find(acl, [&](acl_entry_t e) { return !done(e); });
}

acl_entry_t FindTag(acl_t acl, acl_tag_t tag)
{
    return Find(acl, [&](acl_entry_t e) { return Tag(e) == tag; });
}

}  // namespace

std::optional<TAccessList> TAccessList::Of(int fd)
{
    acl_t acl = acl_get_fd(fd);
    return acl ? std::optional(TAccessList(acl)) : std::nullopt;
}

std::optional<TAccessList> TAccessList::Of(const std::string& path, acl_type_t type)
{
    acl_t acl = acl_get_file(path.c_str(), type);
    if (!acl)
        return std::nullopt;
    TAccessList list(acl);
    // A folder without a default list answers an empty one.
    if (acl_entries(acl) == 0) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        list.acl_.reset(acl_from_mode(st.st_mode));
        if (!list.acl_)
            return std::nullopt;
    }
    return list;
}

bool TAccessList::SetOn(int fd) const
{
    return acl_set_fd(fd, acl_.get()) == 0;
}

bool TAccessList::SetOn(const std::string& path, acl_type_t type) const
{
    return acl_set_file(path.c_str(), type, acl_.get()) == 0;
}

mode_t TAccessList::ModeBits() const
{
    mode_t mode = 0;
    acl_equiv_mode(acl_.get(), &mode);
    return mode & 0777;
}

bool TAccessList::Grant(uid_t user, unsigned perm)
{
    acl_entry_t mask = FindTag(acl_.get(), ACL_MASK);
    // Without a mask the group's entry stands for what the mask lets through.
    const unsigned before = Perm(mask ? mask : FindTag(acl_.get(), ACL_GROUP_OBJ));
    const auto isUser = [&](acl_entry_t e) { return NamesUser(e, user); };
    acl_entry_t entry = Find(acl_.get(), isUser);
    if (!entry && !(entry = NewEntry(ACL_USER, &user)))
        return false;
    const unsigned granted = Perm(entry) | (perm & 7);
    if (!SetPerm(entry, granted))
        return false;
    const unsigned wanted = before | granted;
    const auto narrowed = [&](acl_entry_t e) {
        return !UnderMask(e) || isUser(e) || SetPerm(e, Perm(e) & before);
    };
    if (wanted != before && !ForEach(acl_.get(), narrowed))
        return false;
    // Set, not worked out from the entries (acl_calc_mask): what the old
    // mask withheld from an entry's rights stays withheld.
    if (!mask && !(mask = NewEntry(ACL_MASK, nullptr)))
        return false;
    return SetPerm(mask, wanted);
}

acl_entry_t TAccessList::NewEntry(acl_tag_t tag, const uid_t* user)
{
    acl_t acl = acl_.release();
    acl_entry_t entry = nullptr;
    const bool made = acl_create_entry(&acl, &entry) == 0;
    acl_.reset(acl);
    if (!made)
        return nullptr;
    if (acl_set_tag_type(entry, tag) == 0 && (!user || acl_set_qualifier(entry, user) == 0))
        return entry;
    const int err = errno;
    acl_delete_entry(acl_.get(), entry);
    errno = err;
    return nullptr;
}
