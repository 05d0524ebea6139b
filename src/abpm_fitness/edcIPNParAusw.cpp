// The fitness-test evaluation: its columns, the findings edit, the exchange
// structure with the heart-rate lists and the Frei blob.

#include "abpm_fitness/edcIPNParAusw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "abpm_fitness/Eigenschaftswerte.h"
#include "abpm_fitness/IPNPaare.h"
#include "platform/rtl/Stream.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

namespace {

// Declared at positions 4 to 17 (values, then copies).
const TIPNPaar kErgebnisse[] = {
    {"FitnessIndex", "dFitnessIndex", TIPNTyp::Double, false, "", "Fitness-Index"},
    {"Beurteilung", "vcBeurteilung", TIPNTyp::Text, false, "", "Beurteilung"},
    {"KardAlter", "nKardAlter", TIPNTyp::Int, false, "", "Kardiales Alter"},
    {"AusdauerHFLB", "nAusdauerHFLB", TIPNTyp::Int, false, "", "Ausdauer-Herzfrequenz Laufband"},
    {"AusdauerHFFR", "nAusdauerHFFR", TIPNTyp::Int, false, "", "Ausdauer-Herzfrequenz Fahrrad"},
    {"FettVerbrnHFLB", "nFettVerbrnHFLB", TIPNTyp::Int, false, "",
     "Fettverbrennungs-Herzfrequenz Laufband"},
    {"FettVerbrnHFFR", "nFettVerbrnHFFR", TIPNTyp::Int, false, "",
     "Fettverbrennungs-Herzfrequenz Fahrrad"},
};

// Declared at positions 18 to 45.
const TIPNPaar kTest[] = {
    {"Intervall", "nIntervall", TIPNTyp::Int, false, "", "Stufendauer"},
    {"DeltaLast", "nDeltaLast", TIPNTyp::Int, false, "", "Laststeigerung"},
    {"AnfangsLast", "nAnfangsLast", TIPNTyp::Int, false, "", "Anfangslast"},
    {"HFGrenzeErreicht", "bHFGrenzeErreicht", TIPNTyp::Bool, false, "",
     "Herzfrequenzgrenze erreicht"},
    {"ZHFIndex", "nZHFIndex", TIPNTyp::Int, false, "", "Zielherzfrequenz-Index"},
    {"HFErreicht", "nHFErreicht", TIPNTyp::Int, false, "", "Erreichte Herzfrequenz"},
    {"HFMerker", "blHFMerker", TIPNTyp::Blob, false, "", "Herzfrequenzwerte"},
    {"Score", "nScore", TIPNTyp::Int, false, "", "Score"},
    {"SportTyp", "nSportTyp", TIPNTyp::Int, false, "", "Sportart"},
    {"ErschöpfungsAbbruch", "bErschoepfungsAbbruch", TIPNTyp::Bool, false, "",
     "Abbruch wegen Erschöpfung"},
    {"EndeLast", "fEndeLast", TIPNTyp::Float, false, "", "Endlast"},
    {"PWCSoll", "fPWCSoll", TIPNTyp::Float, false, "", "PWC-Soll"},
    {"PWCErreicht", "fPWCErreicht", TIPNTyp::Float, false, "", "PWC erreicht"},
    {"AbsolutLeistung", "fAbsolutLeistung", TIPNTyp::Float, false, "", "Absolute Leistung"},
};

// The version FreiSchreiben writes; FreiLesen also accepts 2. A changed layout needs a new number
// and its own branch in FreiLesen, or stored blobs would be read with the wrong fields.
constexpr int32_t kFreiVersion = 3;
// Used for an int32 and a float member alike; the value is exact in both, so it can be compared
// directly.
constexpr int32_t kFreiUnbekannt = -9999;

// The rating code of a text: its first character as a signed byte, 0 for none.
int32_t Beurteilungscode(const std::string& text)
{
    // The cast makes codes above 127 negative: byte 228 becomes -28. Aus masks with 0xFF and gets
    // 228 back, so the sign is lost nowhere on the round trip.
    return int8_t(ErstesZeichen(text));
}

// The heart-rate list of a blob: the count (-1 without one, at most 100)
// and as many values as the blob holds.
void ListeLesen(TStream& blob, TIPNAuswSatz& s)
{
    blob.SetPosition(0);
    // A blob too short for the count gives -1, which differs from a stored count of 0. The upper
    // limit keeps the loop below inside HFMerker.
    s.nHFMerkerAnzahl = blob.Size() < 4 ? -1 : std::min(LeseInt32(blob), kIPNMaxHFMerker);
    // Lowers the count to the values present: a count of 60 followed by 40 bytes becomes 10. A
    // count of zero or less skips this and the loop, so no value is read.
    if (s.nHFMerkerAnzahl > 0)
        s.nHFMerkerAnzahl = std::min<int64_t>(s.nHFMerkerAnzahl, blob.Remaining() / 4);
    for (int i = 0; i < s.nHFMerkerAnzahl; ++i)
        s.HFMerker[i] = LeseInt32(blob);
    // Rewound so that the next user of the property's stream starts at its beginning.
    blob.SetPosition(0);
}

void ListeSchreiben(TStream& blob, TIPNAuswSatz& s)
{
    // The lowered count is stored back into the caller's structure, which is why s is not const.
    s.nHFMerkerAnzahl = std::min(s.nHFMerkerAnzahl, kIPNMaxHFMerker);
    // Emptied first, otherwise the tail of a longer earlier list would remain behind the new one.
    blob.SetSize(0);
    blob.SetPosition(0);
    // A count of -1 is written as it is and gives a blob of four bytes; ListeLesen reads it back
    // as -1.
    blob.WriteInt32(s.nHFMerkerAnzahl);
    for (int i = 0; i < s.nHFMerkerAnzahl; ++i)
        blob.WriteInt32(s.HFMerker[i]);
    blob.SetPosition(0);
}

// View of one value set of the record, chosen by the suffix: empty for the computed values, "Ed"
// for the copies. In and Aus must name the same members, or a value would be lost between
// FillStruct and FillFields. It keeps only a reference to the record and is used as a temporary
// within one call.
class Satz {
public:
    Satz(TDBObject& r, const char* suffix) : r_(r), suffix_(suffix) {}

