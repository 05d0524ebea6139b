// The recording and evaluation values of the Holter examination, kept in
// its two parameter records.

#include "holter/edcLZEKG.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"

namespace {

// Moves the examination's values between typed accessors and Variant columns, which are looked up
// by name in lzekgParAufn for the recording and lzekgParAusw for the evaluation. Empty or null
// number and date columns read as zero. Channel count, sampling rate and bytes per point also have
// a cached copy, which their setters update along with the column. The analysis and reference
// channels and the start and end of the recording are mirrored in the file headers, so they should
// be changed through the methods here.
int Zahl(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

TDateTime Zeit(const Variant& v)
{
    return v.IsEmptyOrNull() ? TDateTime(0.0) : v.AsDateTime();
}

// The column's value while the cache is 0 or below, which it then keeps.
int Gecacht(int& cache, const Variant& v)
{
    // A column that is null or 0 leaves the cache at 0, so it is read again on the next call; a 3
    // is read once and then served from the cache.
    if (cache <= 0)
        cache = Zahl(v);
    return cache;
}

}  // namespace

void TLangzeitEKG::AufnahmeCacheLeeren()
{
    // Both -1 and 0 count as unread for Gecacht. Needed whenever the record changes other than
    // through the caching setters, or the getters go on returning the old positive values.
    nBytesProPunkt_ = -1;
    nKanalAnzahl_ = -1;
    nAbtastRate_ = 0;
}

void TLangzeitEKG::SetnKanalAnzahl(int n)
{
    lzekgParAufn->EsName("KanalAnzahl")->vWert = Variant(int32_t(n));
    nKanalAnzahl_ = n;
}

int TLangzeitEKG::GetnKanalAnzahl()
{
    return Gecacht(nKanalAnzahl_, lzekgParAufn->EsName("KanalAnzahl")->vWert);
}

void TLangzeitEKG::SetnKanalZahl(int n)
{
    lzekgParAufn->EsName("KanalAnzahl")->vWert = Variant(int32_t(n));
}

// Reads past nKanalAnzahl_, so it sees the column as it stands even while GetnKanalAnzahl still
// answers from its cache.
int TLangzeitEKG::GetnKanalZahl()
{
    return Zahl(lzekgParAufn->EsName("KanalAnzahl")->vWert);
}

void TLangzeitEKG::SetnAbtastRate(int n)
{
    lzekgParAufn->EsName("AbtastRate")->vWert = Variant(int32_t(n));
    nAbtastRate_ = n;
}

int TLangzeitEKG::GetnAbtastRate()
{
    return Gecacht(nAbtastRate_, lzekgParAufn->EsName("AbtastRate")->vWert);
}

void TLangzeitEKG::SetnBytesProPunkt(int n)
{
    lzekgParAufn->EsName("BytesProPunkt")->vWert = Variant(int32_t(n));
    nBytesProPunkt_ = n;
}

int TLangzeitEKG::GetnBytesProPunkt()
{
    return Gecacht(nBytesProPunkt_, lzekgParAufn->EsName("BytesProPunkt")->vWert);
}

void TLangzeitEKG::SetdtUntersuchungsBeginn(TDateTime dt)
{
    lzekgParAufn->EsName("UBeginn")->vWert = Variant(dt);
}

TDateTime TLangzeitEKG::GetdtUntersuchungsBeginn()
{
    return Zeit(lzekgParAufn->EsName("UBeginn")->vWert);
}

void TLangzeitEKG::SetdtUntersuchungsEnde(TDateTime dt)
{
    lzekgParAufn->EsName("UEnde")->vWert = Variant(dt);
}

TDateTime TLangzeitEKG::GetdtUntersuchungsEnde()
{
    return Zeit(lzekgParAufn->EsName("UEnde")->vWert);
}

void TLangzeitEKG::SetasGeraet(const AnsiString& s)
{
    lzekgParAufn->EsName("Geraet")->vWert = Variant(s);
}

AnsiString TLangzeitEKG::GetasGeraet()
{
    return VarToStr(lzekgParAufn->EsName("Geraet")->vWert);
}

void TLangzeitEKG::SetnAnalyseKanal(int n)
{
    lzekgParAusw->EsName("AnalyseKanal")->vWert = Variant(int32_t(n));
    // The analysis header has its own copy of the channel, which must follow the record.
    lzahHeader.nAnalyseKanal = n;
}

void TLangzeitEKG::SetnReferenzKanal(int n)
{
    lzekgParAusw->EsName("ReferenzKanal")->vWert = Variant(int32_t(n));
    lzahHeader.nReferenzKanal = n;
}

void TLangzeitEKG::SetdVorzeitProzent(double d)
{
    lzekgParAusw->EsName("VorzeitigkeitProzent")->vWert = Variant(d);
}

double TLangzeitEKG::GetdVorzeitProzent()
{
    const Variant& v = lzekgParAusw->EsName("VorzeitigkeitProzent")->vWert;
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

void TLangzeitEKG::SetbHES(bool b)
{
    lzekgParAusw->EsName("HES")->vWert = Variant(b);
}

bool TLangzeitEKG::GetbHES()
{
    // Taken by reference because the getter repairs the record: a value that is neither boolean
    // nor numeric, such as null, is replaced by false in the column itself before it is converted.
    Variant& v = lzekgParAusw->EsName("HES")->vWert;
    if (v.VarType() != varBoolean && !v.IsNumeric())
        v = Variant(false);
    return v.AsBool();
}

void TLangzeitEKG::SetzeAufnahmeParameter(const AnsiString& asGeraet, TDateTime dtBeginn,
                                          TDateTime dtEnde, int nKanaele, int nBytesProPunkt,
                                          int nAbtastRate, double dMVPerDigit)
{
    SetasGeraet(asGeraet);
    SetnKanalAnzahl(nKanaele);
    SetnBytesProPunkt(nBytesProPunkt);
    SetnAbtastRate(nAbtastRate);
    SetdtUntersuchungsBeginn(dtBeginn);
    SetdtUntersuchungsEnde(dtEnde);
    SetdMVPerDigit(dMVPerDigit);
}

void TLangzeitEKG::SetzeAuswerteParameter(int nAnalyseKanal, int nReferenzKanal,
                                          double dVorzeitProzent)
{
    SetnAnalyseKanal(nAnalyseKanal);
    SetnReferenzKanal(nReferenzKanal);
    SetdVorzeitProzent(dVorzeitProzent);
}

void TLangzeitEKG::SetzeAufzeichnungsBeginn(TDateTime dtBeginn)
{
    // The length has to be taken before dBeginn is overwritten. A recording from 10.0 to 11.0
    // moved to 20.5 then ends at 21.5, and the record receives the same two values as the header.
    const double laenge = lzrhHeader.dEnde - lzrhHeader.dBeginn;
    lzrhHeader.dBeginn = dtBeginn.Val();
    lzrhHeader.dEnde = dtBeginn.Val() + laenge;
    SetdtUntersuchungsBeginn(TDateTime(lzrhHeader.dBeginn));
    SetdtUntersuchungsEnde(TDateTime(lzrhHeader.dEnde));
}
