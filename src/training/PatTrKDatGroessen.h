#pragma once
// The quantities of the training editor that several programme pages show,
// with their range and the control of each page; and the ranges of the
// quantities of one page.

#include <array>
#include <cstddef>

// Pages in this order: PSS, PI, PRI, LK, LI, LRI, LB, LBPSS, FRLP, STKG.
inline constexpr std::size_t kProgrammSeiten = 10;

struct TGroesse {
    const char* Name;  // the record's property
    double Min, Max, Schritt;
    std::array<const char*, kProgrammSeiten> Kontrollen;  // null: not on that page
};

struct TEinzelwert {
    const char* Kontrolle;
    double Min, Max, Schritt;  // Min == Max: no limits
};

extern const std::array<TGroesse, 21> kGroessen;
extern const std::array<TEinzelwert, 12> kEinzelwerte;
// The IDE check boxes of the ten pages.
extern const std::array<const char*, kProgrammSeiten> kIDEBoxen;
