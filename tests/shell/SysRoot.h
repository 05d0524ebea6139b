#pragma once
// A folder standing in for the system's root, with the files of /proc, /sys
// and /etc a test gives it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

class SysRoot : public TempDir {
public:
    void Write(const std::string& path, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(File(path)).parent_path());
        std::ofstream(File(path)) << text;
    }
    void Dir(const std::string& path) const { std::filesystem::create_directories(File(path)); }
    // The memory figures and the process's own address-space use in kB.
    void Memory(const std::string& meminfo, const std::string& vmSizeKB) const
    {
        Write("proc/meminfo", meminfo);
        Write("proc/self/status", "Name:\ttest\nVmPeak:\t 9 kB\nVmSize:\t" + vmSizeKB + " kB\n");
    }
    // A disk in sys/ with its partitions, found by name as the kernel lists them.
    void Disk(const std::string& disk, bool removable,
              const std::vector<std::string>& partitions = {}) const
    {
        Write("sys/devices/block/" + disk + "/removable", removable ? "1\n" : "0\n");
        Link(disk, disk);
        for (const std::string& p : partitions) {
            Write("sys/devices/block/" + disk + "/" + p + "/partition", "1\n");
            Link(p, disk + "/" + p);
        }
    }

private:
    void Link(const std::string& name, const std::string& target) const
    {
        std::filesystem::create_directories(File("sys/class/block"));
        std::filesystem::create_symlink("../../devices/block/" + target,
                                        File("sys/class/block/" + name));
    }
};
