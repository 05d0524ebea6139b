// Stream form of a record and of its property lists: class name, four flags,
// the chosen property groups, then every child record in the same form.

#include "db/record/object/DBExceptions.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/Resources.h"

namespace {

// Runs f on each property in list order until one answers false.
template <class F>
bool EachProperty(const TEigenschaftsListe& list, F f)
{
    // An exception is shown here and becomes false, so callers deal with one kind of failure.
    // Properties handled before it keep what they have read.
    try {
        for (int i = 0; i < list.Count(); ++i)
            if (!f(*list.EigenschaftAt(i)))
                return false;
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

}  // namespace

bool TEigenschaftsListe::WriteToStream(TStream* stream, bool bMitName)
{
    return EachProperty(*this, [&](TEigenschaft& e) { return e.WriteToStream(stream, bMitName); });
}

bool TEigenschaftsListe::LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck)
{
    // Values go to properties by position, so the list must hold the same declarations in the same
    // order as when it was written.
    return EachProperty(
        *this, [&](TEigenschaft& e) { return e.LoadFromStream(stream, bMitName, bNameCheck); });
}

bool TDBObject::WriteToStream(TStream* stream, bool bMitName, bool bPK, bool bFK, bool bVF,
                              bool bEigenschaften)
{
    try {
        // Belongs to no list; it only lends its stream routines to the header, so class name and
        // flags have the same form as property values.
        TEigenschaft scratch;
        bool result = scratch.StringToStream(ClassName(), stream);
        // LoadFromStream reads the flags back in this order. After a failure the && keeps further
        // flags and groups from being written.
        for (bool flag : {bPK, bFK, bVF, bEigenschaften}) {
            scratch.vWert = Variant(flag);
            result = result && scratch.WriteToStream(stream, false);
        }
        if (result && bPK)
            result = ePK->WriteToStream(stream, bMitName);
        if (result && bFK)
            result = elForeignKeys->WriteToStream(stream, bMitName);
        if (result && bVF)
            result = elVerwaltungsfelder->WriteToStream(stream, bMitName);
        if (result && bEigenschaften)
            result = elEigenschaften->WriteToStream(stream, bMitName);
        // The call stands left of &&, so each child is written even when result is already false.
        // Null entries leave no trace in the stream: children A, null, B are stored as A, B, and
        // the loading record needs A and B in that order.
        for (TDBObject* child : lDBObjects)
            if (child)
                result =
                    child->WriteToStream(stream, bMitName, bPK, bFK, bVF, bEigenschaften) && result;
        return result;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

bool TDBObject::LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck)
{
    try {
        TEigenschaft scratch;
        AnsiString stored;
        if (!scratch.StringFromStream(stored, stream))
            return false;
        // Checked before a value of the record is touched. The exception is caught below, so a
        // foreign class name ends in an error box and false, with the record unchanged.
        if (stored != ClassName())
            throw EStreamReadError(Format(LoadStr(15369).c_str(), ClassName(), stored));
        bool result = true;
        bool flags[4] = {false, false, false, false};
        // Once a read fails, this flag and the later ones are false and no property group is
        // loaded.
        for (bool& flag : flags) {
            scratch.vWert = Variant(false);
            result = result && scratch.LoadFromStream(stream, false, false);
            flag = result && scratch.vWert.AsBool();
        }
        // The stream decides which groups are read, not the caller. Flags true, false, false, true
        // load the key and the properties and leave foreign keys and administration fields as they
        // were. bMitName is not in the header, so the caller must pass the value used for writing.
        const auto [bPK, bFK, bVF, bEigenschaften] = flags;
        if (result && bPK)
            result = ePK->LoadFromStream(stream, bMitName, bNameCheck);
        if (result && bFK)
            result = elForeignKeys->LoadFromStream(stream, bMitName, bNameCheck);
        if (result && bVF)
            result = elVerwaltungsfelder->LoadFromStream(stream, bMitName, bNameCheck);
        if (result && bEigenschaften)
            result = elEigenschaften->LoadFromStream(stream, bMitName, bNameCheck);
        // Each child reads a header of its own and checks its own class name.
        for (TDBObject* child : lDBObjects)
            if (child)
                result = child->LoadFromStream(stream, bMitName, bNameCheck) && result;
        return result;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}
