/*
 * Declares the columns of a Holter evaluation, runs its findings dialog and rereads the findings
 * state from the database. Edit prepares the dialog, EditFelderFuellen puts the property values
 * into its controls and EditFelderLesen takes them back. The state is a text in its property but
 * an item index in cbxZustand, and both directions pass through Zustandsindex. ReadZustandFromDB
 * refreshes four properties without reading the whole row.
 */
#include "holter/edclzekgParAusw.h"

#include <QAction>
#include <QGroupBox>

#include <exception>

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/ValueText.h"
#include "db/edit/RecordDialogs.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/conflict/RowImage.h"
#include "holter/LZEKGSettings.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

namespace {

const StringTable kTexte{{15303, "Indikation"}};

// The findings states of cbxZustand: 0 "nicht begutachtet" .. 3 "ok".
int Zustandsindex(int n)
{
    // A combo box without a selection has index -1 and so ends as state 0, like a stored number
    // above 3.
    return n < 0 || n > 3 ? 0 : n;
}

// The setting, written as false when missing; false on any error.
bool ZustandAnzeigenLesen()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kLindrelEinstellungenKey, true))
            return false;
        if (reg.ValueExists("bZustandAnzeigen"))
            return reg.ReadBool("bZustandAnzeigen");
        reg.WriteBool("bZustandAnzeigen", false);
    } catch (const std::exception&) {
    }
    return false;
}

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

// As the analysis parameters dialog names them.
constexpr TFieldWords kWorte[] = {
    {"HES", "Analyse HES"},
    {"VorzeitigkeitProzent", "Vorzeitigkeit (%)"},
};

// As cbxZustand shows the findings state.
constexpr TCodeWords kZustaende[] = {
    {"Zustand", "0", "nicht begutachtet"},
    {"Zustand", "1", "nicht auswertbar"},
    {"Zustand", "2", "unter 18 h"},
    {"Zustand", "3", "ok"},
};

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
    // The state is kept as text in this column, hence the default "0" and the conversions when the
    // dialog is filled and read.
    AddEigenschaft(NeueSpalte("Zustand", "vcTherapeutSur_", false, Variant("0")));
    AddEigenschaft(NurEinfuegen(NeueSpalte("Ausgelesen", "BAUSGELESEN_", false, Variant(false))));
    // Now() is taken when the object is built, not when the row is written.
    AddEigenschaft(Zeitpunkt("AusleseDatum", "DTAUSLESEDATUM_", Now(), sekunden));
    AddEigenschaft(NeueSpalte("HES", "bHES_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Analysekanal", "nAnalyseKanal_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Referenzkanal", "nReferenzKanal_", false, Variant(int32_t(0))));
    AddEigenschaft(
        NeueSpalte("VorzeitigkeitProzent", "dVorzeitigkeitProzent_", false, Variant(0.0)));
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
    // Unlike AnfangsZeitpunkt this one is not limited to the insert, so an update can move the end
    // while the start stays.
    AddEigenschaft(Zeitpunkt("EndeZeitpunkt", "DTENDEZEITPUNKT_", Now(), sekunden));
    DeclareFieldWords(*this, kWorte);
    SetCodeWords(*this, kZustaende);
    // Its findings dialog shows the diagnosis as the indication.
    EsName("Diagnose")->SetnResID(15303);
    // Has to follow the declarations above, as the statements cover the columns declared so far.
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
    // The key goes in as a named parameter, which the callback below fills before the query runs.
    lines.Add(" where " + ePK->asFeldname + " = :" + ePK->asParametername);
    TRecordTransaction t(*this, db, tr, TRecordUse::ReadOnly);
    return t.Run(qZustand_, db, lines, [&](TIBSQL& q) {
        RecordParam(q.Params(), ePK->asParametername)->SetAsString(VarToStr(ePK->vWert));
        q.ExecQuery();
        // One test instead of a loop is enough, because the primary key selects at most one row.
        if (!q.Eof()) {
            int hint = -1;
            for (const char* name : kZustandsFelder) {
                TEigenschaft* e = EsName(name);
                TIBXSQLVAR* col = RecordColumn(q, e->asFeldname, hint);
                if (col && !col->IsNull())
                    e->vWert = col->AsVariant();
                // Noted for a null column as well: the row's value is then null while the property
                // keeps its old one. It has to follow the assignment above, so that the value
                // passed last is the one now in the property.
                if (col)
                    NoteRowColumn(*this, {e, col->AsVariant(), {}, e->vWert});
            }
        }
        q.Close();
    });
}

int TLZEKGParAusw::Edit()
{
    TRecordDialogEdit edit = BefundDialogEdit();
    edit.prepare = [this](TForm& dialog) {
        DialogControl<QGroupBox>(dialog, "gbDiagnose")
            .setTitle(QString::fromStdString(LoadStr(15303)));
        auto* summary = dialog.findChild<QAction*>("miLZEKGZus");
        // A dialog without this entry is refused rather than opened without the summary.
        if (!summary)
            throw ERecordDialogError("Der Befunddialog hat keinen Eintrag miLZEKGZus");
        summary->setVisible(true);
        // Read anew each time a dialog is prepared, so a changed setting takes effect at the next
        // opening.
        bZustandAnzeigen = ZustandAnzeigenLesen();
        // The controls are only shown here and not hidden otherwise, so the form has to start with
        // both of them hidden.
        if (bZustandAnzeigen) {
            DialogControl<TLabel>(dialog, "lbZustand").show();
            DialogControl<TComboBox>(dialog, "cbxZustand").show();
        }
    };
    try {
        return EditInRecordDialog(*this, edit, fmParAusw);
    } catch (const std::exception& e) {
        // A failed edit is reported here and returns 0, the same result as a dialog that never
        // closed.
        ShowErrorBox(e);
        return 0;
    }
}

void TLZEKGParAusw::EditFelderFuellen()
{
    TDBObject::EditFelderFuellen();
    // Without an open dialog only the base class has controls to fill.
    if (!fmParAusw)
        return;
    BefundetAmFuellen(*this, *fmParAusw);
    ShownErrors([&] {
        int n = 0;
        // Text that is no number counts as state 0, and so does a number out of range: "2" selects
        // item 2, while "7" and an empty text select item 0.
        if (!TryStrToInt(Trim(VarToStr(EsName("Zustand")->vWert)), n))
            n = 0;
        DialogControl<TComboBox>(*fmParAusw, "cbxZustand").SetItemIndex(Zustandsindex(n));
    });
}

bool TLZEKGParAusw::EditFelderLesen()
{
    if (fmParAusw) {
        // The date is checked before anything else is taken over, so an unreadable one ends the
        // reading with the state and the bound controls not yet read.
        if (!BefundetAmLesen(*this, *fmParAusw))
            return false;
        const bool ok = ShownErrors([&] {
            const int n = DialogControl<TComboBox>(*fmParAusw, "cbxZustand").ItemIndex();
            EsName("Zustand")->vWert = Variant(std::to_string(Zustandsindex(n)));
        });
        // A failure inside ShownErrors has been displayed already; returning false keeps the base
        // class from reading the remaining controls.
        if (!ok)
            return false;
    }
    return TDBObject::EditFelderLesen();
}
