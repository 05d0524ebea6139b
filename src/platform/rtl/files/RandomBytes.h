#pragma once
// Bytes drawn from the system's random source, for names and ids no other
// process draws alike.

#include <cstddef>

// Fills size bytes at bytes; where the source fails, what it did not give
// stays as it was.
void FillRandom(unsigned char* bytes, std::size_t size);
