/*
 * Gathers memory, system and processor figures from the kernel's text files below a given root,
 * and from direct system calls. Memory figures are mandatory: a missing file or value raises
 * EOSError. The system version falls back from one source to the next before it raises, while
 * processor details simply stay empty. The address space limit, processor count and machine name
 * come from the running system whatever root is given.
 */
#include "platform/sys/SystemInfo.h"

#include <optional>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/rtl/Strings.h"
#include "platform/sys/ProcText.h"

namespace {

std::string ReadRequired(const std::string& root, const char* path)
{
    std::optional<std::string> text = ReadProcText(UnderRoot(root, path));
    if (!text)
        throw EOSError(Format("%s kann nicht gelesen werden", path));
    return *text;
}

// A "Name:  123 kB" figure in bytes.
uint64_t KiloBytes(std::string_view text, const char* key, const char* file)
{
    std::optional<std::string> value = ProcTextValue(text, key);
    int64_t kb = 0;
    // Cuts the unit off before converting: "16384 kB" gives 16384, returned as 16777216 bytes.
    // Without a space find gives npos and the whole value is converted.
    if (!value || !TryStrToInt64(value->substr(0, value->find(' ')), kb) || kb < 0)
        throw EOSError(Format("%s ohne gültigen Wert %s", file, key));
    return uint64_t(kb) * 1024;
}

constexpr uint64_t ArchitectureAddressSpace()
{
#if defined(__x86_64__)
    // 128 TiB, the lower half of the 48-bit address range.
    return uint64_t(1) << 47;
#elif defined(__aarch64__)
    return uint64_t(1) << 48;
#else
    return uint64_t(3) << 30;
#endif
}

// A value of a shell-style KEY=VALUE line without its quotes and escapes.
std::string ShellValue(std::string_view v)
{
    // The size check keeps a lone quote character from counting as both opening and closing quote.
    // Unquoted text is returned unchanged.
    if (v.size() < 2 || (v.front() != '"' && v.front() != '\'') || v.back() != v.front())
        return std::string(v);
    const char quote = v.front();
    v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Only double quotes have escapes: the backslash is dropped and the next character taken
        // as it is, so \" becomes ". Within single quotes a backslash stays.
        if (quote == '"' && v[i] == '\\' && i + 1 < v.size())
            ++i;
        out += v[i];
    }
    return out;
}

std::optional<std::string> ReadLine(const std::string& root, const char* path)
{
    std::optional<std::string> text = ReadProcText(UnderRoot(root, path));
    if (text)
        *text = Trim(*text);
    return text && !text->empty() ? text : std::nullopt;
}

}  // namespace

unsigned TMemoryStatus::MemoryLoad() const
{
    // Guards the division against a zero total and the unsigned subtraction against wrapping. With
    // 16000 in total and 5000 available the result is 1100000 / 16000 = 68.
    if (TotalPhys == 0 || AvailPhys >= TotalPhys)
        return 0;
    return unsigned((TotalPhys - AvailPhys) * 100 / TotalPhys);
}

uint64_t UserAddressSpace()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return uint64_t(limit.rlim_cur);
    return ArchitectureAddressSpace();
}

TMemoryStatus ReadMemoryStatus(const std::string& root)
{
    const std::string meminfo = ReadRequired(root, "/proc/meminfo");
    const std::string status = ReadRequired(root, "/proc/self/status");
    TMemoryStatus m;
    m.TotalPhys = KiloBytes(meminfo, "MemTotal", "meminfo");
    m.AvailPhys = KiloBytes(meminfo, "MemAvailable", "meminfo");
    m.TotalPageFile = KiloBytes(meminfo, "SwapTotal", "meminfo");
    m.AvailPageFile = KiloBytes(meminfo, "SwapFree", "meminfo");
    m.TotalVirtual = UserAddressSpace();
    const uint64_t used = KiloBytes(status, "VmSize", "status");
    // The limit can be lower than what is already mapped; 0 is reported then instead of a wrapped
    // difference.
    m.AvailVirtual = used < m.TotalVirtual ? m.TotalVirtual - used : 0;
    return m;
}

TOSVersion ReadOSVersion(const std::string& root)
{
    std::optional<std::string> prettyName;
    if (std::optional<std::string> osRelease = ReadProcText(UnderRoot(root, "/etc/os-release")))
        if (std::optional<std::string> v = ProcTextValue(*osRelease, "PRETTY_NAME", '='))
            prettyName = ShellValue(*v);
    const std::optional<std::string> system = ReadLine(root, "/proc/sys/kernel/ostype");
    const std::optional<std::string> release = ReadLine(root, "/proc/sys/kernel/osrelease");
    TOSVersion os;
    os.Build = release.value_or("");
    // An empty PRETTY_NAME counts as missing. The fallback needs both kernel values, giving for
    // example "Linux 6.1.0"; Build may stay empty when the distribution's name was found.
    if (prettyName && !prettyName->empty())
        os.Version = *prettyName;
    else if (system && release)
        os.Version = *system + " " + *release;
    else
        throw EOSError("Die Version des Betriebssystems ist nicht lesbar");
    return os;
}

TProcessorInfo ReadProcessorInfo(const std::string& root)
{
    TProcessorInfo cpu;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, which becomes 0 for unknown.
    cpu.Count = online > 0 ? unsigned(online) : 0;
    utsname names{};
    if (::uname(&names) == 0)
        cpu.Architecture = names.machine;
    if (std::optional<std::string> cpuinfo = ReadProcText(UnderRoot(root, "/proc/cpuinfo"))) {
        cpu.Identified = true;
        cpu.Model = ProcTextValue(*cpuinfo, "model name").value_or("");
        cpu.Vendor = ProcTextValue(*cpuinfo, "vendor_id").value_or("");
    }
    return cpu;
}
