/*
 * Registers the display names of the examination kinds in a string table and looks them up by
 * number.
 */
#include "records/UntersuchungsArt.h"

#include "platform/rtl/Resources.h"

namespace {

// A number added to the header needs its row here. The table is a static object, so ArtName must
// not be called from static initialisers in other files, which may run before it is built.
const StringTable kTexts{{kTextRuheEKG, "Ruhe-EKG"},
                         {kTextBelastungsEKG, "Belastungs-EKG"},
                         {kTextRhythmusEKG, "Rhythmus-EKG"},
                         {kTextLBDM, "Langzeit-Blutdruck-Messung"},
                         {kTextSpirometrie, "Spirometrie"},
                         {kTextMVV, "MVV-Untersuchung"},
                         {kTextBGA, "BGA-Untersuchung"},
                         {kTextSmoker, "SMOKER-Untersuchung"},
                         {kTextIPNTest, "IPN-Test"},
                         {kTextLaktatTest, "Laktat-Test"},
                         {kTextArchivUntersuchung, "Archiv-Untersuchung"},
                         {kTextRuheEKGNK, "Ruhe-EKG (Nihon Kohden)"}};

}  // namespace

AnsiString ArtName(int id)
{
    return LoadStr(id);
}
