/*
 * Builds property objects for table columns and hands them to a record, so that related records
 * declare the same columns in the same order. The two Neue functions allocate; the Declare
 * functions pass each result straight to the record's Add methods. A caller that uses the Neue
 * functions itself has to hand the raw pointer on likewise.
 */
#include "records/ChildColumns.h"

#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"
#include "records/FieldWords.h"

TEigenschaft* NeueSpalte(const AnsiString& name, const AnsiString& column, bool required,
                         const Variant& value)
{
    auto* e = new TEigenschaft(name, column, "", required, false, -1, 0, nullptr, nullptr, false);
    e->vWert = value;
    return e;
}

TEigenschaft* NeueBlobSpalte(const AnsiString& name, const AnsiString& column)
{
    // The fifth argument marks the blob. No value is assigned here, so vWert stays as the
    // constructor leaves it.
    return new TEigenschaft(name, column, "", false, true, -1, 0, nullptr, nullptr, false);
}

void DeclareChildKeys(TDBObject& child)
{
    child.AddForeignKey(NeueSpalte("FKUEreignis", "vcUEreignisSur_", false, Variant("")));
    child.AddForeignKey(NeueSpalte("FKPatEreignis", "vcPatEreignisSur_", false, Variant("")));
    child.AddForeignKey(NeueSpalte("FKPatient", "vcPatSur_", false, Variant("")));
}

void DeclareBefundSpalten(TDBObject& record, const Variant& befundet)
{
    // The column name is built from the property name: Befund gives blBefund_.
    for (const char* text : {"Befund", "Diagnose", "Medikation", "Kommentar"})
        record.AddEigenschaft(NeueBlobSpalte(text, std::string("bl") + text + "_"));
    record.AddEigenschaft(NeueSpalte("BefundetDurch", "vcBefundetDurch_", false, Variant("")));
    TEigenschaft* am = NeueSpalte("BefundetAm", "dtBefundZeit_", false, Variant(TDateTime(0.0)));
    am->asFormat = "dd/mm/yyyy hh:nn";
    record.AddEigenschaft(am);
    record.AddEigenschaft(NeueSpalte("Befundet", "bBefundet_", false, befundet));
    record.AddEigenschaft(NeueSpalte("XDTExport", "bXDTExp_", false, Variant(false)));
    record.AddEigenschaft(NeueSpalte("Pathologisch", "bPathologisch_", false, Variant(false)));
    record.AddEigenschaft(NeueBlobSpalte("DarstellungsParameter", "blDarstellungsParameter_"));
}

void DeclareFieldWords(TDBObject& record, std::span<const TFieldWords> own)
{
    SetFieldWords(record, ExaminationFieldWords());
    SetFieldWords(record, own);
}