    Variant& V(const char* name) { return r_.EsName(name + suffix_)->vWert; }
    // Gives the property's own stream, so reading moves its position and writing changes the
    // record at once.
    TStream& Blob(const char* name) { return *r_.EsName(name + suffix_)->stmAktuell; }

    void In(TIPNAuswSatz& s)
    {
        s.Intervall = AlsInt(V("Intervall"));
        s.DeltaLast = AlsInt(V("DeltaLast"));
        s.AnfangsLast = AlsInt(V("AnfangsLast"));
        // Flags travel as 1 or 0. On the way back any nonzero value counts as true, so a 5 from
        // the module returns as 1 at the next FillStruct.
        s.HFGrenzeErreicht = AlsBool(V("HFGrenzeErreicht")) ? 1 : 0;
        s.ZHFIndex = AlsInt(V("ZHFIndex"));
        s.HFErreicht = AlsInt(V("HFErreicht"));
        ListeLesen(Blob("HFMerker"), s);
        s.Score = AlsInt(V("Score"));
        s.SportTyp = AlsInt(V("SportTyp"));
        s.ErschoepfungsAbbruch = AlsBool(V("Erschöpfungsabbruch")) ? 1 : 0;
        s.EndeLast = float(AlsDouble(V("EndeLast")));
        s.PWCSoll = float(AlsDouble(V("PWCSoll")));
        s.PWCErreicht = float(AlsDouble(V("PWCErreicht")));
        s.AbsolutLeistung = float(AlsDouble(V("AbsolutLeistung")));
        s.FitnessIndex = AlsDouble(V("FitnessIndex"));
        // Provisional: FreiLesen replaces this code when the Frei blob has version 2 or 3.
        s.Beurteilung = Beurteilungscode(VarToStr(V("Beurteilung")));
        s.KardAlter = AlsInt(V("KardAlter"));
        s.AusdauerHFLB = AlsInt(V("AusdauerHFLB"));
        s.AusdauerHFFR = AlsInt(V("AusdauerHFFR"));
        s.FettVerbrnHFLB = AlsInt(V("FettVerbrnHFLB"));
        s.FettVerbrnHFFR = AlsInt(V("FettVerbrnHFFR"));
    }

