#pragma once
// The five standard treadmill protocols every load profile carries.

#include <array>
#include <cstdint>

// One treadmill stage.
struct TLBStufe {
    double Geschwindigkeit = 0.0;  // km/h
    double Steigung = 0.0;         // %
    double Dauer = 0.0;            // min; -1 runs until the test is stopped
};

// One protocol: up to nine load stages, the default recovery stage (9) and
// the recovery stage in use (10).
struct TLBProtokollStruct {
    static constexpr int MaxStufen = 9;
    static constexpr int StufeErholungVorgabe = 9;
    static constexpr int StufeErholung = 10;
    static constexpr std::size_t NameLaenge = 28;

    char Name[NameLaenge] = {};  // zero-terminated, the rest zero
    int32_t Anzahl = 0;          // load stages in use
    TLBStufe Stufen[11] = {};
};

// Bruce, Modified Bruce, Naughton, Ellestad, Balke: LBProtokoll 1 to 5.
inline constexpr int LBProtokollAnzahl = 5;
using TLBProtokolle = std::array<TLBProtokollStruct, LBProtokollAnzahl>;

// Builds the five protocols; stage 10 of each is left zero.
void BuildLBProtokolle(TLBProtokolle& protokolle);
