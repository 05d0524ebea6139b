/*
 * Rewrites the text and background colours in CSS as opaque "#rrggbb" values and leaves other
 * declarations as written. Rules finds the innermost blocks and hands their insides to
 * Declarations, which parts them at semicolons and joins what Declaration returns for each.
 * Colours end up in Readable, which also collects in read_ the colours it gives out. Comments,
 * quoted strings and character references are stepped over whole at both levels, so that a brace
 * or semicolon inside them parts nothing.
 */
#include "platform/ui/rtf/CssColourDeclarations.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

#include "platform/ui/rtf/CssColour.h"

namespace {

// Where a stretch of CSS that no mark may end starts at `at`: a comment, a
// quoted string or a character reference; its length, 0 where none starts.
qsizetype Atom(QStringView text, qsizetype at)
{
    // A reference such as "&quot;" ends in a semicolon that would otherwise cut its declaration in
    // two.
    static const QRegularExpression reference(
        QStringLiteral("&(?:#[0-9]+|#x[0-9a-f]+|[a-z][a-z0-9]*);"),
        QRegularExpression::CaseInsensitiveOption);
    const QChar c = text[at];
    if (c == '/' && text.mid(at).startsWith(u"/*")) {
        const qsizetype end = text.indexOf(u"*/", at + 2);
        // A comment left open runs to the end of the text, as does an open string below.
        return end < 0 ? text.size() - at : end + 2 - at;
    }
    if (c == '"' || c == '\'') {
        const qsizetype end = text.indexOf(c, at + 1);
        return end < 0 ? text.size() - at : end + 1 - at;
    }
    if (c == '&') {
        // Anchored, so that a reference further on is not taken for one at this place; a lone "&"
        // is then an ordinary character.
        const QRegularExpressionMatch match =
            reference.match(text, at, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
        return match.hasMatch() ? match.capturedLength() : 0;
    }
    return 0;
}

// The parts of `text` between the marks that stand outside brackets and
// atoms; with `blanks`, blanks part too, and the marks are parts of their
// own.
std::vector<QStringView> Parts(QStringView text, QStringView marks, bool blanks)
{
    std::vector<QStringView> parts;
    qsizetype start = 0, depth = 0;
    // Without `blanks` empty parts are kept, so joining them again restores a doubled or final
    // semicolon.
    const auto close = [&](qsizetype at) {
        if (!blanks || at > start)
            parts.push_back(text.mid(start, at - start));
    };
    for (qsizetype at = 0; at < text.size();) {
        if (const qsizetype atom = Atom(text, at)) {
            at += atom;
            continue;
        }
        const QChar c = text[at];
        // A closing bracket with no opening one is ignored, so the depth does not fall below 0.
        // The commas in "rgb(1, 2, 3)" stand at depth 1 and part nothing.
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        const bool mark = depth == 0 && marks.contains(c);
        if (mark || (blanks && depth == 0 && c.isSpace())) {
            close(at);
            if (mark && blanks)
                parts.push_back(text.mid(at, 1));
            start = at + 1;
        }
        ++at;
    }
    close(text.size());
    return parts;
}

// Whether a part of a background shorthand may be its colour: no image,
// size, place or repeat.
bool MayBeColour(QStringView part)
{
    static const QStringList kWords = {
        "none",        "repeat", "repeat-x", "repeat-y", "no-repeat",  "space",
        "round",       "scroll", "fixed",    "local",    "left",       "right",
        "top",         "bottom", "center",   "text",     "border-box", "padding-box",
        "content-box", "auto",   "cover",    "contain"};
    static const QStringList kNotColours = {"url",   "image", "image-set", "cross-fade", "element",
                                            "paint", "calc",  "min",       "max",        "clamp",
                                            "var",   "env",   "attr"};
    static const QRegularExpression word(QStringLiteral("^-?[a-z][a-z0-9-]*$"));
    const QString lower = part.toString().toLower();
    const qsizetype bracket = lower.indexOf('(');
    if (bracket > 0) {
        const QString name = lower.left(bracket);
        // The endings also catch prefixed names such as "-webkit-linear-gradient". A function that
        // is not ruled out counts as a colour, even one ReadCssColour cannot read.
        return !kNotColours.contains(name) && !name.endsWith(QLatin1String("gradient")) &&
               !name.endsWith(QLatin1String("image-set"));
    }
    // An unknown word such as "inherit" counts as a colour too, and Shorthand then takes it out.
    return lower.startsWith('#') || (word.match(lower).hasMatch() && !kWords.contains(lower));
}

// A background shorthand's value with its colour so; none where nothing of
// it is left.
std::optional<QString> Shorthand(TCssColours& colours, QStringView value)
{
    QString rewritten;
    qsizetype from = 0;
    for (const QStringView part : Parts(value, u",/", true)) {
        if (!MayBeColour(part))
            continue;
        // The parts are views into the same characters as the value, so the pointer difference is
        // the part's offset. Parts must go on returning views, not copies.
        const qsizetype at = part.data() - value.data();
        rewritten += value.mid(from, at - from);
        // What lies between colours is copied untouched and an unreadable colour becomes nothing:
        // "url(a.png) red" gives "url(a.png) #ff0000", "url(a.png) inherit" gives "url(a.png) ".
        rewritten += colours.Readable(part, TColourOf::Background).value_or(QString());
        from = at + part.size();
    }
    rewritten += value.mid(from);
    if (rewritten.trimmed().isEmpty())
        return std::nullopt;
    return rewritten;
}

// A declaration with its colour so; none where it is left out.
std::optional<QString> Declaration(TCssColours& colours, QStringView declaration)
{
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression important(QStringLiteral(R"(!\s*important\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const qsizetype colon = declaration.indexOf(':');
    // Blank pieces and lone comments come through here unchanged.
    if (colon < 0)
        return declaration.toString();
    const QString property = declaration.left(colon).toString().remove(comment).trimmed().toLower();
    QString value = declaration.mid(colon + 1).toString();
    // The priority is cut off first, because ReadCssColour would not read "red !important"; it is
    // put back behind the new value.
    const QRegularExpressionMatch priority = important.match(value);
    const QString suffix = priority.hasMatch() ? QStringLiteral(" !important") : QString();
    value.truncate(priority.hasMatch() ? priority.capturedStart() : value.size());
    std::optional<QString> readable;
    if (property == QLatin1String("color"))
        readable = colours.Readable(value, TColourOf::Text);
    else if (property == QLatin1String("background-color"))
        readable = colours.Readable(value, TColourOf::Background);
    else if (property == QLatin1String("background"))
        readable = Shorthand(colours, value);
    else
        return declaration.toString();
    if (!readable)
        return std::nullopt;
    // A value already in the form to be written keeps its declaration exactly, with its spacing
    // and comments.
    if (readable->trimmed() == value.trimmed())
        return declaration.toString();
    qsizetype blanks = 0;  // kept before the declaration
    while (blanks < declaration.size() && declaration[blanks].isSpace())
        ++blanks;
    return declaration.left(blanks).toString() + property + ": " + readable->trimmed() + suffix;
}

}  // namespace

std::optional<QString> TCssColours::Readable(QStringView value, TColourOf of)
{
    const std::optional<QColor> colour = ReadCssColour(value);
    if (!colour)
        return std::nullopt;
    // The set receives the blended colour, not the one written, and wholly transparent ones are
    // not entered.
    if (const std::optional<QColor> shown = OpaqueOverWhite(*colour)) {
        read_.insert(shown->rgb());
        return shown->name();
    }
    // A transparent background is a value worth keeping, while a transparent text colour gives
    // none, so its declaration is dropped.
    if (of == TColourOf::Background)
        return QStringLiteral("transparent");
    return std::nullopt;
}

QString TCssColours::Declarations(QStringView list)
{
    QStringList kept;
    for (const QStringView declaration : Parts(list, u";", false))
        if (const std::optional<QString> rewritten = Declaration(*this, declaration))
            kept << *rewritten;
    return kept.join(';');
}

QString TCssColours::Rules(QStringView rules)
{
    QString rewritten;
    qsizetype from = 0, open = -1;
    for (qsizetype at = 0; at < rules.size(); ++at) {
        if (const qsizetype atom = Atom(rules, at)) {
            // One less than the length, since the loop itself adds one.
            at += atom - 1;
        } else if (rules[at] == '{') {
            // A further "{" replaces the earlier one. In "@media print { p { color: red } }" only
            // the block of p is rewritten; the outer "}" finds open at -1 and is copied as it
            // stands.
            open = at;
        } else if (rules[at] == '}' && open >= 0) {  // the innermost block: declarations
            rewritten += rules.mid(from, open + 1 - from);
            rewritten += Declarations(rules.mid(open + 1, at - open - 1));
            // The closing brace is left for the next stretch copied.
            from = at;
            open = -1;
        }
    }
    // Also carries over a block that is never closed, unchanged.
    rewritten += rules.mid(from);
    return rewritten;
}
