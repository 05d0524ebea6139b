/*
 * Turns the text of a CSS colour into a QColor. The text is trimmed and put in lower case once,
 * then its first or last character sends it to the hex, function or name reader. A function's
 * inside is split into components, which the rgb or hsl conversion checks for units and scales to
 * the range 0 to 1. A step that cannot read its part returns none, and that passes up unchanged to
 * the caller. Blending a colour over white is a separate step on the finished colour.
 */
#include "platform/ui/rtf/CssColour.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// A number of a colour function, its unit lower case ("", "%", "deg" ..);
// "none" (the space notation's missing component) as 0 without a unit.
struct TComponent {
    // As written, not scaled: "50%" is 50 here, and the conversions divide it by 100.
    double value;
    QString unit;
    bool none = false;
};

std::optional<TComponent> ComponentOf(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^([+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)(%|deg|grad|rad|turn)?$)"));
    if (text == QLatin1String("none"))
        return TComponent{0, {}, true};
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // An exponent such as "1e999" overflows to infinity, which would turn the hue's remainder into
    // NaN, so it is refused here.
    const double value = match.captured(1).toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return TComponent{value, match.captured(2)};
}

// The function's components: three, or four with alpha; the comma
// notation's, or the space notation's (alpha after a slash).
struct TArguments {
    std::vector<TComponent> components;
    bool commas;
};

std::optional<TArguments> ArgumentsOf(const QString& inside)
{
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    // One comma anywhere decides for the comma notation. A mix such as "255, 255, 0 / 0.5" then
    // fails, because its third part "0 / 0.5" is no number.
    TArguments arguments{{}, inside.contains(',')};
    QStringList parts;
    if (arguments.commas) {
        parts = inside.split(',');
        if (parts.size() != 3 && parts.size() != 4)
            return std::nullopt;
    } else {
        const QStringList halves = inside.split('/');
        if (halves.size() > 2)
            return std::nullopt;
        // "255 255 0 / 50%" gives three parts from the first half, and the second half becomes the
        // fourth, so alpha stands at index 3 in both notations.
        parts = halves.front().trimmed().split(blanks);
        if (parts.size() != 3)
            return std::nullopt;
        if (halves.size() == 2)
            parts << halves.back();
    }
    for (const QString& part : parts) {
        const std::optional<TComponent> component = ComponentOf(part.trimmed());
        if (!component || (arguments.commas && component->none))
            return std::nullopt;
        arguments.components.push_back(*component);
    }
    return arguments;
}

bool IsNumber(const TComponent& c)
{
    return c.unit.isEmpty();
}
bool IsPercent(const TComponent& c)
{
    return c.unit == QLatin1String("%");
}

// Alpha from 0 to 1: a number or a percentage; opaque where none is given.
std::optional<double> AlphaOf(const TArguments& arguments)
{
    if (arguments.components.size() < 4)
        return 1.0;
    const TComponent& alpha = arguments.components[3];
    if (!IsNumber(alpha) && !IsPercent(alpha))
        return std::nullopt;
    return std::clamp(IsPercent(alpha) ? alpha.value / 100 : alpha.value, 0.0, 1.0);
}

std::optional<QColor> Rgb(const TArguments& arguments)
{
    // Indexes 0 to 2 exist, since ArgumentsOf returns no fewer than three components.
    const auto& c = arguments.components;
    for (int i = 0; i < 3; ++i)
        if (!IsNumber(c[i]) && !IsPercent(c[i]))
            return std::nullopt;
    // The comma notation takes numbers or percentages, not both.
    if (arguments.commas &&
        (IsPercent(c[0]) != IsPercent(c[1]) || IsPercent(c[0]) != IsPercent(c[2])))
        return std::nullopt;
    const std::optional<double> alpha = AlphaOf(arguments);
    if (!alpha)
        return std::nullopt;
    std::array<double, 3> rgb{};
    // Each component is scaled by its own unit, as the space notation may mix them: "100%" and
    // "255" both give 1. Values outside the range are clamped, not refused.
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(IsPercent(c[i]) ? c[i].value / 100 : c[i].value / 255, 0.0, 1.0);
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]), float(*alpha));
}

