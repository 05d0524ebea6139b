#include "holter/edclzekgParAusw.h"

#include "db/RecordStatement.h"
#include "db/RecordTransaction.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "records/ChildColumns.h"

namespace {

TEigenschaft* Zeitpunkt(const AnsiString& name, const AnsiString& column, TDateTime wert,
                        const char* format)
{
    TEigenschaft* e = NeueSpalte(name, column, false, Variant(wert));
    e->asFormat = format;
    return e;
}

// Written by the insert only.
TEigenschaft* NurEinfuegen(TEigenschaft* e)
{
    e->bNoUpdate = true;
    return e;
}

// The properties ReadZustandFromDB reads, in the order of its select.
const char* const kZustandsFelder[] = {"Zustand", "BefundetDurch", "BefundetAm", "Befundet"};

}  // namespace

TLZEKGParAusw::TLZEKGParAusw() : TDBObject(nullptr)
{
    const char* sekunden = "dd/mm/yyyy hh:nn:ss";
    asTabellenname = "tbLZEKGParAusw_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Zustand", "vcTherapeutSur_", false, Variant("0")));
    AddEigenschaft(NurEinfuegen(NeueSpalte("Ausgelesen", "BAUSGELESEN_", false, Variant(false))));
    AddEigenschaft(Zeitpunkt("AusleseDatum", "DTAUSLESEDATUM_", Now(), sekunden));
    AddEigenschaft(NeueSpalte("HES", "bHES_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Analysekanal", "nAnalyseKanal_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Referenzkanal", "nReferenzKanal_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("VorzeitigkeitProzent", "dVorzeitigkeitProzent_", false,
                              Variant(0.0)));
    AddEigenschaft(NeueBlobSpalte("Befund", "blBefund_"));
    AddEigenschaft(NeueBlobSpalte("Diagnose", "blDiagnose_"));
    AddEigenschaft(NeueBlobSpalte("Medikation", "blMedikation_"));
    AddEigenschaft(NeueBlobSpalte("Kommentar", "blKommentar_"));
    AddEigenschaft(NeueSpalte("BefundetDurch", "vcBefundetDurch_", false, Variant("")));
    AddEigenschaft(Zeitpunkt("BefundetAm", "dtBefundZeit_", TDateTime(0.0), "dd/mm/yyyy hh:nn"));
    AddEigenschaft(NeueSpalte("Befundet", "bBefundet_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("XDTExport", "bXDTExp_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Pathologisch", "bPathologisch_", false, Variant(false)));
    AddEigenschaft(NeueBlobSpalte("DarstellungsParameter", "blDarstellungsParameter_"));
    AddEigenschaft(NurEinfuegen(
        Zeitpunkt("AnfangsZeitpunkt", "DTANFANGSZEITPUNKT_", TDateTime(0.0), sekunden)));
    AddEigenschaft(Zeitpunkt("EndeZeitpunkt", "DTENDEZEITPUNKT_", Now(), sekunden));
    BuildQuerySQL();
}

TLZEKGParAusw::~TLZEKGParAusw() = default;

bool TLZEKGParAusw::ReadZustandFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    AnsiString spalten;
    for (const char* name : kZustandsFelder)
        spalten += (spalten.empty() ? "" : ", ") + EsName(name)->asFeldname;
    TStringList lines;
    lines.Add("select " + spalten);
    lines.Add(" from " + asTabellenname);
    lines.Add(" where " + ePK->asFeldname + " = :" + ePK->asParametername);
    TRecordTransaction t(*this, db, tr);
    return t.Run(qZustand_, db, lines, [&](TIBSQL& q) {
        RecordParam(q.Params(), ePK->asParametername)->SetAsString(VarToStr(ePK->vWert));
        q.ExecQuery();
        if (!q.Eof()) {
            int hint = -1;
            for (const char* name : kZustandsFelder) {
                TEigenschaft* e = EsName(name);
                TIBXSQLVAR* col = RecordColumn(q, e->asFeldname, hint);
                if (col && !col->IsNull())
                    e->vWert = col->AsVariant();
            }
        }
        q.Close();
    });
}
