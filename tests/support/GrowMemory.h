#pragma once
// Makes the calling process larger: allocates `megabytes` of memory and
// writes to all of it, so that its size and resident set are no longer
// those it had before. The memory is kept until the process ends.

#include <cstddef>
#include <vector>

inline void GrowMemory(std::size_t megabytes)
{
    static std::vector<char> kept;
    kept.assign(megabytes << 20, '\1');
}
