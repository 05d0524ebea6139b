// What a book changed since it was read from the installation's store, and
// those changes carried over to the book another writer stored meanwhile.

#include <algorithm>

#include "platform/rtl/Stream.h"
#include "records/ZuweiserFelder.h"
#include "records/edcZuweiserAdr.h"

struct TZuweiserAdressen::TAenderungen {
    // vorher null: added; nachher null: deleted.
    struct TAenderung {
        std::unique_ptr<TZuweiserAdresse> vorher, nachher;
    };
    std::vector<TAenderung> adressen;
    bool ansicht = false;  // sort or filter changed
    AnsiString asSortField;
    bool bSortDesc = false;
    bool bNurAktive = false;
};

namespace {

// Equal key, flag and texts; two nulls are equal.
bool Gleich(const TZuweiserAdresse* a, const TZuweiserAdresse* b)
{
    if (!a || !b)
        return a == b;
    if (a->Surrogat != b->Surrogat || a->Aktiv != b->Aktiv)
        return false;
    return std::all_of(kZuweiserTexte.begin(), kZuweiserTexte.end(),
                       [&](const TZuweiserText& t) { return (*a).*t.member == (*b).*t.member; });
}

std::unique_ptr<TZuweiserAdresse> Kopie(const TZuweiserAdresse* a)
{
    return a ? std::make_unique<TZuweiserAdresse>(*a) : nullptr;
}

} // namespace

// The stored form is compared as the table gives it back, as the list
// was (texts longer than their field stay whole there too).
TZuweiserAdressen::TAenderungen TZuweiserAdressen::Aenderungen() const
{
    TZuweiserAdressen basis(nullptr);
    TMemoryStream stream(gespeichert_.value_or(std::string()));
    basis.Read(&stream, false);
    basis.MD2List();

    TAenderungen a;
    for (const auto& jetzt : items_) {
        const TZuweiserAdresse* vorher = basis.GetZuweiserAdressenBySurrogat(jetzt->Surrogat);
        if (!Gleich(vorher, jetzt.get()))
            a.adressen.push_back({Kopie(vorher), Kopie(jetzt.get())});
    }
    for (const auto& vorher : basis.items_)
        if (!GetZuweiserAdressenBySurrogat(vorher->Surrogat))
            a.adressen.push_back({Kopie(vorher.get()), nullptr});
    a.ansicht = asSortField != basis.asSortField || bSortDesc != basis.bSortDesc ||
                bNurAktive != basis.bNurAktive;
    a.asSortField = asSortField;
    a.bSortDesc = bSortDesc;
    a.bNurAktive = bNurAktive;
    return a;
}

bool TZuweiserAdressen::Geaendert() const
{
    if (!gespeichert_)
        return true;
    const TAenderungen a = Aenderungen();
    return a.ansicht || !a.adressen.empty();
}

// A change applies where the other writer left the referrer as this book
// found it; where the other's version is already the wanted one nothing is
// to do; otherwise both changed it and the other's version stays.
void TZuweiserAdressen::Anwenden(const TAenderungen& aenderungen, std::vector<std::string>& konflikte)
{
    for (const auto& c : aenderungen.adressen) {
        const TZuweiserAdresse& bekannt = c.vorher ? *c.vorher : *c.nachher;
        TZuweiserAdresse* jetzt = GetZuweiserAdressenBySurrogat(bekannt.Surrogat);
        if (Gleich(jetzt, c.nachher.get()))
            continue;
        if (!Gleich(jetzt, c.vorher.get())) {
            konflikte.push_back(jetzt ? jetzt->MatchCode : bekannt.MatchCode);
            continue;
        }
        if (!c.nachher) {
            const auto at = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == jetzt; });
            items_.erase(at);
        } else if (!jetzt) {
            items_.push_back(Kopie(c.nachher.get()));
        } else {
            *jetzt = *c.nachher;
        }
    }
    if (aenderungen.ansicht) {
        bSortDesc = aenderungen.bSortDesc;
        bNurAktive = aenderungen.bNurAktive;
    }
    const AnsiString sortField = aenderungen.ansicht ? aenderungen.asSortField : asSortField;
    asSortField.clear();
    List2MD();
    SetasSortField(sortField);
}

bool TZuweiserAdressen::AenderungenUebertragen(const std::string& gespeichert,
                                               std::vector<std::string>& konflikte)
{
    const TAenderungen aenderungen = Aenderungen();
    TMemoryStream stream(gespeichert);
    if (!Read(&stream, false))
        return false;
    // The texts as the table keeps them, as this book's changes were taken.
    MD2List();
    Anwenden(aenderungen, konflikte);
    gespeichert_ = gespeichert;
    return true;
}