    void Aus(TIPNAuswSatz& s)
    {
        V("Intervall") = Variant(s.Intervall);
        V("DeltaLast") = Variant(s.DeltaLast);
        V("AnfangsLast") = Variant(s.AnfangsLast);
        V("HFGrenzeErreicht") = Variant(s.HFGrenzeErreicht != 0);
        V("ZHFIndex") = Variant(s.ZHFIndex);
        V("HFErreicht") = Variant(s.HFErreicht);
        ListeSchreiben(Blob("HFMerker"), s);
        V("Score") = Variant(s.Score);
        V("SportTyp") = Variant(s.SportTyp);
        V("Erschöpfungsabbruch") = Variant(s.ErschoepfungsAbbruch != 0);
        V("EndeLast") = Variant(s.EndeLast);
        V("PWCSoll") = Variant(s.PWCSoll);
        V("PWCErreicht") = Variant(s.PWCErreicht);
        V("AbsolutLeistung") = Variant(s.AbsolutLeistung);
        V("FitnessIndex") = Variant(double(s.FitnessIndex));
        // Writes text made from a single code, so of a longer rating text only the first character
        // survives a FillStruct followed by FillFields.
        V("Beurteilung") = Variant(ZeichenText(uint8_t(s.Beurteilung & 0xFF)));
        V("KardAlter") = Variant(s.KardAlter);
        V("AusdauerHFLB") = Variant(s.AusdauerHFLB);
        V("AusdauerHFFR") = Variant(s.AusdauerHFFR);
        V("FettVerbrnHFLB") = Variant(s.FettVerbrnHFLB);
        V("FettVerbrnHFFR") = Variant(s.FettVerbrnHFFR);
    }

private:
    TDBObject& r_;
    std::string suffix_;
};

float LeseSingle(TStream& s)
{
    // Reinterprets the four bytes instead of converting the number: 1.0 is stored as the bits
    // 0x3F800000, which a plain conversion would turn into 1065353216.
    return std::bit_cast<float>(LeseInt32(s));
}

// The extension values of the Frei blob (version 2 or 3) win over the
// rating codes of the texts; a blob of another version marks them unknown.
void FreiLesen(TStream& blob, TIPNAuswStruct& s)
{
    // An empty blob leaves nVersion and the extension values at the zeros set by FillStruct, and
    // the rating codes as taken from the texts.
    if (blob.Size() < 1)
        return;
    blob.SetPosition(0);
    const int32_t version = LeseInt32(blob);
    if (version == 2 || version == 3) {
        // The fields alternate between recorded and edited set, so these statements must keep the
        // order in which FreiSchreiben writes.
        s.nVersion = version;
        s.Org.Beurteilung = LeseInt32(blob);
        s.Ed.Beurteilung = LeseInt32(blob);
        s.Org.nFrei1 = LeseInt32(blob);
        s.Ed.nFrei1 = LeseInt32(blob);
        s.Org.fFrei1 = LeseSingle(blob);
        s.Ed.fFrei1 = LeseSingle(blob);
        // A version 2 blob ends before these two fields: it has seven values, 28 bytes, against
        // nine values, 36 bytes, in version 3. Reading them regardless would run past its end.
        s.Org.nFrei2 = version == 3 ? LeseInt32(blob) : 0;
        s.Ed.nFrei2 = version == 3 ? LeseInt32(blob) : 0;
    } else {
        // Reported as version 1 whatever number the blob holds. The rating codes stay as taken
        // from the texts and nFrei2 stays 0.
        s.nVersion = 1;
        s.Org.nFrei1 = s.Ed.nFrei1 = kFreiUnbekannt;
        s.Org.fFrei1 = s.Ed.fFrei1 = float(kFreiUnbekannt);
    }
    blob.SetPosition(0);
}

void FreiSchreiben(TStream& blob, const TIPNAuswStruct& s)
{
    blob.SetSize(0);
    blob.SetPosition(0);
    // The version in s is ignored: values read from a version 2 blob are written back as version
    // 3, with nFrei2 as s holds it, which is 0 after FreiLesen.
    blob.WriteInt32(kFreiVersion);
    for (int32_t v : {s.Org.Beurteilung, s.Ed.Beurteilung, s.Org.nFrei1, s.Ed.nFrei1})
        blob.WriteInt32(v);
    blob.WriteSingle(s.Org.fFrei1);
    blob.WriteSingle(s.Ed.fFrei1);
    blob.WriteInt32(s.Org.nFrei2);
    blob.WriteInt32(s.Ed.nFrei2);
    blob.SetPosition(0);
}

}  // namespace

