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

TZuweiserAdressen* TZuzOV::LoadZuweiserAdressen()
{
    return WithConnection<TZuweiserAdressen*>(*this, nullptr);
}

void TZuzOV::SaveZuweiserAdressen(TZuweiserAdressen*, bool) { WithConnection(*this, false); }

TPatient* TZuzOV::LadePatient(const std::string&)
{
    WithConnection(*this, false);
    return nullptr;
}

bool TZuzOV::SaveToDB(TDBObject*)
{
    return WithConnection(*this, false);
}

int TZuzOV::Edit(TDBObject*)
{
    return 0;
}

void TZuzOV::UntersuchungAuswaehlen(const std::string&, const std::string&, const std::string&, bool)
{
    WithConnection(*this, false);
}
