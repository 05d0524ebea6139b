#include "db/record/conflict/ConflictText.h"

#include <optional>
#include <vector>

#include "db/record/blob/ColumnContent.h"
#include "db/record/conflict/DifferingParts.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/messages/ValueText.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Rtf.h"

namespace {

std::string Quoted(const std::string& part)
{
    return part.empty() ? "(leer)" : "„" + part + "“";
}

std::string BothLine(const std::string& label, const std::string& there, const std::string& here)
{
    const TDifferingParts parts = DifferingParts(there, here);
    return label + ": dort " + Quoted(parts.there) + ", hier " + Quoted(parts.here);
}

std::string Shown(const TEigenschaft& e, const Variant& v)
{
    const bool flag = e.vWert.VarType() == varBoolean || v.VarType() == varBoolean;
    if (flag && !v.IsEmptyOrNull())
        return SameColumnValue(v, Variant(true)) ? "ja" : "nein";
    return ValueText(e, v);
}

// Bytes that are text: no control characters but line breaks, tabs and
// form feeds (a binary record holds zero bytes and small numbers).
bool IsText(const std::string& bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\r' && b != '\n' && b != '\t' && b != '\f')
            return false;
    }
    return true;
}

// The paragraphs of a text blob of readable size, as plain text; none for
// other content.
std::optional<std::vector<std::string>> Paragraphs(TStream& s)
{
    if (s.Size() > static_cast<int64_t>(kShownTextBytes))
        return std::nullopt;
    s.SetPosition(0);
    const std::string bytes = s.ReadBytes(s.Size());
    s.SetPosition(0);
    if (!IsRtf(bytes) && !IsText(bytes))
        return std::nullopt;
    QString text;
    try {
        text = RtfToPlainText(bytes);
    } catch (const ERtfError&) {
        return std::nullopt;
    }
    std::vector<std::string> paragraphs;
    for (const QString& p : text.split('\n'))
        paragraphs.push_back(p.toStdString());
    return paragraphs;
}

std::string TextLine(const std::string& label, const std::vector<std::string>& there,
                     const std::vector<std::string>& here)
{
    const std::size_t n = std::max(there.size(), here.size());
    const auto at = [](const std::vector<std::string>& p, std::size_t i) {
        return i < p.size() ? p[i] : std::string();
    };
    for (std::size_t i = 0; i < n; ++i)
        if (at(there, i) != at(here, i))
            return BothLine(n > 1 ? label + ", Absatz " + std::to_string(i + 1) : label,
                            at(there, i), at(here, i));
    return label + ": dort und hier anders formatiert, der Text ist gleich";
}

}  // namespace

std::string ValueConflictLine(const TEigenschaft& e, const Variant& there)
{
    return BothLine(FieldLabel(e), Shown(e, there), Shown(e, e.vWert));
}

std::string BlobConflictLine(TEigenschaft& e, TBlobColumnContent& there)
{
    const std::string label = FieldLabel(e);
    if (there.IsRawFile() || e.bRawFile)
        return label + ": dort eine andere Datei als hier";
    TMemoryStream empty;
    const std::optional<std::vector<std::string>> thereText = Paragraphs(there.Content());
    std::optional<std::vector<std::string>> hereText;
    if (thereText)
        hereText = Paragraphs(e.stmAktuell ? *e.stmAktuell : empty);
    if (!hereText)
        return label + ": dort und hier geändert";
    return TextLine(label, *thereText, *hereText);
}
