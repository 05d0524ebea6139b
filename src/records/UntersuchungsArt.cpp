#include "records/UntersuchungsArt.h"

#include "platform/rtl/Resources.h"
#include "records/edcUntersuchung.h"

namespace {

const StringTable kTexts{{15138, "Ruhe-EKG"},
                         {15139, "Belastungs-EKG"},
                         {15140, "Rhythmus-EKG"},
                         {15193, "Spirometrie"},
                         {15194, "MVV-Untersuchung"},
                         {15195, "BGA-Untersuchung"},
                         {15196, "SMOKER-Untersuchung"},
                         {15326, "Laktat-Test"},
                         {15398, "Ruhe-EKG (Nihon Kohden)"}};

}  // namespace

bool DeleteMitFortschritt(TUntersuchung& u, const AnsiString& name,
                          const std::function<bool()>& deleteRow)
{
    const AnsiString action = LoadStr(15135);
    u.DBProgress(action, name, "", 30);
    const bool ok = deleteRow();
    u.DBProgress(action, name, "", 100);
    return ok;
}
