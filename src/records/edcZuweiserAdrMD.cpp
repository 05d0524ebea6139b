// The referrer list's in-memory table: fields, copies both ways, events,
// sorting and filtering, and the dialog on it.

#include <algorithm>
#include <memory>
#include <vector>

#include "db/record/messages/FieldLabel.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/StdCtrls.h"
#include "records/ZuweiserFelder.h"
#include "records/edcZuweiserAdr.h"
#include "records/edfmZuweiser.h"

namespace {

constexpr const char* kAktiv = "Aktiv";
constexpr const char* kStandardSortierung = "MatchCode";

// The table's fields of the key, the flag and the texts, looked up once
// for all rows.
struct TZeilenFelder {
    TMemoryField& surrogat;
    TMemoryField& aktiv;
    std::vector<TMemoryField*> texte;

    explicit TZeilenFelder(TMemoryTable& t)
        : surrogat(t.FieldByName(kZuweiserSurrogat.feld)), aktiv(t.FieldByName(kAktiv))
    {
        for (const TZuweiserText& text : kZuweiserTexte)
            texte.push_back(&t.FieldByName(text.feld));
    }
};

}  // namespace

TZuweiserAdressen::TZuweiserAdressen(TdmPat* dm)
    : rxmdZwAdr(std::make_unique<TMemoryTable>()), dmPat(dm)
{
    CreateFields();
    TMemoryTable& t = *rxmdZwAdr;
    t.BeforeInsert = [this](TMemoryTable& table) { rxmdZwAdrBeforeInsert(table); };
    t.AfterInsert = [this](TMemoryTable& table) { rxmdZwAdrAfterInsert(table); };
    t.BeforePost = [this](TMemoryTable& table) { rxmdZwAdrBeforePost(table); };
    t.AfterPost = [this](TMemoryTable& table) { rxmdZwAdrAfterPost(table); };
    t.OnFilterRecord = [this](TMemoryTable& table, bool& accept) {
        rxmdZwAdrOnFilterRecord(table, accept);
    };
    t.Open();
}

void TZuweiserAdressen::CreateFields()
{
    if (!rxmdZwAdr)
        return;
    TMemoryTable& t = *rxmdZwAdr;
    t.Close();
    t.ClearFields();
    t.AddField(kZuweiserSurrogat.feld, TMemFieldType::String, kZuweiserSurrogat.groesse);
    t.AddField(kAktiv, TMemFieldType::Boolean).SetDisplayValues("X;");
    for (const TZuweiserText& text : kZuweiserTexte)
        t.AddField(text.feld, TMemFieldType::String, text.groesse);
}

void TZuweiserAdressen::List2MD()
{
    if (!rxmdZwAdr)
        return;
    TMemoryTable& t = *rxmdZwAdr;
    t.DisableControls();
    struct Enable {
        TMemoryTable& t;
        ~Enable() { t.EnableControls(); }
    } enable{t};
    t.EmptyTable();
    t.SetFiltered(false);
    // Texts longer than their fields are the list's own: taken over whole.
    bListeUebernehmen_ = true;
    struct Ende {
        bool& flag;
        ~Ende() { flag = false; }
    } ende{bListeUebernehmen_};
    const TZeilenFelder felder(t);
    for (const auto& a : items_) {
        t.Append();
        felder.surrogat.SetAsString(a->Surrogat);
        felder.aktiv.SetAsBoolean(a->Aktiv);
        for (std::size_t i = 0; i < kZuweiserTexte.size(); ++i)
            felder.texte[i]->SetAsString((*a).*kZuweiserTexte[i].member);
        t.Post();
    }
}

// Every row becomes a referrer before the list is replaced: a failure
// (a key that cannot be issued) leaves the list as it was.
void TZuweiserAdressen::MD2List()
{
    if (!rxmdZwAdr)
        return;
    TMemoryTable& t = *rxmdZwAdr;
    t.CheckBrowseMode();
    t.SetFiltered(false);
    std::vector<std::unique_ptr<TZuweiserAdresse>> neu;
    const TZeilenFelder felder(t);
    for (t.First(); !t.Eof(); t.Next()) {
        auto a = std::make_unique<TZuweiserAdresse>();
        a->Surrogat = felder.surrogat.AsString();
        a->Aktiv = felder.aktiv.AsBoolean();
        for (std::size_t i = 0; i < kZuweiserTexte.size(); ++i)
            (*a).*kZuweiserTexte[i].member = felder.texte[i]->AsString();
        SchluesselGeben(*a);
        neu.push_back(std::move(a));
    }
    items_.swap(neu);
}

