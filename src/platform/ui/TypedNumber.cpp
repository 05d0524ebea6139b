#include "platform/ui/TypedNumber.h"

#include <cmath>
#include <optional>

#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DecimalSeparator.h"

// A field left empty, as the dialogs tell a required one.
static const StringTable kTexte{{15111, "Das Feld [%s] darf nicht leer sein!"}};

TNumberField WholeNumberField(int bits)
{
    // 2^63 itself is no int64: the double below it.
    const double grenze = std::ldexp(1.0, bits - 1);
    const double oben = bits >= 64 ? std::nextafter(grenze, 0.0) : grenze - 1;
    return {true, -grenze, oben};
}

TTypedNumber ReadTypedNumber(std::string_view text, const TNumberField& field)
{
    if (Trim(text).empty())
        return {TTypedState::Blank, 0};
    double v = 0;
    if (!TryTypedFloat(text, v))
        return {TTypedState::NoNumber, 0};
    if (field.Whole && v != std::trunc(v))
        return {TTypedState::NotWhole, v};
    v += 0.0;  // no -0
    if (v < field.Min || v > field.Max)
        return {TTypedState::OutOfRange, v};
    return {TTypedState::Number, v};
}

namespace {

// A limit as the user reads it; none for a limit without end or one only
// an exponent writes (a float column's 3,4E+38).
std::optional<std::string> LimitText(double limit)
{
    if (!std::isfinite(limit))
        return std::nullopt;
    std::string text = StoredNumberText(limit);
    if (text.find_first_of("Ee") != std::string::npos)
        return std::nullopt;
    return text;
}

// A limit only an exponent writes is not quoted: the value is too large
// or too small.
std::string OutOfRangeText(const std::string& label, std::string_view text, double value,
                           const TNumberField& field)
{
    const std::optional<std::string> min = LimitText(field.Min);
    const std::optional<std::string> max = LimitText(field.Max);
    const std::string typed(text);
    if (min && max)
        return Format("%s: „%s“ liegt außerhalb des Bereichs von %s bis %s.", label, typed, *min,
                      *max);
    if (value > field.Max)
        return max ? Format("%s: „%s“ ist größer als %s.", label, typed, *max)
                   : Format("%s: „%s“ ist zu groß.", label, typed);
    return min ? Format("%s: „%s“ ist kleiner als %s.", label, typed, *min)
               : Format("%s: „%s“ ist zu klein.", label, typed);
}

}  // namespace

std::string TypedNumberProblem(const std::string& label, std::string_view text,
                               const TNumberField& field, bool blankAllowed)
{
    const TTypedNumber typed = ReadTypedNumber(text, field);
    switch (typed.State) {
    case TTypedState::Blank:
        return blankAllowed ? std::string() : Format(LoadStr(15111).c_str(), label);
    case TTypedState::NoNumber: return Format("%s: „%s“ ist keine Zahl.", label, std::string(text));
    case TTypedState::NotWhole:
        return Format("%s: „%s“ ist keine ganze Zahl.", label, std::string(text));
    case TTypedState::OutOfRange: return OutOfRangeText(label, text, typed.Value, field);
    default: return {};
    }
}

std::string TNumberInput::Problem(const std::string& label) const
{
    return TypedNumberProblem(label, TypedText(), NumberField(), false);
}
