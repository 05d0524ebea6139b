// The stream form of a record and of its properties
// (TDBObject::LoadFromStream, TEigenschaft::LoadFromStream), on a load
// profile, whose properties cover every value kind and blobs, or on a single
// value or blob property. The first byte chooses the reader and its flags.
#include "FuzzSupport.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Stream.h"
#include "training/edcLastprofil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    if (size < 1)
        return 0;
    const bool mitName = data[0] & 1;
    const bool nameCheck = data[0] & 2;
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 4) {
        TEigenschaft property("Wert", "Wert_", "", false, (data[0] & 8) != 0, -1, 2, nullptr,
                              nullptr, false);
        TMemoryStream in(bytes);
        property.LoadFromStream(&in, mitName, nameCheck);
        return 0;
    }
    TLastProfil profile;
    TMemoryStream in(bytes);
    if (profile.LoadFromStream(&in, mitName, nameCheck)) {
        TMemoryStream out;
        profile.WriteToStream(&out, mitName, true, true, true, true);
    }
    return 0;
}
