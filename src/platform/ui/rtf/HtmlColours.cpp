#include "platform/ui/rtf/HtmlColours.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/rtf/CssColourDeclarations.h"

namespace {

// The HTML read as Qt's reader reads it: every "<" opens a tag, blanks
// after it aside; "<!" a comment or a declaration, "</" a closing tag, else
// a start tag, whose attributes follow its name after a blank. A word (a
// tag's name, an attribute's name or value) is quoted, or ends before a
// blank, "<", ">", "=" or "/>"; a start tag ends at the next ">" after its
// attributes.
class THtmlReading {
public:
    explicit THtmlReading(QStringView html) : html_(html) {}

    // An attribute of a start tag: where it stands, its name and its value.
    struct TAttribute {
        qsizetype from, to;
        QStringView name, value;
        QChar quote;  // of the value, none where it stands unquoted
    };

    // What stands at a "<": a start tag with its name and attributes, or
    // another kind of tag; where it ends.
    struct TTag {
        bool start = false;
        QStringView name;
        std::vector<TAttribute> attributes;
        bool closed = false;  // "<style/>"
        qsizetype end;
    };

    TTag TagAt(qsizetype at)
    {
        at_ = at + 1;
        SkipBlanks();
        TTag tag;
        if (Next('!') && html_.mid(at_).startsWith(u"!--")) {
            const qsizetype close = html_.indexOf(u"-->", at_ + 3);
            tag.end = close < 0 ? html_.size() : close + 3;
            return tag;
        }
        if (Next('/')) {
            ++at_;
            Word();
        } else if (!Next('!')) {
            tag.start = true;
            tag.name = Word();
            if (at_ < html_.size() && html_[at_].isSpace())
                tag.attributes = Attributes();
        }
        const qsizetype close = html_.indexOf('>', at_);
        tag.end = close < 0 ? html_.size() : close + 1;
        tag.closed = tag.start && html_.mid(at_, tag.end - at_).contains('/');
        return tag;
    }

private:
    bool Next(QChar c) const { return at_ < html_.size() && html_[at_] == c; }

    void SkipBlanks()
    {
        while (at_ < html_.size() && html_[at_].isSpace())
            ++at_;
    }

    QStringView Word()
    {
        const qsizetype start = at_;
        quote_ = QChar();
        if (Next('"') || Next('\'')) {
            const QChar quote = quote_ = html_[at_++];
            // Qt takes \' for a quote inside a value in single quotes.
            while (at_ < html_.size() &&
                   !(html_[at_] == quote && (quote == '"' || html_[at_ - 1] != '\\')))
                ++at_;
            const QStringView word = html_.mid(start + 1, at_ - start - 1);
            at_ = std::min(at_ + 1, html_.size());
            return word;
        }
        while (at_ < html_.size() && !html_[at_].isSpace() && !Next('<') && !Next('>') &&
               !Next('=') && !html_.mid(at_).startsWith(u"/>"))
            ++at_;
        return html_.mid(start, at_ - start);
    }

    std::vector<TAttribute> Attributes()
    {
        std::vector<TAttribute> attributes;
        while (at_ < html_.size()) {
            SkipBlanks();
            if (Next('>') || Next('/'))
                break;
            TAttribute attribute{at_, 0, Word(), {}, {}};
            if (attribute.name.isEmpty())
                break;
            SkipBlanks();
            if (Next('=')) {
                ++at_;
                SkipBlanks();
                attribute.value = Word();
                attribute.quote = quote_;
            }
            attribute.to = at_;
            attributes.push_back(attribute);
        }
        return attributes;
    }

    QStringView html_;
    qsizetype at_ = 0;
    QChar quote_;  // of the last word
};

// The attribute's value with its colours as Qt reads them right; none
// where the attribute is left out.
std::optional<QString> ReadableValue(TCssColours& colours, QStringView tag,
                                     const THtmlReading::TAttribute& attribute)
{
    const QString name = attribute.name.toString().toLower();
    if (name == QLatin1String("style"))
        return colours.Declarations(attribute.value);
    if (name == QLatin1String("bgcolor"))
        return colours.Readable(attribute.value, TColourOf::Background);
    if (name == QLatin1String("color") && tag.compare(u"font", Qt::CaseInsensitive) == 0)
        return colours.Readable(attribute.value, TColourOf::Text);
    return attribute.value.toString();
}

// Where a style element's rules end: Qt takes its text up to the next tag
// for them, comments left out.
qsizetype RulesEnd(QStringView html, THtmlReading& reading, qsizetype at)
{
    for (qsizetype next = html.indexOf('<', at); next >= 0; next = html.indexOf('<', next)) {
        const qsizetype end = reading.TagAt(next).end;
        if (!html.mid(next + 1, end - next - 1).trimmed().startsWith('!'))
            return next;
        next = end;
    }
    return html.size();
}

QString WithoutComments(QStringView html)
{
    static const QRegularExpression comment(QStringLiteral("<\\s*!(?:--.*?(?:-->|\\z)|[^>]*>?)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return html.toString().remove(comment);
}

// The attribute with its new value, in the quotes it stood in: Qt's reader
// resolves character references in a value in double quotes or none, not
// in single quotes. One left out keeps an empty value, which Qt's reader
// passes over, and the tag is read on as before.
QString Attribute(const THtmlReading::TAttribute& attribute, QString value)
{
    const QChar quote = attribute.quote.isNull() ? QChar('"') : attribute.quote;
    if (quote == '"')
        value.replace('"', QLatin1String("&quot;"));
    return attribute.name.toString() + '=' + quote + value + quote;
}

// The HTML Qt's reader reads with its colours so.
QString Rewritten(QStringView html, TCssColours& colours)
{
    QString rewritten;
    THtmlReading reading(html);
    qsizetype from = 0;  // copied up to here
    const auto take = [&](qsizetype to, const QString& inPlace) {
        rewritten += html.mid(from, to - from);
        rewritten += inPlace;
    };
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at)) {
        const THtmlReading::TTag tag = reading.TagAt(at);
        for (const THtmlReading::TAttribute& attribute : tag.attributes) {
            const std::optional<QString> value = ReadableValue(colours, tag.name, attribute);
            if (value == attribute.value)
                continue;
            take(attribute.from, Attribute(attribute, value.value_or(QString())));
            from = attribute.to;
        }
        at = tag.end;
        if (tag.start && !tag.closed && tag.name.compare(u"style", Qt::CaseInsensitive) == 0) {
            const qsizetype end = RulesEnd(html, reading, at);
            const QString rules = WithoutComments(html.mid(at, end - at));
            const QString readable = colours.Rules(rules);
            if (readable != rules) {
                take(at, readable);
                from = end;
            }
            at = end;
        }
    }
    rewritten += html.mid(from);
    return rewritten;
}

}  // namespace

TReadableHtml WithReadableColours(const QString& html)
{
    // Qt's reader reads HTML a browser copied from its "<!--StartFragment-->"
    // to its "<!--EndFragment-->".
    const qsizetype start = html.indexOf(QLatin1String("<!--StartFragment-->"));
    const qsizetype stop = html.indexOf(QLatin1String("<!--EndFragment-->"));
    const qsizetype from = std::max<qsizetype>(start, 0);
    const qsizetype to = start >= 0 && start < stop ? stop : html.size();
    TCssColours colours;
    const QString read = Rewritten(QStringView(html).mid(from, to - from), colours);
    return {html.left(from) + read + html.mid(to), colours.Read()};
}
