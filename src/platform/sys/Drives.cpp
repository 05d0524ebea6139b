/*
 * Lists mounted drives by joining the mount table with what sys/ tells about each source device. A
 * table line is split and unescaped, then given a kind: network by its file system type, the other
 * kinds by files in the device's sys/ folder. A line that gets no kind is dropped, which leaves
 * out file systems whose source is no path under /dev/. Lookups go through root, so the same code
 * can read a tree laid out elsewhere.
 */
#include "platform/sys/Drives.h"

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include "platform/rtl/Strings.h"
#include "platform/sys/ProcText.h"

namespace fs = std::filesystem;

namespace {

struct TMountEntry {
    std::string Source, MountPoint, Type;
};

bool IsNetworkType(std::string_view type)
{
    static constexpr std::array<std::string_view, 5> kTypes = {"nfs", "nfs4", "cifs", "smb3",
                                                               "fuse.sshfs"};
    for (std::string_view t : kTypes)
        if (t == type)
            return true;
    return false;
}

// The mount table writes blanks, tabs, line breaks and backslashes as \ooo.
bool IsOctalEscape(std::string_view field, std::size_t i)
{
    // The last digit is at i + 3, so a backslash too near the field's end is kept as plain text.
    if (field[i] != '\\' || i + 3 >= field.size())
        return false;
    for (std::size_t k = i + 1; k <= i + 3; ++k)
        if (field[k] < '0' || field[k] > '7')
            return false;
    return true;
}

std::string Unescaped(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (IsOctalEscape(field, i)) {
            // Octal digits: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<TMountEntry> MountEntries(const std::string& root)
{
    std::vector<TMountEntry> entries;
    std::optional<std::string> text = ReadProcText(UnderRoot(root, "/proc/self/mounts"));
    if (!text)
        return entries;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // Fields are split at blanks first and unescaped after, so a blank inside a mount point
        // does not break it in two.
        std::istringstream fields(line);
        TMountEntry e;
        if (fields >> e.Source >> e.MountPoint >> e.Type)
            entries.push_back({Unescaped(e.Source), Unescaped(e.MountPoint), e.Type});
    }
    return entries;
}

// The device's folder in sys/: by its device number when the source is a
// device node, else by the name the source leads to.
std::optional<fs::path> SysBlockEntry(const std::string& root, const std::string& source)
{
    if (source.rfind("/dev/", 0) != 0)
        return std::nullopt;
    const std::string node = UnderRoot(root, source);
    std::error_code ec;
    struct stat st {};
    fs::path entry;
    // stat follows links, so a name under /dev/ that links to the node still yields the real
    // device number.
    if (::stat(node.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
        entry =
            UnderRoot(root, Format("/sys/dev/block/%u:%u", major(st.st_rdev), minor(st.st_rdev)));
    } else {
        const fs::path resolved = fs::weakly_canonical(node, ec);
        entry = UnderRoot(
            root, "/sys/class/block/" + (ec ? fs::path(node) : resolved).filename().string());
    }
    // The real path puts a partition's folder inside its disk's, which IsRemovable relies on. A
    // device without an entry in sys/ ends here as no drive.
    entry = fs::canonical(entry, ec);
    if (ec)
        return std::nullopt;
    return entry;
}

bool FlagSet(const fs::path& file)
{
    return Trim(ReadProcText(file.string()).value_or("")) == "1";
}

// SCSI peripheral type 5: a CD or DVD drive.
bool IsOptical(const fs::path& entry)
{
    return Trim(ReadProcText((entry / "device" / "type").string()).value_or("")) == "5";
}

bool IsRemovable(const fs::path& entry)
{
    std::error_code ec;
    // A partition such as sdb/sdb1 has no removable flag of its own, so the disk folder sdb above
    // it is asked.
    const fs::path disk = fs::exists(entry / "partition", ec) ? entry.parent_path() : entry;
    return FlagSet(disk / "removable");
}

std::optional<TDriveKind> DriveKind(const std::string& root, const TMountEntry& e)
{
    if (IsNetworkType(e.Type))
        return TDriveKind::Network;
    std::optional<fs::path> entry = SysBlockEntry(root, e.Source);
    if (!entry || entry->filename().string().rfind("loop", 0) == 0)
        return std::nullopt;
    if (IsOptical(*entry))
        return TDriveKind::CdRom;
    return IsRemovable(*entry) ? TDriveKind::Removable : TDriveKind::Fixed;
}

void ReadSize(const std::string& root, TDrive& drive)
{
    struct statvfs st {};
    if (::statvfs(UnderRoot(root, drive.MountPoint).c_str(), &st) != 0)
        return;
    drive.SizeKnown = true;
    // Block counts are in units of f_frsize, not f_bsize: 1000 blocks of 4096 give 4096000 bytes.
    drive.TotalBytes = uint64_t(st.f_blocks) * st.f_frsize;
    drive.FreeBytes = uint64_t(st.f_bavail) * st.f_frsize;
}

// A file mounted over a file (a container's bind mounts) is no drive.
bool IsFileMount(const std::string& root, const std::string& mountPoint)
{
    std::error_code ec;
    const fs::file_status st = fs::status(UnderRoot(root, mountPoint), ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

}  // namespace

std::vector<TDrive> ReadDrives(const std::string& root)
{
    std::vector<TDrive> drives;
    std::set<std::string> seen;
    for (const TMountEntry& e : MountEntries(root)) {
        if (seen.count(e.MountPoint) || IsFileMount(root, e.MountPoint))
            continue;
        std::optional<TDriveKind> kind = DriveKind(root, e);
        if (!kind)
            continue;
        // Only mounts that are listed go into seen: one skipped for its kind does not hide a later
        // drive at the same mount point.
        seen.insert(e.MountPoint);
        TDrive drive;
        drive.MountPoint = e.MountPoint;
        drive.Kind = *kind;
        ReadSize(root, drive);
        drives.push_back(drive);
    }
    return drives;
}
