#include "platform/ui/rtf/HtmlColours.h"

#include <QStringView>

#include <optional>
#include <vector>

#include "platform/ui/rtf/CssColourDeclarations.h"

namespace {

// An attribute of a start tag: where it stands, its name and its value.
struct TAttribute {
    qsizetype from, to;
    QStringView name, value;
};

// A start tag from its "<" on, as a browser reads it.
struct TStartTag {
    QStringView name;
    std::vector<TAttribute> attributes;
    qsizetype end;  // after its ">"
};

qsizetype SkipBlanks(QStringView html, qsizetype at)
{
    while (at < html.size() && html[at].isSpace())
        ++at;
    return at;
}

// Where the attribute's value ends: its closing quote, or the blank or ">"
// after it unquoted; its value.
TAttribute ValueOf(QStringView html, TAttribute attribute, qsizetype at)
{
    if (html[at] == '"' || html[at] == '\'') {
        const qsizetype close = html.indexOf(html[at], at + 1);
        const qsizetype end = close < 0 ? html.size() : close;
        attribute.value = html.mid(at + 1, end - at - 1);
        attribute.to = close < 0 ? end : end + 1;
        return attribute;
    }
    qsizetype end = at;
    while (end < html.size() && !html[end].isSpace() && html[end] != '>')
        ++end;
    attribute.value = html.mid(at, end - at);
    attribute.to = end;
    return attribute;
}

TStartTag StartTagAt(QStringView html, qsizetype at)
{
    const auto nameEnds = [&](qsizetype i) {
        return i >= html.size() || html[i].isSpace() || html[i] == '/' || html[i] == '>';
    };
    qsizetype i = at + 1;
    while (!nameEnds(i))
        ++i;
    TStartTag tag{html.mid(at + 1, i - at - 1), {}, html.size()};
    while (true) {
        while (i < html.size() && (html[i].isSpace() || html[i] == '/'))
            ++i;
        if (i >= html.size())
            return tag;
        if (html[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        TAttribute attribute{i, 0, {}, {}};
        do
            ++i;
        while (!nameEnds(i) && html[i] != '=');
        attribute.name = html.mid(attribute.from, i - attribute.from);
        attribute.to = i;
        const qsizetype equals = SkipBlanks(html, i);
        if (equals < html.size() && html[equals] == '=') {
            const qsizetype value = SkipBlanks(html, equals + 1);
            if (value < html.size())
                attribute = ValueOf(html, attribute, value);
            i = std::max(attribute.to, value);
        }
        tag.attributes.push_back(attribute);
    }
}

// The attribute's value with its colours as Qt reads them right; none
// where the attribute is left out.
std::optional<QString> ReadableValue(const TStartTag& tag, const TAttribute& attribute)
{
    const QString name = attribute.name.toString().toLower();
    if (name == QLatin1String("style"))
        return DeclarationsWithReadableColours(attribute.value);
    if (name == QLatin1String("bgcolor"))
        return ReadableColour(attribute.value, TColourOf::Background);
    if (name == QLatin1String("color") && tag.name.compare(u"font", Qt::CaseInsensitive) == 0)
        return ReadableColour(attribute.value, TColourOf::Text);
    return attribute.value.toString();
}

}  // namespace

QString WithReadableColours(const QString& html)
{
    QString rewritten;
    qsizetype from = 0;  // copied up to here
    const auto take = [&](qsizetype to, const QString& inPlace) {
        rewritten += QStringView(html).mid(from, to - from);
        rewritten += inPlace;
    };
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at)) {
        if (QStringView(html).mid(at).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? html.size() : end + 3;
            continue;
        }
        if (at + 1 >= html.size() || !html[at + 1].isLetter()) {
            ++at;
            continue;
        }
        const TStartTag tag = StartTagAt(html, at);
        for (const TAttribute& attribute : tag.attributes) {
            std::optional<QString> value = ReadableValue(tag, attribute);
            if (value == attribute.value)
                continue;
            take(attribute.from, value ? attribute.name.toString() + "=\"" +
                                             value->replace('"', QLatin1String("&quot;")) + '"'
                                       : QString());
            from = attribute.to;
        }
        at = tag.end;
        const QString name = tag.name.toString().toLower();
        if (name == QLatin1String("style") || name == QLatin1String("script")) {
            const qsizetype close = html.indexOf("</" + name, at, Qt::CaseInsensitive);
            const qsizetype end = close < 0 ? html.size() : close;
            if (name == QLatin1String("style")) {
                take(at, RulesWithReadableColours(QStringView(html).mid(at, end - at)));
                from = end;
            }
            at = end;
        }
    }
    rewritten += QStringView(html).mid(from);
    return rewritten;
}