TIPNParAusw::TIPNParAusw() : TDBObject(nullptr)
{
    asTabellenname = "tbIPNParAusw_";
    DeclareChildKeys(*this);
    AddForeignKey(NeueSpalte("FKTherapeut", "vcTherapeutSur_", false, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    // The order of these four calls fixes the column positions noted at the tables: seven results
    // at 4 to 10, their copies at 11 to 17, then fourteen test values at 18 to 31 and their copies
    // at 32 to 45.
    DeclarePaare(*this, kErgebnisse, false);
    DeclarePaare(*this, kErgebnisse, true);
    DeclarePaare(*this, kTest, false);
    DeclarePaare(*this, kTest, true);
    AddEigenschaft(NeueBlobSpalte("Frei", "blFrei_"));
    DeclareBefundSpalten(*this, Variant(int32_t(0)));
    DeclareFieldWords(*this);
    BuildQuerySQL();
}

TIPNParAusw::~TIPNParAusw() = default;

int TIPNParAusw::Edit()
{
    // The same member goes to all three findings functions, so the two field methods work on the
    // dialog that Edit runs.
    return BefundEdit(*this, fmParAusw);
}

void TIPNParAusw::EditFelderFuellen()
{
    BefundFelderFuellen(*this, fmParAusw);
}

bool TIPNParAusw::EditFelderLesen()
{
    return BefundFelderLesen(*this, fmParAusw);
}

void TIPNParAusw::FillStruct(TIPNAuswStruct* s)
{
    if (!s)
        return;
    // Filled aside: a rating text that cannot be carried leaves *s untouched.
    TIPNAuswStruct neu;
    std::memset(&neu, 0, sizeof neu);
    Satz(*this, "").In(neu.Org);
    Satz(*this, "Ed").In(neu.Ed);
    // Must follow both In calls, since it overwrites the rating codes they derived from the texts;
    // in the other order the texts would win.
    FreiLesen(*EsName("Frei")->stmAktuell, neu);
    *s = neu;
}

void TIPNParAusw::FillFields(TIPNAuswStruct* s)
{
    if (!s)
        return;
    Satz(*this, "").Aus(s->Org);
    Satz(*this, "Ed").Aus(s->Ed);
    // The rating is now in the text and in the blob. Both come from s, so they agree after this
    // call; FillStruct prefers the blob.
    FreiSchreiben(*EsName("Frei")->stmAktuell, *s);
}

void TIPNParAusw::RestoreOrgWerte()
{
    // Both tables are needed to cover the paired columns; a third table would need its own call
    // here.
    RestorePaare(*this, kTest);
    RestorePaare(*this, kErgebnisse);
}
