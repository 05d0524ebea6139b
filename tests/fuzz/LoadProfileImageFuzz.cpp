// The stored load-profile image (TLastProfilStruct::ReadFromStream, then
// TLastProfil::SetFromStruct) and the recovery stages of a load profile's
// Divers1 blob (TLastProfil::AfterRead).
#include "FuzzSupport.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Stream.h"
#include "training/edcLastprofil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const std::string_view bytes = fuzz::Bytes(data, size);
    TLastProfil::TLastProfilStruct image;
    TMemoryStream in(bytes);
    image.ReadFromStream(in);
    TLastProfil profile;
    profile.SetFromStruct(&image);
    profile.FillStruct(&image);

    TLastProfil stored;
    if (TStream* divers1 = stored.EsName("Divers1")->stmAktuell) {
        divers1->WriteBuffer(bytes.data(), bytes.size());
        divers1->SetPosition(0);
    }
    stored.AfterRead(nullptr, nullptr);
    return 0;
}
