/*
 * Copies a constant table of five treadmill protocols into the caller's array, replacing what it
 * held. For a stage the table gives only speed and slope; the durations are added while copying,
 * so that all but a protocol's last load stage are timed.
 */
#include "training/LBProtokolle.h"

#include <cstring>

namespace {

struct TStufeVorgabe {
    double v;
    double m;
};

struct TProtokollVorgabe {
    const char* name;
    int anzahl;
    TStufeVorgabe stufen[TLBProtokollStruct::MaxStufen];
    TStufeVorgabe erholung;
};

constexpr TProtokollVorgabe kProtokolle[LBProtokollAnzahl] = {
    {"Bruce",
     7,
     {{2.7, 10}, {4.0, 12}, {5.4, 14}, {6.7, 16}, {8.0, 18}, {8.8, 20}, {9.7, 22}},
     {2.7, 0}},
    {"Modified Bruce",
     9,
     {{2.7, 0},
      {2.7, 5},
      {2.7, 10},
      {4.0, 12},
      {5.5, 14},
      {6.8, 16},
      {8.0, 18},
      {8.9, 20},
      {10.6, 22}},
     {2.7, 0}},
    {"Naughton",
     7,
     {{1.6, 0}, {3.2, 0}, {3.2, 4}, {3.2, 7}, {3.2, 11}, {3.2, 14}, {3.2, 18}},
     {1.6, 0}},
    {"Ellestad", 6, {{2.7, 10}, {4.8, 10}, {6.4, 10}, {8.0, 10}, {8.0, 11}, {9.7, 14}}, {2.7, 0}},
    {"Balke",
     9,
     {{4.8, 0},
      {4.8, 3},
      {4.8, 6},
      {4.8, 9},
      {4.8, 12},
      {4.8, 15},
      {4.8, 18},
      {4.8, 21},
      {4.8, 24}},
     {2.7, 0}},
};

constexpr double kStufenDauer = 3.0;
constexpr double kOffen = -1.0;

}  // namespace

void BuildLBProtokolle(TLBProtokolle& protokolle)
{
    for (int p = 0; p < LBProtokollAnzahl; ++p) {
        const TProtokollVorgabe& v = kProtokolle[p];
        TLBProtokollStruct& s = protokolle[p];
        // Zeroes the stages past Anzahl and stage 10, which nothing below sets.
        s = TLBProtokollStruct{};
        // At most 27 characters are copied, so the 28th byte stays the terminating zero.
        std::strncpy(s.Name, v.name, TLBProtokollStruct::NameLaenge - 1);
        s.Anzahl = v.anzahl;
        // Ellestad has 6 stages: 0 to 4 get 3 minutes each, stage 5 gets -1 and runs on.
        for (int i = 0; i < v.anzahl; ++i)
            s.Stufen[i] = {v.stufen[i].v, v.stufen[i].m, i + 1 < v.anzahl ? kStufenDauer : kOffen};
        s.Stufen[TLBProtokollStruct::StufeErholungVorgabe] = {v.erholung.v, v.erholung.m, kOffen};
    }
}
