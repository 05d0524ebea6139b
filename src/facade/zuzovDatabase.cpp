// Facade operations whose own units are still to come: each connects
// around the call and reports that it is not available yet.
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"

namespace {

template <class R>
R WithConnection(TZuzOV& facade, R neutral)
{
    return RunGuarded(facade, neutral, [&]() -> R {
        TAktivBracket aktiv(facade);
        if (!aktiv.Ok())
            return neutral;
        throw EZuzOVError("Diese Datenbankfunktion ist in diesem Programm nicht verfügbar.");
    });
}

} // namespace

void TZuzOV::UntersuchungAuswaehlen(const std::string&, const std::string&, const std::string&, bool)
{
    WithConnection(*this, false);
}
