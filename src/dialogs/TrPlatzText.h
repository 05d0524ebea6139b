#pragma once
// The label of a training place by the host's device type: the place number
// for type 0, else the type's letter (1 .. 6: E, L, S, C, U, R), " - " and the
// number; types above 6 have no letter and show the bare number.

#include <cstdint>
#include <string>

std::string TrPlatzText(int platz, uint8_t geraeteTyp);
