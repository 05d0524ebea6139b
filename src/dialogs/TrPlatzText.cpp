/*
 * Builds a place label from a number and a device type, taking the type's letter from a string
 * table by resource ID.
 */
#include "dialogs/TrPlatzText.h"

#include <iterator>

#include "platform/rtl/Resources.h"

namespace {

const StringTable kTexte{{15168, "E"}, {15169, "L"}, {15393, "S"},
                         {15394, "C"}, {15395, "U"}, {15396, "R"}};

// The letters of device types 1 .. 6.
constexpr int kKennung[] = {15168, 15169, 15393, 15394, 15395, 15396};

}  // namespace

std::string TrPlatzText(int platz, uint8_t geraeteTyp)
{
    const std::string nummer = std::to_string(platz);
    // Type 3 and place 12 read index 2, ID 15393, and give "S - 12"; the lower bound keeps type 0
    // from index -1.
    if (geraeteTyp >= 1 && geraeteTyp <= std::size(kKennung))
        return LoadStr(kKennung[geraeteTyp - 1]) + " - " + nummer;
    return nummer;
}
