// The evaluation's collection: the patient's trainings of the period and
// kinds read from the parameters and edited results of each training into
// the data blob.

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "db/record/statement/RecordTransaction.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "records/edcblob.h"
#include "rehab/RTArten.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "training/BorgSkala.h"

namespace {

using A = TRTAFeldArt;
using S = TRTAuswDatenSatz;

// A field of the record taken unchanged from a column of the query:
// k. the training's parameters, e. its edited results.
struct TRTASpalte {
    // Byte offset of the field within the record.
    std::size_t ofs;
    A art;
    const char* spalte;
    std::size_t len = 0;  // texts
};

// The order here is also the order of the select list, and Satz reads the result by position, so
// an entry needs no change elsewhere as long as the offsets keep rising. Two columns are stored
// twice, e.NMAXLAST_ and e.DE2ENDE_, each at two offsets. Gaps are deliberate parts of the layout:
// the int32 at 328 ends at 332, and the next double starts at 336, a multiple of 8.
constexpr TRTASpalte kSpalten[] = {
    {S::ofsBeginn, A::Double, "k.DTTRAININGSBEGINN_"},
    {S::ofsEnde, A::Double, "k.DTTRAININGSENDE_"},
    {S::ofsDauer, A::Double, "k.FTRAININGSDAUER_"},
    {S::ofsEnergie, A::Float, "e.FENERGIEVERBRAUCH_"},
    {S::ofsTrainingsart, A::Text, "k.VCTRAININGSART_", S::lenTrainingsart},
    {S::ofsMaxLast, A::Int32, "e.NMAXLAST_"},
    {104, A::Int32, "e.NMAXPULS_"},
    {112, A::Int32, "e.NRUHEPULS_"},
    {S::ofsBelastungsPuls, A::Int32, "e.NBELASTUNGSPULS_"},
    {120, A::Int32, "e.NERHOLUNGSPULS_"},
    {S::ofsLastDurchschnitt, A::Int32, "e.NLASTDURCHSCHNITT_"},
    {132, A::Int32, "e.NHFDURCHSCHNITT_"},
    {136, A::Int32, "e.NSYSTOLEDURCHSCHNITT_"},
    {140, A::Int32, "e.NDIASTOLEDURCHSCHNITT_"},
    {S::ofsFrei1, A::Int32, "e.NFREI1_"},
    {S::ofsFrei2, A::Int32, "e.NFREI2_"},
    {152, A::Int32, "e.NRUHESYSTOLE_"},
    {156, A::Int32, "e.NRUHEDIASTOLE_"},
    {160, A::Int32, "e.NERHOLUNGSSYSTOLE_"},
    {164, A::Int32, "e.NERHOLUNGSDIASTOLE_"},
    {168, A::Int32, "e.NFREI3_"},
    {176, A::Int32, "k.NANFANGSLAST_"},
    {180, A::Int32, "k.NLASTANSTIEG_"},
    {184, A::Int32, "k.NINTERVALL1_"},
    {188, A::Int32, "k.NINTERVALL2_"},
    {S::ofsRampe, A::Int32, "k.NRAMPE_"},
    {200, A::Double, "k.FBDMINTERVALL_"},
    {208, A::Int32, "k.NAGHF_"},
    {212, A::Int32, "k.NAGSYSTOLE_"},
    {216, A::Int32, "k.NAGDIASTOLE_"},
    {224, A::Double, "k.FEKGVORSCHUB_"},
    {232, A::Double, "k.FEKGABTASTRATE_"},
    {240, A::Double, "k.FEKGVERSTAERKUNG_"},
    {248, A::Text, "k.VCERGOMETERTYP_", 50},
    {298, A::Text, "k.VCDIABETIKERTYP_", 10},
    {308, A::Byte, "k.BIDEWIRKTEST_"},
    {312, A::Double, "k.FAKIDE_"},
    {320, A::Double, "k.FIDEP_"},
    {328, A::Int32, "k.NTRLASTANSTIEG_"},
    {336, A::Double, "k.FAKTGROESSE_"},
    {344, A::Int32, "k.NAGLAST_"},
    {352, A::Double, "k.FLBA1STEIGUNG_"},
    {360, A::Double, "k.FLBA1GESCHWINDIGKEIT_"},
    {368, A::Double, "k.FLBA1VKMH_"},
    {376, A::Double, "k.FLBA2STEIGUNGSANSTIEG_"},
    {384, A::Double, "k.FLBA2GESCHWANSTIEG_"},
    {392, A::Double, "k.FLBA2DVKMH_"},
    {400, A::Double, "k.FLBTPSTEIGUNG_"},
    {408, A::Double, "k.FLBTPGESCHWINDIGKEIT_"},
    {416, A::Double, "k.FLBTPVKMH_"},
    {424, A::Int32, "k.NLBPSSZIELHFMIN_"},
    {428, A::Int32, "k.NLBPSSZIELHFMAX_"},
    {432, A::Double, "k.FLBPSSMAXGESCHWINDIGKEIT_"},
    {440, A::Double, "k.FLBPSSMAXVKMH_"},
    {448, A::Int32, "k.NHFBESTIMMUNG_"},
    {452, A::Int32, "k.NA2ANSTIEGSZEIT_"},
    {456, A::Int32, "k.NA2ANSTIEGSMODUS_"},
    {460, A::Int32, "k.NUNTERESLASTNIVEAU_"},
    {464, A::Int32, "k.NUNTERESLASTNIVEAUMODUS_"},
    {468, A::Int32, "k.NTANSTIEGSZEIT_"},
    {472, A::Int32, "k.NTANSTIEGSMODUS_"},
    {476, A::Text, "k.VCGERAETETYP_", 50},
    {528, A::Double, "k.FSTAIRANFANGSGANG_"},
    {536, A::Double, "k.FSTAIRGANGANSTIEG_"},
    {544, A::Double, "k.FSTAIRTRAININGSGANG_"},
    {552, A::Int32, "k.NSTAIRRELLASTRED_"},
    {560, A::Double, "e.DE2ENDE_"},
    {568, A::Double, "e.DTENDE_"},
    {576, A::Int32, "e.NTRAININGSBEGINNLAST_"},
    {580, A::Int32, "e.NTRAININGSENDELAST_"},
    {584, A::Int32, "e.NMINLAST_"},
    {588, A::Int32, "e.NMAXLAST_"},
    {592, A::Int32, "e.NMINPULS_"},
    {600, A::Double, "e.DA1ENDE_"},
    {608, A::Double, "e.DE1ENDE_"},
    {616, A::Double, "e.DE2ENDE_"},
    {624, A::Int32, "e.NEDBELASTUNGSPULS_"},
    {632, A::Double, "e.FIDEP_"},
    {640, A::Double, "e.FHF90_"},
    {648, A::Double, "e.FHF90ADJUST_"},
    {656, A::Double, "e.FIDEM_"},
    {664, A::Double, "e.FIDEC_"},
    {672, A::Int32, "e.NOUP1_"},
    {676, A::Int32, "e.NOUPMAX_"},
    {680, A::Int32, "e.NUUP_"},
    {684, A::Int32, "e.NTMAXLASTOBEN_"},
    {688, A::Double, "e.FHF25_"},
    {696, A::Double, "e.FHF50_"},
    {704, A::Double, "e.FHF75_"},
    {712, A::Text, "e.VCBEFUNDETDURCH_", 50},
    {768, A::Double, "e.DTBEFUNDZEIT_"},
    {776, A::Byte, "e.BBEFUNDET_"},
    {777, A::Byte, "e.BXDTEXP_"},
    {778, A::Byte, "e.BPATHOLOGISCH_"},
};

// Twelve int32 values, occupying 780 .. 827; the doubles follow from 832.
constexpr std::size_t kFreiInt = 780;     // e.NFREI4_ .. e.NFREI15_
constexpr std::size_t kFreiDouble = 832;  // e.DFREI1_ .. e.DFREI15_

// Bytes a field occupies in the record; Int32 and Float both fall through to 4.
constexpr std::size_t Breite(const TRTASpalte& s)
{
    return s.art == A::Text ? s.len : s.art == A::Double ? 8 : s.art == A::Byte ? 1 : 4;
}

// The table lies in offset order without overlaps, before the free fields.
constexpr bool Geordnet()
{
    // Each field must end at or before the start of the next: the text at 248 with 50 bytes ends
    // at 298, exactly where the next one begins.
    for (std::size_t i = 1; i < std::size(kSpalten); ++i)
        if (kSpalten[i - 1].ofs + Breite(kSpalten[i - 1]) > kSpalten[i].ofs)
            return false;
    // The 1 is the width of the last entry, a Byte at 778. If a wider field becomes the last one,
    // this number has to change with it.
    return kSpalten[std::size(kSpalten) - 1].ofs + 1 <= kFreiInt;
}
static_assert(Geordnet());
static_assert(kFreiInt + 12 * 4 <= kFreiDouble);
// The fifteen doubles must end exactly at the record size: 832 + 120 = 952.
static_assert(kFreiDouble + 15 * 8 == TRTAuswDatenSatz::Groesse);

// Columns the record's computed fields come from, after the table's.
constexpr const char* kRechenSpalten[] = {"e.DA2ENDE_", "e.NBORG_", "k.FAKTGEWICHT_"};

// Builds the select list in four blocks: the table, the twelve free integers, the fifteen free
// doubles and the columns for computing. Satz walks through the same blocks with a running index,
// so a change of order or number here needs the same change there.
std::vector<std::string> Spalten()
{
    std::vector<std::string> s;
    for (const TRTASpalte& c : kSpalten)
        s.emplace_back(c.spalte);
    for (int i = 4; i <= 15; ++i)
        s.push_back("e.NFREI" + std::to_string(i) + "_");
    for (int i = 1; i <= 15; ++i)
        s.push_back("e.DFREI" + std::to_string(i) + "_");
    for (const char* c : kRechenSpalten)
        s.emplace_back(c);
    return s;
}

// The statement: the codes as parameters :A0, :A1, ...
std::string Abfrage(const std::vector<std::string>& spalten, std::size_t arten)
{
    // Expects at least one kind, because an empty "in ()" is not valid SQL; DatenZusammenstellen
    // returns before calling it with none.
    std::string sql = "select ";
    for (std::size_t i = 0; i < spalten.size(); ++i)
        sql += (i ? ", " : "") + spalten[i];
    // The inner join leaves out trainings that have no edited results.
    sql +=
        "\nfrom tbutrkdat_ k inner join tbutredat_ e"
        " on k.vcPatEreignisSur_ = e.vcPatEreignisSur_ and e.vcEreignis_ = 'URTRAINEDEDAT'"
        "\nwhere e.vcPatSur_ = :Patient and k.dtTrainingsbeginn_ between :Von and :Bis"
        " and k.vcTrainingsart_ in (";
    // Two kinds give "in (:A0, :A1)"; the codes themselves never become part of the statement
    // text.
    for (std::size_t i = 0; i < arten; ++i)
        sql += (i ? ", :A" : ":A") + std::to_string(i);
    // Sorting by start puts the records into the blob in chronological order.
    return sql + ")\norder by k.DTTRAININGSBEGINN_";
}

// Converts one column to its field's type. NULL becomes 0 or an empty text, so the record no
// longer tells a missing value from a real zero.
void Feld(TRTAuswDatenSatz& s, const TRTASpalte& c, TIBXSQLVAR& v)
{
    switch (c.art) {
    case A::Int32: s.SetInt32(c.ofs, v.IsNull() ? 0 : v.AsInteger()); break;
    case A::Float: s.SetFloat(c.ofs, float(v.IsNull() ? 0.0 : v.AsDouble())); break;
    case A::Double: s.SetDouble(c.ofs, v.IsNull() ? 0.0 : v.AsDouble()); break;
    // Stored as a flag: a column value of 5 becomes 1.
    case A::Byte: s.SetByte(c.ofs, !v.IsNull() && v.AsInteger() != 0 ? 1 : 0); break;
    case A::Text: s.SetText(c.ofs, c.len, v.IsNull() ? std::string() : v.AsString()); break;
    }
}

double Zahl(TIBXSQLVAR& v)
{
    return v.IsNull() ? 0.0 : v.AsDouble();
}

// One row into a record; the Borg scale of its code.
TBorgSkala Satz(TIBSQL& q, TRTAuswDatenSatz& s)
{
    // Position in the select list; every block below must advance it by exactly the columns it
    // reads.
    int i = 0;
    for (const TRTASpalte& c : kSpalten)
        Feld(s, c, *q.Fields(i++));
    for (int n = 0; n < 12; ++n) {
        TIBXSQLVAR& v = *q.Fields(i++);
        s.SetInt32(kFreiInt + 4 * n, v.IsNull() ? 0 : v.AsInteger());
    }
    for (int n = 0; n < 15; ++n)
        s.SetDouble(kFreiDouble + 8 * n, Zahl(*q.Fields(i++)));
    // The last three columns come in the order of kRechenSpalten: end of the phase before, Borg
    // code, weight.
    const double a2Ende = Zahl(*q.Fields(i++));
    const int borg = q.Fields(i)->IsNull() ? 0 : q.Fields(i)->AsInteger();
    ++i;
    const double gewicht = Zahl(*q.Fields(i));

    // Offset 568 was filled from e.DTENDE_ by the table loop above, so this has to come after it.
    // The difference of two date-times is in days; 0.0125 stands for 18 minutes.
    const double phase = s.GetDouble(568) - a2Ende;
    s.SetDouble(S::ofsPhasenDauer, phase);
    const TBorgSkala skala = BorgSkalaVon(borg);
    s.SetByte(S::ofsBorgModifiziert, skala == TBorgSkala::Modifiziert ? 1 : 0);
    s.SetFloat(S::ofsBorgWert, float(BorgWert(borg)));
    // 0 covers both the classic scale and no scale at all; only the header's mask keeps those two
    // apart.
    s.SetInt32(S::ofsBorgSkala, skala == TBorgSkala::Modifiziert ? 1
                                : skala == TBorgSkala::Dritte    ? 2
                                                                 : 0);
    // No rate without a weight or a phase length.
    const float rate = gewicht > 0 && phase != 0
                           ? float(double(s.GetFloat(S::ofsEnergie)) / (phase * 86400.0) / gewicht)
                           : -1.0f;
    // Energy per second and unit of weight: 216 over 0.0125 days (1080 s) at weight 80 gives
    // 0.0025. The value -1 marks a rate that could not be computed and also avoids a division by
    // zero.
    s.SetFloat(S::ofsEnergieRate, rate);
    // Every collected training starts out active; Auswahl passes this byte on to its dialog row.
    s.SetByte(S::ofsAktiv, 1);
    return skala;
}

// One bit per scale, so that the header can collect the scales of all trainings by OR: classic and
// third together give 1 | 4 = 5. No scale adds nothing.
int32_t Maskenbit(TBorgSkala skala)
{
    switch (skala) {
    case TBorgSkala::Klassisch: return 1;
    case TBorgSkala::Modifiziert: return 2;
    case TBorgSkala::Dritte: return 4;
    case TBorgSkala::Keine: break;
    }
    return 0;
}

}  // namespace

