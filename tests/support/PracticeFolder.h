#pragma once
// A folder of a practice's share, set up as practices harden them: it and
// its files belong to the practice's administrator and the practice's
// group; the folder's mode says whether the group may create files in it.
// Setting it up needs root (CanActAsOtherUser).

#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "support/OtherUser.h"
#include "support/TempDir.h"

namespace praxis {
inline constexpr gid_t kGruppe = 4700;
inline const TestUser kVerwalter{4711, kGruppe, {kGruppe}};
inline const TestUser kKollege{4712, kGruppe, {kGruppe}};
// A user outside the group, given access to a file by its access list.
inline const TestUser kDritter{4713, 4714, {4714}};

// The folder of the copies KeptCopy.h keeps for the user, whose data
// folder the tests' environment puts under XDG_DATA_HOME by uid.
inline std::string KopienOrdner(const TestUser& user)
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/" + std::to_string(user.uid) +
           "/orvano/Sicherungskopien";
}
}  // namespace praxis

class PracticeFolder {
public:
    // 0755: the group may change files but create none; 02775: a setgid
    // folder in which the group may create files. Made in a folder of its
    // own, or under the folder given.
    explicit PracticeFolder(mode_t mode, const std::string& under = {});

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Puts a file of the administrator and the group there.
    std::string Put(const std::string& name, std::string_view content, mode_t mode = 0660) const;

private:
    TempDir dir_;
    std::string path_;
};

// Gives the user read and write access to the file by an entry in its
// access list (a POSIX ACL).
void GrantAccess(const std::string& path, uid_t uid);
// Gives the user read and write access to every file made in the folder
// from now on, by an entry in its default access list.
void GrantAccessToNewFiles(const std::string& folder, uid_t uid);
