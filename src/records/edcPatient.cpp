/*
 * Builds the patient record from its column declarations and keeps the logic around it: age,
 * display name, a rhythm number tagged inside the diagnosis text, the marks of a new record and
 * the referrer book. The kind given to the constructor decides whether animal wording applies and
 * whether the two further records are created. The referrer book is loaded on the first GetzalAkt
 * and kept until FreeZuweiser.
 */
#include "records/edcPatient.h"

#include "db/datamodule/eddmPatient.h"
#include "db/edit/OwnedRecords.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "records/ChildColumns.h"
#include "records/FieldWords.h"
#include "records/edcPatADat.h"
#include "records/edcZuweiserAdr.h"

namespace {

// Texts of the patient record and its dialogs.
const StringTable kPatientTexts{
    {15112, "Neuer Patient"},
    {15113, "Patientendaten bearbeiten"},
    {15117, "Wollen Sie diesen Datensatz und alle abhängigen Datensätze wirklich löschen?"},
    {15127, "Das Geburtsdatum ist ungültig!"},
    {15128, "Das Geschlecht muß 'männlich' oder 'weiblich' sein!"},
    {15183, "Name"},
    {15184, "Vorname"},
    {15185, "Geburtsdatum"},
    {15186, "Geschlecht"},
};

constexpr const char* kRhythmusAuf = "<Rhythmus>";
constexpr const char* kRhythmusZu = "</Rhythmus>";

TEigenschaft* Spalte(const char* name, const char* column, bool required, const Variant& value,
                     int resId = -1)
{
    TEigenschaft* e = NeueSpalte(name, column, required, value);
    // An id of -1 means that the column gets no resource text; the ids used below belong to the
    // table above, such as 15183 for "Name".
    if (resId != -1)
        e->SetnResID(resId);
    return e;
}

TEigenschaft* Datum(const char* name, const char* column, bool required, const char* format = "",
                    int resId = -1)
{
    TEigenschaft* e = Spalte(name, column, required, Variant(TDateTime(0.0)), resId);
    e->asFormat = format;
    return e;
}

}  // namespace

TPatient::TPatient(TAnwendung kind, TdmPat* dmPat, bool genExtId)
    : TDBObject(nullptr), dmPatient(dmPat), bGenExtId(genExtId)
{
    asTabellenname = "tbPatient_";
    const Variant leer("");
    AddEigenschaft(Spalte("ExtID", "vcExtID_", false, leer));
    AddEigenschaft(Spalte("IntID", "vcIntID_", false, leer));
    AddEigenschaft(Spalte("Name", "vcName_", true, leer, 15183));
    AddEigenschaft(Spalte("Vorname", "vcVorname_", true, leer, 15184));
    AddEigenschaft(Spalte("GebName", "vcGebName_", false, leer));
    AddEigenschaft(Spalte("Geschlecht", "vcGeschlecht_", true, leer, 15186));
    AddEigenschaft(Datum("GebDatum", "dtGebDatum_", true, "dd/mm/yyyy", 15185));
    AddEigenschaft(Spalte("AktAlter", "nAktAlter_", false, Variant(int32_t(0))));
    // The first entry spells out std::pair because it gives the list its element type; the plain
    // braces after it could not be deduced on their own.
    for (auto [name, column] : {std::pair{"Geburtsort", "vcGeburtsort_"},
                                {"PLZ", "vcPLZ_"},
                                {"Wohnort", "vcWohnort_"},
                                {"Strasse", "vcStrasse_"},
                                {"Telefon", "vcTelefon_"},
                                {"Fax", "vcFax_"},
                                {"Ethnik", "vcEthnik_"},
                                {"Muttersprache", "vcMuttersprache_"},
                                {"VersicherungsNr", "vcVersicherungsNr_"},
                                {"KassenNr", "vcKassenNr_"},
                                {"Kasse", "vcKasse_"},
                                {"VStatus", "vcVStatus_"}})
        AddEigenschaft(Spalte(name, column, false, leer));
    AddEigenschaft(Spalte("AktGewicht", "fAktGewicht_", true, Variant(0.0)));
    AddEigenschaft(Spalte("AktGroesse", "fAktGroesse_", true, Variant(0.0)));
    AddEigenschaft(Spalte("Bemerkung", "vcBemerkung_", false, leer));
    AddEigenschaft(Spalte("Diabetikertyp", "vcDiabetikerTyp_", false, leer));
    AddEigenschaft(NeueBlobSpalte("Medikation", "blMedikation_"));
    AddEigenschaft(NeueBlobSpalte("Diagnose", "blDiagnose_"));
    AddEigenschaft(Spalte("IDEP", "fIDEP_", false, Variant(0.0f)));
    AddEigenschaft(Datum("DatumLetzteU", "dtLetzteUntersuchung_", false, "dd/mm/yyyy hh:nn:ss"));
    AddEigenschaft(Spalte("Zuweiser", "vcZuweiserSur_", false, leer));
    AddEigenschaft(Datum("Aufnahme", "dtAufnahme_", false));
    AddEigenschaft(Datum("Entlassung", "dtEntlassung_", false));
    AddEigenschaft(Spalte("Auftragsnummer", "vcAuftragsNummer_", false, leer));
    AddEigenschaft(Spalte("Bemerkung2", "vcBemerkung2_", false, leer));
    SetFieldWords(*this, PatientFieldWords());
    SetCodeWords(*this, PatientCodeWords());
    // A referrer by the match code the dialog shows, where its book is loaded.
    SetCodeWords(*EsName("Zuweiser"), [this](const Variant& v) {
        const TZuweiserAdresse* a =
            zalAkt ? zalAkt->GetZuweiserAdressenBySurrogat(VarToStr(v)) : nullptr;
        return a ? a->MatchCode : std::string();
    });
    BuildQuerySQL();

    awTyp = kind;
    if (awTyp == awVetEKG) {
        SetFieldWords(*this, AnimalFieldWords());
        // Only asName changes. The columns are still addressed by their old names, as the lines
        // below and GetasAnzeigeName do.
        EsName("GebName")->asName = "Tiername";
        EsName("Geburtsort")->asName = "Tierart";
        EsName("Diabetikertyp")->asName = "Position";
        EsName("Diabetikertyp")->bMussfeld = true;
    }
    // A range test, so it depends on the order of the TAnwendung values: a kind inserted between
    // these two would get both records as well.
    if (awTyp >= awKeine && awTyp <= awEKGHL7) {
        ptkdAkt = CreatePatTrKDat(this);
        padAkt = std::make_unique<TPatADat>(this);
    }
}

