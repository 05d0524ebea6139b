#include "support/PracticeFolder.h"

#include <cstdint>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/rtl/AtomicFile.h"

namespace {

void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("Praxisordner: " + what);
}

// An entry of an access list as the kernel keeps it (ACL_EA_VERSION 2).
void Entry(std::string& acl, uint16_t tag, uint16_t perm, uint32_t id)
{
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
}

}  // namespace

PracticeFolder::PracticeFolder(mode_t mode, const std::string& under)
    : path_((under.empty() ? dir_.Path() : under) + "/praxis")
{
    Check(::chmod(dir_.Path().c_str(), 0711) == 0, "chmod " + dir_.Path());
    Check(::mkdir(path_.c_str(), 0700) == 0, "mkdir " + path_);
    Check(::chown(path_.c_str(), praxis::kVerwalter.uid, praxis::kGruppe) == 0, "chown " + path_);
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
    constexpr uint32_t kNone = uint32_t(-1);
    constexpr uint16_t kReadWrite = 6;
    struct stat st {};
    Check(::stat(path.c_str(), &st) == 0, "stat " + path);
    std::string acl = {2, 0, 0, 0};
    Entry(acl, 0x01, (st.st_mode >> 6) & 7, kNone);  // the owner
    Entry(acl, 0x02, kReadWrite, uid);
    Entry(acl, 0x04, (st.st_mode >> 3) & 7, kNone);  // the group
    Entry(acl, 0x10, kReadWrite, kNone);             // the mask
    Entry(acl, 0x20, st.st_mode & 7, kNone);         // others
    Check(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0,
          "ACL " + path);
}
