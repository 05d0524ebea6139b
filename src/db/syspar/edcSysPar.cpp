/*
 * Describes a tbSystem_ row to the generic record class by declaring its five keys and four
 * content columns as properties, then has the query SQL built.
 */
#include "db/syspar/edcSysPar.h"

#include <memory>

namespace {

void Declare(TDBObject& record, const char* name, const char* column, bool blob,
             const Variant& initial)
{
    auto e = std::make_unique<TEigenschaft>(name, column, "", false, blob, -1, 0, nullptr, nullptr,
                                            false);
    // A blob gets no initial value here; for the others it also sets the type, as with int32_t 0
    // against 0.0.
    if (!blob)
        e->vWert = initial;
    record.AddEigenschaft(e.release());
}

}  // namespace

TSysPar::TSysPar() : TDBObject(nullptr)
{
    asTabellenname = "tbSystem_";
    Declare(*this, "Key1", "vcKey1_", false, Variant(""));
    Declare(*this, "Key2", "vcKey2_", false, Variant(""));
    Declare(*this, "Key3", "vcKey3_", false, Variant(""));
    Declare(*this, "Key4", "vcKey4_", false, Variant(""));
    Declare(*this, "Key5", "vcKey5_", false, Variant(""));
    Declare(*this, "StringInhalt", "vcInhalt_", false, Variant(""));
    Declare(*this, "IntegerInhalt", "nInhalt_", false, Variant(int32_t(0)));
    Declare(*this, "DoubleInhalt", "dpInhalt_", false, Variant(0.0));
    Declare(*this, "BlobInhalt", "blInhalt_", true, Variant());
    // Comes last, once the table name and the columns are in place.
    BuildQuerySQL();
}
