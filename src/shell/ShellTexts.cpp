/*
 * Puts the German texts into a static table keyed by number, and builds the version text from the
 * three constants in ProgramVersion.h, so a version change is made there.
 */
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "shell/ProgramVersion.h"

// Texts of the service program.
static const StringTable kShellTexts{
    {17602, "Hinweis"},
    {17603, "Orvano Service"},
    {17618, "Hersteller: Kestrel Medizintechnik"},
    {17619, "Programmierung: Orvano-Entwicklungsteam"},
    {17620, "Alle Rechte vorbehalten."},
    {17630, "Eine andere Instanz dieses Programmes läuft bereits!"},
};

std::string ProgramVersionText()
{
    return Format("%2i.%02i.%03i", kProgramMajor, kProgramMinor, kProgramBuild);
}
