#pragma once
// The beat arrays handed to the heart-rate-variability code: R positions and
// distances in milliseconds, one entry per kept pair of neighbouring beats.

#include <array>
#include <cstdint>
#include <vector>

// Pairs without an artefact, with the index of the last pair of each
// interval.
struct TRPosRRDistArray {
    std::vector<int32_t> anRPos;
    std::vector<int32_t> anRRDist;
    std::vector<int32_t> anIntervallEnde;  // interval count + 2 entries

    // The three rows as the calculator takes them.
    std::array<int*, 3> Zeilen()
    {
        return {anRPos.data(), anRRDist.data(), anIntervallEnde.data()};
    }
};

// Pairs of two normal beats.
struct TRPosNNDistArray {
    std::vector<int32_t> anRPos;
    std::vector<int32_t> anNNDist;

    std::array<int*, 2> Zeilen() { return {anRPos.data(), anNNDist.data()}; }
};
