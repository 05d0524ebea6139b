/*
 * Writes trace lines to standard error while a switch, taken from the environment or else the
 * registry, is on. The first call reads the switch into one atomic, and later calls only load it
 * until a reset makes it unknown again. Formatted text goes through the plain output function,
 * which adds the time and the line break.
 */
#include "platform/sys/DebugTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"

namespace {

// -1 unknown, 0 off, 1 on.
std::atomic<int> gEnabled{-1};

bool ReadSetting()
{
    // A variable that is set decides alone, even when empty, which counts as off.
    if (const char* env = std::getenv("ORVANO_DEBUG_TRACE"))
        return *env && std::string(env) != "0";
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        return reg.OpenKeyReadOnly("\\Software\\Orvano\\Debug") && reg.ValueExists("Trace") &&
               reg.ReadBool("Trace");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool DebugTraceEnabled()
{
    int state = gEnabled.load();
    if (state < 0) {
        state = ReadSetting() ? 1 : 0;
        gEnabled.store(state);
    }
    return state == 1;
}

void ResetDebugTrace()
{
    gEnabled.store(-1);
}

void OutputDebugString(std::string_view text)
{
    if (!DebugTraceEnabled())
        return;
    std::string line = FormatDateTime("hh:nn:ss.zzz ", Now());
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void DebugTrace(const char* fmt, ...)
{
    if (!DebugTraceEnabled())
        return;
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 2047 characters, as vsnprintf keeps room for the final zero.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    OutputDebugString(buf);
}
