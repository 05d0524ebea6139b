// Placeholder program: prints the runtime library's version line.
#include <cstdio>

#include "platform/rtl/Version.h"

int main()
{
    std::printf("%s\n", RuntimeVersionLine().c_str());
    return 0;
}
