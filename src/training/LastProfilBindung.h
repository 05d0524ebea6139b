#pragma once
// Binding a load profile to a load-profile frame: each is made the other's,
// and the plain properties are linked to the frame's controls for the record
// layer's filling and reading.

#include <string>

class TLastProfil;
class TfrLastprofil;

// mitAutoStop: also "LaktatLBAutoStop" (the profile list binds it, the
// training editor does not).
void LastProfilBinden(TLastProfil& profil, TfrLastprofil& frame, bool mitAutoStop);
// Clears the links of the plain properties.
void LastProfilLoesen(TLastProfil& profil);
// What the profile's frame holds that is no value of its field, or a text
// too long for its column, one a line by the fields' labels; "" without a
// frame.
std::string LastProfilProbleme(const TLastProfil& profil);
