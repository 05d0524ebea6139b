/*
 * Keeps each property in two places that must agree: the base string list maps its name to a plain
 * pointer for lookup, and owned_ holds the pointer that frees it. AddE fills both and the
 * destructor empties both, list entries first. The lookups raise an exception where nothing
 * matches, so their callers never get null.
 */
#include "db/record/property/edcEigenschaftsListe.h"

#include "db/record/object/DBExceptions.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Resources.h"

TEigenschaftsListe::TEigenschaftsListe() = default;

TEigenschaftsListe::~TEigenschaftsListe()
{
    while (Count() > 0)
        Delete(Count() - 1);
    while (!owned_.empty())
        owned_.pop_back();
}

int TEigenschaftsListe::AddE(TEigenschaft* e)
{
    // Taken over before anything can raise, so e is freed if AddObject fails.
    std::unique_ptr<TEigenschaft> holder(e);
    e->elListe = this;
    const int i = AddObject(e->asName, e);
    owned_.push_back(std::move(holder));
    if (e->nNummer == -1)
        e->nNummer = i;
    return i;
}

TEigenschaft* TEigenschaftsListe::EigenschaftPerName(const AnsiString& name) const
{
    const int i = IndexOf(name);
    TEigenschaft* e = i < 0 ? nullptr : static_cast<TEigenschaft*>(Objects(i));
    if (!e)
        throw EEigenschaftNichtGefunden(LoadStr(15110) + name);
    return e;
}

TEigenschaft* TEigenschaftsListe::EigenschaftPerNummer(int n) const
{
    // Searches by nNummer, which can differ from the position when it was preset; the first match
    // wins.
    for (int i = 0; i < Count(); ++i) {
        auto* e = static_cast<TEigenschaft*>(Objects(i));
        if (e && e->nNummer == n)
            return e;
    }
    throw EEigenschaftNichtGefunden(LoadStr(15110) + IntToStr(n));
}

TEigenschaft* TEigenschaftsListe::EigenschaftAt(int index) const
{
    TEigenschaft* e =
        index >= 0 && index < Count() ? static_cast<TEigenschaft*>(Objects(index)) : nullptr;
    if (!e)
        throw EEigenschaftNichtGefunden(LoadStr(15110) + IntToStr(index));
    return e;
}
