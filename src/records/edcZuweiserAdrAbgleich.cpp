// What a book changed since it was read from the installation's store, and
// those changes carried over to the book another writer stored meanwhile.

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/rtl/Stream.h"
#include "platform/ui/MemoryTable.h"
#include "records/ZuweiserFelder.h"
#include "records/edcZuweiserAdr.h"

struct TZuweiserAdressen::TAenderungen {
    // vorher null: added; nachher null: deleted.
    struct TAenderung {
        std::unique_ptr<TZuweiserAdresse> vorher, nachher;
        int vorkommen = 0;  // among the referrers it pairs with (Paarung), from 0
    };
    std::vector<TAenderung> adressen;
    int gespeichert = 0;   // the referrers of the stored form
    bool lesbar = true;    // the stored form was read whole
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

// What pairs a referrer with one of another book: its key; one without
// key (a book without data module keeps such) pairs by its content.
std::string Paarung(const TZuweiserAdresse& a)
{
    if (!a.Surrogat.empty())
        return "S" + a.Surrogat;
    std::string inhalt = a.Aktiv ? "I1" : "I0";
    for (const TZuweiserText& t : kZuweiserTexte) {
        const std::string& text = a.*t.member;
        inhalt += std::to_string(text.size()) + ':' + text;
    }
    return inhalt;
}

// A list's referrers by what pairs them: each one's pairing and its
// occurrence among the referrers of that pairing before it, and those
// referrers in the list's order. A stored book may hold a key twice: the
// n-th under it pairs with the n-th of the other.
class TPaare {
public:
    explicit TPaare(const TListe& liste)
    {
        paarung_.reserve(liste.size());
        vorkommen_.reserve(liste.size());
        for (const auto& a : liste) {
            paarung_.push_back(Paarung(*a));
            std::vector<TZuweiserAdresse*>& gleiche = unter_[paarung_.back()];
            vorkommen_.push_back(int(gleiche.size()));
            gleiche.push_back(a.get());
        }
    }

    const std::string& PaarungAn(std::size_t i) const { return paarung_[i]; }
    // Whether a key is held more than once (those without key pair by
    // their content, which is the same for all of a pairing).
    bool SchluesselWiederholt() const
    {
        for (std::size_t i = 0; i < paarung_.size(); ++i)
            if (vorkommen_[i] > 0 && paarung_[i][0] == 'S')
                return true;
        return false;
    }
    int VorkommenAn(std::size_t i) const { return vorkommen_[i]; }

    // The referrer of pairing p after n others of it, or null.
    TZuweiserAdresse* Finde(const std::string& p, int n) const
    {
        const auto gleiche = unter_.find(p);
        return gleiche != unter_.end() && std::size_t(n) < gleiche->second.size()
                   ? gleiche->second[std::size_t(n)]
                   : nullptr;
    }

private:
    std::vector<std::string> paarung_;
    std::vector<int> vorkommen_;
    std::unordered_map<std::string, std::vector<TZuweiserAdresse*>> unter_;
};

AnsiString Name(const TZuweiserAdresse& a)
{
    return a.MatchCode.empty() ? a.Praxis1 : a.MatchCode;
}

}  // namespace

// The stored form is compared as the table gives it back, as the list
// was (texts longer than their field stay whole there too). The table
// changes only the order, which counts where a key repeats: a form
// without one is compared as read, no table filled for it.
TZuweiserAdressen::TAenderungen TZuweiserAdressen::Aenderungen() const
{
    const auto gelesen = [&](TZuweiserAdressen& buch) {
        TMemoryStream stream(gespeichert_.value_or(std::string()));
        buch.Read(&stream, false);
        buch.MD2List();
    };
    TZuweiserAdressen liste(nullptr), tabelle(nullptr);
    liste.rxmdZwAdr.reset();
    gelesen(liste);
    std::optional<TPaare> alt(std::in_place, liste.items_);
    const TZuweiserAdressen* basis = &liste;
    if (alt->SchluesselWiederholt()) {
        gelesen(tabelle);
        basis = &tabelle;
        alt.emplace(tabelle.items_);
    }

    TAenderungen a;
    a.gespeichert = basis->Count();
    a.lesbar = !basis->LeseFehler();
    const TPaare neu(items_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TZuweiserAdresse& jetzt = *items_[i];
        const int n = neu.VorkommenAn(i);
        const TZuweiserAdresse* vorher = alt->Finde(neu.PaarungAn(i), n);
        if (!Gleich(vorher, &jetzt))
            a.adressen.push_back({Kopie(vorher), Kopie(&jetzt), n});
    }
    for (std::size_t i = 0; i < basis->items_.size(); ++i) {
        const int n = alt->VorkommenAn(i);
        if (!neu.Finde(alt->PaarungAn(i), n))
            a.adressen.push_back({Kopie(basis->items_[i].get()), nullptr, n});
    }
    a.ansicht = asSortField != basis->asSortField || bSortDesc != basis->bSortDesc ||
                bNurAktive != basis->bNurAktive;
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

TZuweiserAdressen::TAbweichungen TZuweiserAdressen::Abweichungen() const
{
    const TAenderungen aenderungen = Aenderungen();
    TAbweichungen a{{}, {}, aenderungen.gespeichert, aenderungen.lesbar};
    for (const TAenderungen::TAenderung& c : aenderungen.adressen) {
        if (c.nachher)
            a.seither.push_back(Name(*c.nachher));
        if (c.vorher)
            a.davor.push_back(Name(*c.vorher));
    }
    return a;
}

// A change applies where the other writer left the referrer as this book
// found it; where the other's version is already the wanted one nothing is
// to do; otherwise both changed it and the other's version stays.
void TZuweiserAdressen::Anwenden(const TAenderungen& aenderungen,
                                 std::vector<std::string>& konflikte)
{
    // Each change finds its referrer before any is deleted.
    const TPaare paare(items_);
    std::vector<TZuweiserAdresse*> ziele;
    for (const auto& c : aenderungen.adressen)
        ziele.push_back(paare.Finde(Paarung(c.vorher ? *c.vorher : *c.nachher), c.vorkommen));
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
