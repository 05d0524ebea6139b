#pragma once
// Column declarations shared by the child records of an examination.

#include <span>

#include "db/record/messages/FieldLabel.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;

// A column without caption resource, decimals, controls or forced file;
// its parameter name is the column name.
TEigenschaft* NeueSpalte(const AnsiString& name, const AnsiString& column, bool required,
                         const Variant& value);
TEigenschaft* NeueBlobSpalte(const AnsiString& name, const AnsiString& column);

// The foreign keys every child carries, in this order, each "":
// FKUEreignis (sub-event key), FKPatEreignis (event key), FKPatient.
void DeclareChildKeys(TDBObject& child);

// The findings columns every findings record ends with, in this order:
// Befund, Diagnose, Medikation, Kommentar (rich texts), BefundetDurch,
// BefundetAm ("dd/mm/yyyy hh:nn", 0), Befundet (initially `befundet`),
// XDTExport, Pathologisch, DarstellungsParameter (blob).
void DeclareBefundSpalten(TDBObject& record, const Variant& befundet);

// Gives the fields of an examination's record the words users know them
// by: those all examination records share (FieldWords.h), then its own.
void DeclareFieldWords(TDBObject& record, std::span<const TFieldWords> own = {});
