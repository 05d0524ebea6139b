/*
 * Turns property values into text for dialogs and messages. ValueText goes by the variant's type
 * alone; ValueWords first handles flags and code words and falls back to it. SetCodeWords installs
 * the lookup that ValueWords calls, either from a table or as a function.
 */
#include "db/record/messages/ValueText.h"

#include "db/record/blob/ColumnContent.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DecimalSeparator.h"

std::string ValueText(const TEigenschaft& e, const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varInt64: return IntToStr(v.AsInt64());
    case varSingle:
    case varDouble: return StoredNumberText(v.AsDouble());
    case varDate:
        return e.asFormat.empty() ? DateTimeToStr(v.AsDateTime())
                                  : FormatDateTime(e.asFormat, v.AsDateTime());
    case varString: return v.AsString();
    default: return {};
    }
}

std::string ValueWords(const TEigenschaft& e, const Variant& v)
{
    if (v.IsEmptyOrNull())
        return {};
    // Either side being a flag is enough, so a number given for a property that holds a flag is
    // still told as "ja" or "nein".
    if (e.vWert.VarType() == varBoolean || v.VarType() == varBoolean)
        return SameColumnValue(v, Variant(true)) ? "ja" : "nein";
    // Empty words mean that the code is unknown, and the plain value is shown instead.
    if (e.codeWords)
        if (std::string words = e.codeWords(v); !words.empty())
            return words;
    return ValueText(e, v);
}

void SetCodeWords(TDBObject& record, std::span<const TCodeWords> words)
{
    for (const TCodeWords& w : words) {
        // Checked before EsName, so a name the record lacks is skipped.
        if (record.elEigenschaften->IndexOf(w.name) < 0)
            continue;
        TEigenschaft& e = *record.EsName(w.name);
        const std::string name = w.name;
        // The span is copied but not the table behind it, and e is held by reference. Both the
        // table and the property must therefore outlive this function object.
        SetCodeWords(e, [words, name, &e](const Variant& v) {
            // Codes are compared as text, so a stored integer 2 matches the entry with code "2".
            const std::string code = ValueText(e, v);
            for (const TCodeWords& c : words)
                if (c.name == name && c.code == code)
                    return std::string(c.words);
            return std::string();
        });
    }
}

void SetCodeWords(TEigenschaft& e, std::function<std::string(const Variant&)> words)
{
    e.codeWords = std::move(words);
}
