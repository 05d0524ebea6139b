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
        int vorkommen = 0;  // among the referrers under its key, from 0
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

using TListe = std::vector<std::unique_ptr<TZuweiserAdresse>>;

// How many referrers before position i hold its key.
int Vorkommen(const TListe& liste, std::size_t i)
{
    return static_cast<int>(
        std::count_if(liste.begin(), liste.begin() + std::ptrdiff_t(i),
                      [&](const auto& a) { return a->Surrogat == liste[i]->Surrogat; }));
}

// The referrer under key k after n others under it, or null. A stored
// book may hold a key twice: the n-th pairs with the n-th of the other.
TZuweiserAdresse* Finde(const TListe& liste, const AnsiString& k, int n)
{
    for (const auto& a : liste)
        if (a->Surrogat == k && n-- == 0)
            return a.get();
    return nullptr;
}

}  // namespace

// The stored form is compared as the table gives it back, as the list
// was (texts longer than their field stay whole there too).
TZuweiserAdressen::TAenderungen TZuweiserAdressen::Aenderungen() const
{
    TZuweiserAdressen basis(nullptr);
    TMemoryStream stream(gespeichert_.value_or(std::string()));
    basis.Read(&stream, false);
    basis.MD2List();

    TAenderungen a;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TZuweiserAdresse& jetzt = *items_[i];
        const int n = Vorkommen(items_, i);
        const TZuweiserAdresse* vorher = Finde(basis.items_, jetzt.Surrogat, n);
        if (!Gleich(vorher, &jetzt))
            a.adressen.push_back({Kopie(vorher), Kopie(&jetzt), n});
    }
    for (std::size_t i = 0; i < basis.items_.size(); ++i) {
        const TZuweiserAdresse& vorher = *basis.items_[i];
        const int n = Vorkommen(basis.items_, i);
        if (!Finde(items_, vorher.Surrogat, n))
            a.adressen.push_back({Kopie(&vorher), nullptr, n});
    }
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

std::vector<AnsiString> TZuweiserAdressen::SeitherGeaendert() const
{
    std::vector<AnsiString> namen;
    for (const TAenderungen::TAenderung& c : Aenderungen().adressen)
        if (const TZuweiserAdresse* a = c.nachher.get())
            namen.push_back(a->MatchCode.empty() ? a->Praxis1 : a->MatchCode);
    return namen;
}

// A change applies where the other writer left the referrer as this book
// found it; where the other's version is already the wanted one nothing is
// to do; otherwise both changed it and the other's version stays.
void TZuweiserAdressen::Anwenden(const TAenderungen& aenderungen,
                                 std::vector<std::string>& konflikte)
{
    // Each change finds its referrer before any is deleted.
    std::vector<TZuweiserAdresse*> ziele;
    for (const auto& c : aenderungen.adressen)
        ziele.push_back(Finde(items_, (c.vorher ? *c.vorher : *c.nachher).Surrogat, c.vorkommen));
    for (std::size_t i = 0; i < ziele.size(); ++i) {
        const auto& c = aenderungen.adressen[i];
        const TZuweiserAdresse& bekannt = c.vorher ? *c.vorher : *c.nachher;
        TZuweiserAdresse* jetzt = ziele[i];
        if (Gleich(jetzt, c.nachher.get()))
            continue;
        if (!Gleich(jetzt, c.vorher.get())) {
            konflikte.push_back(jetzt ? jetzt->MatchCode : bekannt.MatchCode);
            continue;
        }
        if (!c.nachher) {
            const auto at = std::find_if(items_.begin(), items_.end(),
                                         [&](const auto& p) { return p.get() == jetzt; });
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
