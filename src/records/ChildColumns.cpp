#include "records/ChildColumns.h"

#include "db/edcDBObject.h"

TEigenschaft* NeueSpalte(const AnsiString& name, const AnsiString& column, bool required,
                         const Variant& value)
{
    auto* e = new TEigenschaft(name, column, "", required, false, -1, 0, nullptr, nullptr, false);
    e->vWert = value;
    return e;
}

TEigenschaft* NeueBlobSpalte(const AnsiString& name, const AnsiString& column)
{
    return new TEigenschaft(name, column, "", false, true, -1, 0, nullptr, nullptr, false);
}

void DeclareChildKeys(TDBObject& child)
{
    child.AddForeignKey(NeueSpalte("FKUEreignis", "vcUEreignisSur_", false, Variant("")));
    child.AddForeignKey(NeueSpalte("FKPatEreignis", "vcPatEreignisSur_", false, Variant("")));
    child.AddForeignKey(NeueSpalte("FKPatient", "vcPatSur_", false, Variant("")));
}