// A hue in degrees: a number or an angle.
std::optional<double> DegreesOf(const TComponent& hue)
{
    if (IsNumber(hue) || hue.unit == QLatin1String("deg"))
        return hue.value;
    // 400 grad are a full circle, so one is 0.9 degrees.
    if (hue.unit == QLatin1String("grad"))
        return hue.value * 0.9;
    if (hue.unit == QLatin1String("rad"))
        return hue.value * 180 / std::numbers::pi;
    if (hue.unit == QLatin1String("turn"))
        return hue.value * 360;
    return std::nullopt;
}

std::optional<QColor> Hsl(const TArguments& arguments)
{
    const auto& c = arguments.components;
    const std::optional<double> degrees = DegreesOf(c[0]);
    // The comma notation writes saturation and lightness as percentages,
    // the space notation as percentages or numbers of them.
    const auto share = [&](const TComponent& part) -> std::optional<double> {
        if (IsPercent(part) || (IsNumber(part) && !arguments.commas))
            return std::clamp(part.value / 100, 0.0, 1.0);
        return std::nullopt;
    };
    const std::optional<double> saturation = share(c[1]), lightness = share(c[2]);
    const std::optional<double> alpha = AlphaOf(arguments);
    if (!degrees || !saturation || !lightness || !alpha)
        return std::nullopt;
    // The inner remainder keeps the sign of a negative hue; adding 360 and taking the remainder
    // again brings it into 0 to 360: -30 becomes 330, 390 becomes 30.
    const double hue = std::fmod(std::fmod(*degrees, 360) + 360, 360);
    // The usual closed form for HSL, with no case for each sixth of the circle. For "hsl(60, 100%,
    // 50%)" a is 0.5; f(0) has k = 2 and f(8) has k = 10, both giving 1, while f(4) has k = 6 and
    // gives 0: yellow.
    const double a = *saturation * std::min(*lightness, 1 - *lightness);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        return *lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return QColor::fromRgbF(float(f(0)), float(f(8)), float(f(4)), float(*alpha));
}

std::optional<QColor> Function(const QString& text)
{
    // The name does not fix the number of components: "rgb" may carry an alpha and "rgba" may lack
    // it. Brackets inside are not matched, so a nested calc() makes the whole text unreadable.
    static const QRegularExpression call(QStringLiteral(R"(^(rgba?|hsla?)\(([^()]*)\)$)"));
    const QRegularExpressionMatch match = call.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<TArguments> arguments = ArgumentsOf(match.captured(2));
    if (!arguments)
        return std::nullopt;
    return match.captured(1).startsWith(QLatin1String("rgb")) ? Rgb(*arguments) : Hsl(*arguments);
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa": alpha last (Qt reads it first).
std::optional<QColor> Hex(const QString& text)
{
    static const QRegularExpression hex(
        QStringLiteral(R"(^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$)"));
    const QRegularExpressionMatch match = hex.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(1);
    // The short forms double each digit: "f80" becomes "ff8800", and a fourth digit becomes the
    // alpha pair.
    if (digits.size() <= 4) {
        QString doubled;
        for (const QChar digit : digits)
            doubled += QString(2, digit);
        digits = doubled;
    }
    const auto channel = [&](int i) { return digits.mid(2 * i, 2).toInt(nullptr, 16); };
    return QColor(channel(0), channel(1), channel(2), digits.size() == 8 ? channel(3) : 255);
}

std::optional<QColor> Named(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[a-z]+$"));
    // Only plain letters go on to Qt, so the names it is asked for contain no blanks or digits.
    if (!name.match(text).hasMatch())
        return std::nullopt;
    if (text == QLatin1String("rebeccapurple"))  // a CSS name Qt lacks
        return QColor(0x66, 0x33, 0x99);
    const QColor colour = QColor::fromString(text);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

}  // namespace

std::optional<QColor> ReadCssColour(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower.startsWith('#'))
        return Hex(lower);
    if (lower.endsWith(')'))
        return Function(lower);
    return Named(lower);
}

std::optional<QColor> OpaqueOverWhite(const QColor& colour)
{
    // alpha() has 8 bits, so a tiny alpha such as 0.001 counts as wholly transparent too.
    if (colour.alpha() == 0)
        return std::nullopt;
    const float alpha = colour.alphaF();
    // White is 1 in every channel, so its share is 1 - alpha: a channel of 0 at alpha 0.25 becomes
    // 0.75, and one of 1 stays 1.
    const auto over = [alpha](float channel) { return channel * alpha + 1 - alpha; };
    return QColor::fromRgbF(over(colour.redF()), over(colour.greenF()), over(colour.blueF()));
}
