#include "platform/sys/ProcessMark.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBootDigits = 12;

bool HostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

std::string HostName()
{
    // Zeroed, and one byte longer than the size passed on, so the name ends in a null even when it
    // is cut off.
    char host[HOST_NAME_MAX + 1] = {};
    std::string name;
    if (::gethostname(host, sizeof host - 1) == 0)
        name = host;
    // This also keeps '~', the separator used by Text, out of the host name.
    for (char& c : name)
        if (!HostChar(c))
            c = '_';
    return name.empty() ? std::string("host") : name;
}

std::string BootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string text, digits;
    std::getline(in, text);
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)) && digits.size() < kBootDigits)
            digits += char(std::tolower(static_cast<unsigned char>(c)));
    // Skipping the hyphens, "1a2b3c4d-5e6f-..." gives "1a2b3c4d5e6f". With too few digits zeros
    // fill in, so the text still has the length ParseProcessMark demands.
    return digits.size() == kBootDigits ? digits : std::string(kBootDigits, '0');
}

struct TProcStat {
    char state = '?';
    uint64_t start = 0;
};

// Missing means the kernel knows no such process; Hidden covers whatever leaves the question open,
// such as denied access or a line that does not parse.
enum class TProcLookup { Found, Missing, Hidden };

// State and start time of a process from /proc/<pid>/stat.
TProcLookup ReadProcStat(int pid, TProcStat& out)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ESRCH ? TProcLookup::Missing : TProcLookup::Hidden;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    // The process may end between open and read, which then fails with ESRCH.
    if (got <= 0)
        return got < 0 && errno == ESRCH ? TProcLookup::Missing : TProcLookup::Hidden;
    const std::string text(buffer, std::size_t(got));
    // The command name in parentheses may hold anything: fields follow the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return TProcLookup::Hidden;
    // From "7 (a) b) S 1 ..." this leaves " S 1 ...", split at white space.
    std::istringstream fields(text.substr(close + 1));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields),
                               std::istream_iterator<std::string>()};
    // f[0] is field 3 (state), f[19] field 22 (start time).
    if (f.size() < 20 || f[0].empty())
        return TProcLookup::Hidden;
    out.state = f[0][0];
    const auto [end, ec] = std::from_chars(f[19].data(), f[19].data() + f[19].size(), out.start);
    return ec == std::errc() && end == f[19].data() + f[19].size() ? TProcLookup::Found
                                                                   : TProcLookup::Hidden;
}

// Reads a complete decimal number. from_chars reports overflow, and the test of end refuses
// trailing characters as in "12x". A signed T may come out negative, so the caller checks the
// range.
template <class T>
bool Number(std::string_view s, T& value)
{
    if (s.empty() || s.size() > 20)
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// Empty parts are kept: "a~~b" gives "a", "" and "b". The views point into text, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep)
{
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

}  // namespace

std::string TProcessMark::Text() const
{
    return host + "~" + boot + "~" + std::to_string(pid) + "~" + std::to_string(start);
}

TProcessMark ThisProcessMark()
{
    static std::mutex lock;
    static TProcessMark mark;
    const std::lock_guard guard(lock);
    const int pid = int(::getpid());
    // A forked child inherits the cached mark but has another process id, so it builds its own.
    // The initial pid 0 forces the first build. If the lookup fails, start stays 0.
    if (mark.pid != pid) {
        TProcessMark m{HostName(), BootId(), pid, 0};
        TProcStat stat;
        if (ReadProcStat(pid, stat) == TProcLookup::Found)
            m.start = stat.start;
        mark = m;
    }
    return mark;
}

std::optional<TProcessMark> ParseProcessMark(std::string_view text)
{
    const std::vector<std::string_view> p = Split(text, '~');
    if (p.size() != 4 || p[0].empty() || p[0].size() > HOST_NAME_MAX || p[1].size() != kBootDigits)
        return std::nullopt;
    // '_' is accepted because HostName writes it for characters it replaces.
    for (char c : p[0])
        if (!HostChar(c) && c != '_')
            return std::nullopt;
    for (char c : p[1])
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return std::nullopt;
    TProcessMark m{std::string(p[0]), std::string(p[1]), 0, 0};
    if (!Number(p[2], m.pid) || m.pid <= 0 || !Number(p[3], m.start))
        return std::nullopt;
    return m;
}

TMarkOwner MarkOwner(const TProcessMark& mark)
{
    const TProcessMark self = ThisProcessMark();
    // Process ids and start times can be compared only within one boot of one host, so host and
    // boot are settled first.
    if (mark.host != self.host)
        return TMarkOwner::OtherHost;
    if (mark.boot != self.boot)
        return TMarkOwner::EarlierBoot;
    if (mark == self)
        return TMarkOwner::ThisProcess;
    TProcStat stat;
    // stat is used after the switch only for Found; a Hidden lookup may have left it half filled.
    switch (ReadProcStat(mark.pid, stat)) {
    case TProcLookup::Missing: return TMarkOwner::Gone;
    case TProcLookup::Hidden: return TMarkOwner::Running;
    case TProcLookup::Found: break;
    }
    // A zombie holds no files; another start time is another process.
    if (stat.state == 'Z' || stat.state == 'X' || stat.start != mark.start)
        return TMarkOwner::Gone;
    return TMarkOwner::Running;
}
