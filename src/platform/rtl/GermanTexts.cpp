#include "platform/rtl/GermanTexts.h"

// Texts shared across the library. Folders register their own numbers.
std::span<const std::pair<int, const char*>> SharedGermanTexts()
{
    static const std::pair<int, const char*> kTexts[] = {
        {15101, "Fehler"}, {15102, "Hinweis"},   {15135, "Loesche"},
        {15136, "Lade"},   {15137, "Speichere"},
    };
    return kTexts;
}
