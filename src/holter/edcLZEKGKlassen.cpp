// Beat categories, class letters and the class list of each letter.

#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"

// Maps class letters to categories and back, and letters to their beat lists. Whatever is not
// among the known letters or categories ends at U. KomplexAusSonderListen combines these mappings
// to find the class and template list of a beat.
_TKategorie TLangzeitEKG::Class2Kat(char c)
{
    switch (c) {
    case 'A': return katA;
    case 'N': return katN;
    case 'P': return katP;
    case 'S': return katS;
    case 'V': return katV;
    default: return katU;
    }
}

char TLangzeitEKG::Kat2Class(_TKategorie k)
{
    switch (k) {
    case katN: return 'N';
    case katS: return 'S';
    case katV: return 'V';
    case katA: return 'A';
    case katP: return 'P';
    default: return 'U';
    }
}

TEKGKomplexList* TLangzeitEKG::Class2SKList(char c)
{
    switch (c) {
    case 'N': return ekgklN.get();
    case 'V': return ekgklV.get();
    case 'S': return ekgklS.get();
    case 'A': return ekgklA.get();
    case 'P': return ekgklP.get();
    default: return ekgklU.get();
    }
}

// Does not free the beat. It must still carry the class and template it was filed under, or the
// wrong lists are searched.
void TLangzeitEKG::KomplexAusSonderListen(TEKGKomplex* k)
{
    if (!k)
        return;
    for (TEKGKomplexList* l :
         {Class2SKList(k->cClass), TemplateListe(Class2Kat(k->cClass), k->nTemplate)})
        if (l && l->Count() > 0)
            l->Delete(l->IndexOfKomplex(k));
}
