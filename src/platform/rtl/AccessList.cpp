/*
 * Converts an access list between the attribute's bytes, a vector of entries and permission bits,
 * and grants rights to a named user. A list comes from FromMode or Parse, is changed by Grant and
 * goes back through Bytes. Both sources ensure entries for owner, group and others; Grant relies
 * on this and reads the group's entry without a null check.
 */
#include "platform/rtl/AccessList.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kVersion = 2;  // ACL_EA_VERSION
constexpr uint32_t kNoId = uint32_t(-1);
constexpr std::size_t kEntrySize = 8;
enum : uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};

uint32_t Le(std::string_view bytes, std::size_t at, int size)
{
    // Starts at the highest byte, so 02 00 00 00 reads as 2. The caller checks that the bytes
    // exist.
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return v;
}

void PutLe(std::string& out, uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The entries a mask limits: named users, the group and named groups.
bool UnderMask(uint16_t tag)
{
    return tag == kUser || tag == kGroupObj || tag == kGroup;
}

}  // namespace

TAccessList TAccessList::FromMode(mode_t mode)
{
    TAccessList list;
    list.entries_ = {{kUserObj, uint16_t((mode >> 6) & 7), kNoId},
                     {kGroupObj, uint16_t((mode >> 3) & 7), kNoId},
                     {kOther, uint16_t(mode & 7), kNoId}};
    return list;
}

std::optional<TAccessList> TAccessList::Parse(std::string_view value)
{
    // A version of 4 bytes and then whole entries of 8: three entries make 28 bytes. The length is
    // tested first because Le checks no bounds.
    if (value.size() < 4 || (value.size() - 4) % kEntrySize != 0 || Le(value, 0, 4) != kVersion)
        return std::nullopt;
    TAccessList list;
    for (std::size_t at = 4; at < value.size(); at += kEntrySize)
        list.entries_.push_back(
            {uint16_t(Le(value, at, 2)), uint16_t(Le(value, at + 2, 2)), Le(value, at + 4, 4)});
    const auto has = [&](uint16_t tag) { return list.Find(tag, kNoId) != nullptr; };
    if (!has(kUserObj) || !has(kGroupObj) || !has(kOther))
        return std::nullopt;
    return list;
}

std::string TAccessList::Bytes() const
{
    std::string out;
    PutLe(out, kVersion, 4);
    for (const TEntry& e : entries_) {
        PutLe(out, e.tag, 2);
        PutLe(out, e.perm, 2);
        PutLe(out, e.id, 4);
    }
    return out;
}

mode_t TAccessList::ModeBits() const
{
    const auto perm = [&](uint16_t tag) {
        const TEntry* e = Find(tag, kNoId);
        return e ? mode_t(e->perm & 7) : mode_t(0);
    };
    const TEntry* mask = Find(kMask, kNoId);
    // Where a mask exists, the middle digit shows the mask and not the group's own rights: group 5
    // under mask 7 shows 7.
    const mode_t group = mask ? mode_t(mask->perm & 7) : perm(kGroupObj);
    return (perm(kUserObj) << 6) | (group << 3) | perm(kOther);
}

void TAccessList::Grant(uid_t user, unsigned perm)
{
    TEntry* mask = Find(kMask, kNoId);
    // Without a mask the group's entry stands for what the mask lets through.
    const uint16_t before = mask ? mask->perm : Find(kGroupObj, kNoId)->perm;
    if (TEntry* e = Find(kUser, uint32_t(user)))
        e->perm = uint16_t(e->perm | (perm & 7));
    else
        entries_.push_back({kUser, uint16_t(perm & 7), uint32_t(user)});
    // The mask must cover the user's whole entry, including bits it held before this call. From
    // mode 0640 with perm 6, before is 4 and wanted 6; the group keeps 4 & 4 = 4, a mask of 6 is
    // added, and ModeBits then gives 0660.
    uint16_t wanted = before;
    for (const TEntry& e : entries_)
        if (e.tag == kUser && e.id == uint32_t(user))
            wanted = uint16_t(wanted | e.perm);
    // A wider mask would bring to life bits that the old one held back in other entries, so those
    // are cut to the old mask. The user's own entry is left out, or the grant would be lost.
    if (wanted != before)
        for (TEntry& e : entries_)
            if (UnderMask(e.tag) && !(e.tag == kUser && e.id == uint32_t(user)))
                e.perm = uint16_t(e.perm & before);
    if (mask)
        mask->perm = wanted;
    else
        entries_.push_back({kMask, wanted, kNoId});
    Sort();
}

const TAccessList::TEntry* TAccessList::Find(uint16_t tag, uint32_t id) const
{
    for (const TEntry& e : entries_)
        if (e.tag == tag && e.id == id)
            return &e;
    return nullptr;
}

TAccessList::TEntry* TAccessList::Find(uint16_t tag, uint32_t id)
{
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting back is allowed since the object is not const here.
    return const_cast<TEntry*>(std::as_const(*this).Find(tag, id));
}

void TAccessList::Sort()
{
    // Tag values rise from owner to others, so ordering by tag puts named users right after the
    // owner; the id orders entries of the same tag.
    std::sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
}
