#pragma once
// A practice's referrer book as the tests fill it: referrers with the texts
// a practice keeps, keys K1 to Kn.

#include <memory>
#include <string>

#include "platform/rtl/Stream.h"
#include "records/edcZuweiserAdr.h"

// The i-th referrer of a practice's book.
inline std::unique_ptr<TZuweiserAdresse> PraxisZuweiser(int i)
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = "K" + std::to_string(i);
    a->MatchCode = "Praxis " + std::to_string(i);
    a->Aktiv = true;
    a->Praxis1 = "Gemeinschaftspraxis Dr. Muster " + std::to_string(i);
    a->StrasseNr = "Hauptstraße " + std::to_string(i % 200 + 1);
    a->PLZ = "50667";
    a->Ort = "Köln";
    a->Telefon = "0221 " + std::to_string(100000 + i);
    return a;
}

// A practice's book of the referrers 1 to n but ohne, as read from its file
// (its table filled, sorted by match code).
inline std::unique_ptr<TZuweiserAdressen> Praxisbuch(int n, int ohne = 0)
{
    auto buch = std::make_unique<TZuweiserAdressen>(nullptr);
    for (int i = 1; i <= n; ++i)
        if (i != ohne)
            buch->AddZuweiserAdresse(PraxisZuweiser(i));
    buch->List2MD();
    buch->SetasSortField("MatchCode");
    return buch;
}

// The book's stream form as its save writes it (from its table).
inline std::string Form(TZuweiserAdressen& buch)
{
    TMemoryStream form;
    buch.Write(&form, false);
    return form.Bytes();
}