TPatient::~TPatient()
{
    FreeZuweiser();
}

AnsiString TPatient::GetasAnzeigeName()
{
    const AnsiString name =
        VarToStr(EsName("Name")->vWert) + ", " + VarToStr(EsName("Vorname")->vWert);
    // An animal comes first with its owner in brackets, "Tiername (Name, Vorname)"; other kinds
    // give "Name, Vorname".
    if (awTyp == awVetEKG)
        return VarToStr(EsName("GebName")->vWert) + " (" + name + ")";
    return name;
}

int TPatient::CalculateAge(TDateTime birth, TDateTime reference)
{
    int by = 0, bm = 0, bd = 0, ry = 0, rm = 0, rd = 0;
    DecodeDate(birth, by, bm, bd);
    DecodeDate(reference, ry, rm, rd);
    if (by == ry && bm == rm && bd == rd)
        return 0;
    // The difference in years counts one too many until the birthday is reached. Born on 15 June
    // 1980, a patient is 39 on 14 June 2020 and 40 a day later. Someone born on 29 February gets
    // the year on 1 March in common years, since the 28th is still before the 29th. A reference
    // before the birth can give a negative age.
    int age = ry - by;
    if (rm < bm || (rm == bm && rd < bd))
        --age;
    return age;
}

int TPatient::GetnRhythmus() const
{
    const std::size_t a = asDiagnose.find(kRhythmusAuf);
    const std::size_t e = asDiagnose.find(kRhythmusZu);
    // Calculated before it is known that the tag exists. For npos the unsigned sum wraps, but it
    // is compared only after both tags were found.
    const std::size_t start = a + std::char_traits<char>::length(kRhythmusAuf);
    if (a == AnsiString::npos || e == AnsiString::npos || e < start)
        return 0;
    // For "<Rhythmus>3</Rhythmus>" the opening tag is 10 characters long, so start is 10, e is 11
    // and the text is "3". Text that is no number gives 0, the same as a missing tag.
    return StrToIntDef(asDiagnose.substr(start, e - start), 0);
}

void TPatient::SetnRhythmus(int n)
{
    const AnsiString tag = kRhythmusAuf + IntToStr(n) + kRhythmusZu;
    const std::size_t a = asDiagnose.find(kRhythmusAuf);
    const std::size_t e = asDiagnose.find(kRhythmusZu);
    // Without an opening tag followed by its closing tag, the new one goes to the end and the
    // existing text stays whole.
    if (a == AnsiString::npos || e == AnsiString::npos ||
        e < a + std::char_traits<char>::length(kRhythmusAuf)) {
        asDiagnose += tag;
        return;
    }
    // Replaces the pair where it stands and keeps the text on both sides:
    // "A<Rhythmus>3</Rhythmus>B" with 7 becomes "A<Rhythmus>7</Rhythmus>B".
    asDiagnose = asDiagnose.substr(0, a) + tag +
                 asDiagnose.substr(e + std::char_traits<char>::length(kRhythmusZu));
}

void TPatient::MakeNew()
{
    ePK->vWert = Variant("NEWSUR");
    bNeu = true;
    // The patient's own records get the same placeholder key and mark; one that kept its old key
    // would still refer to its stored row.
    for (const TEigenerSatz& s : EigeneSaetze()) {
        s.record->ePK->vWert = Variant("NEWSUR");
        s.record->bNeu = true;
    }
}

TZuweiserAdressen* TPatient::GetzalAkt()
{
    // A loaded book is returned as it is. Without a data module the answer is null, and the error
    // mark stays untouched.
    if (zalAkt || !dmPatient)
        return zalAkt.get();
    if (IZuzOV* facade = dmPatient->Facade()) {
        // zalAkt takes ownership of the book. A null result sets the error mark but is not
        // remembered as an answer, so the next call tries to load again.
        zalAkt.reset(facade->LoadZuweiserAdressen());
        bZuweiserLeseFehler = !zalAkt;
    }
    return zalAkt.get();
}

void TPatient::FreeZuweiser()
{
    zalAkt.reset();
    // The mark goes together with the book, so an earlier failure does not outlast the release;
    // the next GetzalAkt loads afresh.
    bZuweiserLeseFehler = false;
}
