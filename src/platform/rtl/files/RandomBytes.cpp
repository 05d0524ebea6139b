/*
 * Asks again for the remainder, since getrandom may return fewer bytes than wanted or be
 * interrupted by a signal.
 */
#include "platform/rtl/files/RandomBytes.h"

#include <cerrno>
#include <sys/random.h>

void FillRandom(unsigned char* bytes, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(bytes + got, size - got, 0);
        if (n > 0)
            got += std::size_t(n);
        else if (errno != EINTR)
            break;
    }
}
