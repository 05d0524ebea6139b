/*
 * Builds a folder with a fixed owner, group and mode, puts files into it and adds access-list
 * entries for single users. Each system call's result goes through one check that throws
 * std::runtime_error, so a half-made folder stops the test. The constructor must succeed before
 * files can be put there.
 */
#include "support/PracticeFolder.h"

#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files/AccessList.h"
#include "platform/rtl/files/AtomicFile.h"

namespace {

void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("Praxisordner: " + what);
}

// Grants the user read and write access by an entry in the path's access
// list of type (its own, or the one for new files).
void Grant(const std::string& path, acl_type_t type, uid_t uid)
{
    std::optional<TAccessList> list = TAccessList::Of(path, type);
    // 6 is read (4) plus write (2); the list changes only in memory until SetOn stores it.
    Check(list && list->Grant(uid, 6) && list->SetOn(path, type), "ACL " + path);
}

}  // namespace

PracticeFolder::PracticeFolder(mode_t mode, const std::string& under)
    : path_((under.empty() ? dir_.Path() : under) + "/praxis")
{
    Check(::chmod(dir_.Path().c_str(), 0711) == 0, "chmod " + dir_.Path());
    Check(::mkdir(path_.c_str(), 0700) == 0, "mkdir " + path_);
    Check(::chown(path_.c_str(), praxis::kVerwalter.uid, praxis::kGruppe) == 0, "chown " + path_);
    // Set apart from mkdir, whose mode the umask cuts: under umask 022, 02775 would lose the
    // group's write bit.
    Check(::chmod(path_.c_str(), mode) == 0, "chmod " + path_);
}

std::string PracticeFolder::Put(const std::string& name, std::string_view content,
                                mode_t mode) const
{
    const std::string path = File(name);
    WriteFileAtomic(path, content, mode);
    Check(::chown(path.c_str(), praxis::kVerwalter.uid, praxis::kGruppe) == 0, "chown " + path);
    Check(::chmod(path.c_str(), mode) == 0, "chmod " + path);
    return path;
}

void GrantAccess(const std::string& path, uid_t uid)
{
    Grant(path, ACL_TYPE_ACCESS, uid);
}

void GrantAccessToNewFiles(const std::string& folder, uid_t uid)
{
    Grant(folder, ACL_TYPE_DEFAULT, uid);
}