// Rebuilds the blob from the database: a provisional header first, then one record per training,
// and finally the header again with the real count and Borg mask. Returns whether the collection
// succeeded; bNeu is cleared only in that case.
bool TRTAuswertung::DatenZusammenstellen(TIBDatabase* db, TIBTransaction* tr)
{
    TRTAuswDatenKopf kopf;
    const TDateTime beginn = RTAuswPar->EsName("ABeginn")->vWert.AsDateTime();
    const TDateTime ende = RTAuswPar->EsName("AEnde")->vWert.AsDateTime();
    const std::vector<std::string> arten =
        RTArtenCodes(VarToStr(RTAuswPar->EsName("RTArten")->vWert));
    const std::string patient = VarToStr(FKName("FKPatient")->vWert);
    TStream& blob = *RTADaten->EsName("Inhalt")->stmAktuell;
    // The old content goes before anything can fail, and the header is written at once, so even
    // the early returns leave a blob that starts with a header. It also reserves the space the
    // final header is written into.
    blob.SetSize(0);
    blob.SetPosition(0);
    kopf.Write(blob);
    // Without a database the blob holds just the header and bNeu stays as it was.
    if (!db)
        return false;
    // No kind chosen is a valid, empty collection and counts as success.
    if (arten.empty()) {
        bNeu = false;
        return true;
    }
    TRecordTransaction t(*this, db, tr);
    auto q = MakeComponent<TIBSQL>();
    const bool ok = ShownErrors([&] {
        try {
            q->SetDatabase(db);
            q->SetTransaction(t.Get());
            q->SQL().SetText(Abfrage(Spalten(), arten.size()));
            t.Start();
            q->ParamByName("Patient")->SetAsString(patient);
            // The period covers whole days whatever time the parameters carry: a begin of 45000.6
            // becomes 45000.0, an end of 45002.3 becomes 45003.0, so trainings during the last day
            // are found.
            q->ParamByName("Von")->SetValue(Variant(TDateTime(std::trunc(double(beginn)))));
            q->ParamByName("Bis")->SetValue(Variant(TDateTime(std::trunc(double(ende)) + 1.0)));
            for (std::size_t i = 0; i < arten.size(); ++i)
                q->ParamByName("A" + std::to_string(i))->SetAsString(arten[i]);
            q->ExecQuery();
            // Count and mask grow in a copy that reaches the blob only after the last row. If
            // reading breaks off, the blob still starts with the provisional header, though
            // records may already follow it.
            TRTAuswDatenKopf gelesen = kopf;
            for (; !q->Eof(); q->Next()) {
                // A fresh record per row, so nothing is carried over from the training before.
                TRTAuswDatenSatz s;
                gelesen.nBorgMaske |= Maskenbit(Satz(*q, s));
                ++gelesen.nAnzahl;
                s.Write(blob);
            }
            q->Close();
            // Back to the start to overwrite the provisional header; the records behind it stay
            // untouched because both headers have the same size.
            blob.SetPosition(0);
            gelesen.Write(blob);
            t.Commit();
        } catch (...) {
            // The query is closed before the rollback, and the exception is passed on so that
            // ShownErrors learns of the failure.
            q->Close();
            t.Rollback();
            throw;
        }
    });
    // Rewound after success and failure alike, as the writing left the position elsewhere.
    blob.SetPosition(0);
    if (ok)
        bNeu = false;
    return ok;
}
