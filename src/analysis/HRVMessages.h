#pragma once
// Texts and message boxes of the heart-rate-variability classes.

#include <exception>
#include <string>

namespace hrv {

constexpr int kStrFehler = 21101;             // box caption
constexpr int kStrStreamFehlt = 21103;        // null stream
constexpr int kStrFalscheVersion = 21104;     // tag or block version mismatch
constexpr int kStrHRVAnalyse = 21105;         // progress text
constexpr int kStrNNFehlt = 21106;            // no NN array
constexpr int kStrFehlerAnalyse = 21107;      // unexpected failure of the analysis
constexpr int kStrZuWenigNN = 21108;          // fewer than 100 NN intervals
constexpr int kStrStreamBeschaedigt = 21109;  // stream ends early or holds bad counts

// Error box: task-modal, error icon, OK. Plain box: OK and Cancel, no icon.
enum class HRVBox { Error, Plain };

// Shows text in a box captioned "Fehler".
void ShowHRVBox(const std::string& text, HRVBox style);

// Runs f (returning bool); any exception it raises is shown in a box of the
// given style unless silent, and the result is then false.
template <class F>
bool HRVGuarded(bool silent, HRVBox style, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        if (!silent)
            ShowHRVBox(e.what(), style);
        return false;
    }
}

}  // namespace hrv