void TZuweiserAdressen::rxmdZwAdrBeforePost(TMemoryTable& table)
{
    // Texts the user made longer than the dialog takes are told all at once
    // by their labels, as the record dialogs tell them; a text left as the
    // row held it is kept whole.
    std::string zuLang;
    for (const TZuweiserText& text : kZuweiserTexte) {
        const TMemoryField& feld = table.FieldByName(text.feld);
        const AnsiString wert = feld.AsString();
        ZuweiserTextPruefen(text, wert);
        const bool geaendert = !bListeUebernehmen_ && wert != VarToStr(feld.PostedValue());
        if (geaendert && text.bezeichnung && Utf8Length(wert) > std::size_t(text.groesse))
            zuLang += (zuLang.empty() ? "" : "\n") + TextTooLong(text.bezeichnung, text.groesse);
    }
    if (!zuLang.empty())
        throw EConvertError(zuLang);
    TMemoryField& key = table.FieldByName(kZuweiserSurrogat.feld);
    if (key.AsString().empty() && dmPat)
        key.SetAsString(NeuerSchluessel());
}

void TZuweiserAdressen::rxmdZwAdrAfterPost(TMemoryTable&)
{
    SortiereMD();
}

void TZuweiserAdressen::rxmdZwAdrOnFilterRecord(TMemoryTable& table, bool& accept)
{
    accept = table.FieldByName(kAktiv).AsBoolean();
}

void TZuweiserAdressen::SortiereMD()
{
    if (rxmdZwAdr && rxmdZwAdr->Active() && !asSortField.empty() &&
        rxmdZwAdr->FindField(asSortField))
        rxmdZwAdr->SortOnFields(asSortField, true, bSortDesc);
}

// The fields are those CreateFields gives the table: a book without a
// table knows them too.
void TZuweiserAdressen::CheckSortField()
{
    const bool bekannt = asSortField == kZuweiserSurrogat.feld || asSortField == kAktiv ||
                         std::any_of(kZuweiserTexte.begin(), kZuweiserTexte.end(),
                                     [&](const TZuweiserText& t) { return asSortField == t.feld; });
    if (!bekannt)
        asSortField = kStandardSortierung;
}

void TZuweiserAdressen::SetasSortField(const AnsiString& s)
{
    if (s == asSortField && !s.empty())
        return;
    asSortField = s;
    CheckSortField();
    SortiereMD();
}

void TZuweiserAdressen::SetbSortDesc(bool b)
{
    if (b == bSortDesc)
        return;
    bSortDesc = b;
    CheckSortField();
    SortiereMD();
}

void TZuweiserAdressen::SetbNurAktive(bool b)
{
    if (b == bNurAktive)
        return;
    bNurAktive = b;
    if (rxmdZwAdr)
        rxmdZwAdr->SetFiltered(b);
    CheckSortField();
    SortiereMD();
}

bool TZuweiserAdressen::Edit()
{
    TMemoryTable& t = *rxmdZwAdr;
    auto dialog = std::make_unique<TfmZuweiser>();
    dialog->SetzalAdressen(this);
    try {
        t.Locate(kZuweiserSurrogat.feld, Variant(asAktSurrogat));
        dialog->rbtnNurAktive->SetChecked(bNurAktive);
        dialog->rbtnAlle->SetChecked(!bNurAktive);
        t.SetFiltered(bNurAktive);
        dialog->SortierungZeigen(asSortField, bSortDesc);
        const TModalResult result = dialog->ShowModal();
        asAktSurrogat.clear();
        if (result == mrOk) {
            // A referrer typed in as a new row is chosen with its new key.
            t.CheckBrowseMode();
            if (!t.IsEmpty())
                asAktSurrogat = t.FieldByName(kZuweiserSurrogat.feld).AsString();
        }
    } catch (...) {
        MD2List();
        throw;
    }
    MD2List();
    return true;
}
