#pragma once
// The Borg rating of a training as the results table codes it (nBorg_):
// 6 to 20 the classic scale, 100 to 111 the modified scale (ratings 0, 0.5,
// 1, 2 ... 10), 207 to 220 a third scale (rating + 200), -1 no rating chosen,
// 0 no rating yet.

#include <span>
#include <string>

enum class TBorgSkala { Keine, Klassisch, Modifiziert, Dritte };

// The scale a code belongs to; Keine for every other code.
TBorgSkala BorgSkalaVon(int code);
// The rating a code stands for: 0.5 steps on the modified scale, the code
// less 200 on the third; -1.0 for a code of no scale.
double BorgWert(int code);

// Which of the findings dialog's two rating lists shows a code, and its item.
struct TBorgAuswahl {
    bool bModifiziert = false;  // cbxBorgMod, else cbxBorgOrg
    int nItem = -1;             // -1: nothing selected
};
// A code of the classic or modified scale selects its item; any other code
// selects nothing in the list `modifiziertVorgabe` names.
TBorgAuswahl BorgAuswahl(int code, bool modifiziertVorgabe);
// The code of an item of a visible list: -1 for no selection or an item
// outside the scale (the empty thirteenth of the modified list).
int BorgCode(bool modifiziert, int item);

// The entries of the rating list of a scale, item by item.
std::span<const char* const> BorgTexte(bool modifiziert);
// A code as its list shows it; "" for a code of neither list.
std::string BorgWorte(int code);

// The setting "BorgSkalaModifiziert" under HKLM
// "\Software\Kestrel\Brisant\Einstellungen", written as false when missing;
// false when the key cannot be opened.
bool BorgSkalaModifiziert();
