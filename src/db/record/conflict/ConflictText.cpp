#include "db/record/conflict/ConflictText.h"

#include <optional>
#include <vector>

#include "db/record/blob/ColumnContent.h"
#include "db/record/conflict/DifferingParts.h"
#include "db/record/conflict/SequenceDiff.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/messages/ValueText.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/rtf/Rtf.h"

namespace {

using TParagraphs = std::vector<std::string>;

std::string Quoted(const std::string& part)
{
    return part.empty() ? "(leer)" : "„" + part + "“";
}

std::string BothLine(const std::string& label, const std::string& there, const std::string& here)
{
    return "\n" + label + ": dort " + Quoted(there) + ", hier " + Quoted(here);
}

// The lines of one field's places, at most kShownPlaces of them, then how
// many more there are.
class TFieldLines {
public:
    explicit TFieldLines(std::string label) : label_(std::move(label)) {}

    // The places where there and here differ, under label (the field's,
    // or its paragraph's).
    void Add(const std::string& label, const std::string& there, const std::string& here)
    {
        for (const TDifferingPart& part : DifferingParts(there, here)) {
            if (shown_ == kShownPlaces) {
                ++more_;
                continue;
            }
            lines_ += BothLine(label, part.there, part.here);
            ++shown_;
            cut_ = cut_ || part.thereCut;
        }
    }
    bool Empty() const { return shown_ == 0; }
    // Whether the lines show the other workstation's text whole where it
    // differs.
    bool ThereShown() const { return more_ == 0 && !cut_; }
    std::string Lines() const
    {
        if (more_ == 0)
            return lines_;
        return lines_ + "\n" + label_ + ": " +
               (more_ == 1 ? std::string("an einer weiteren Stelle anders")
                           : "an " + std::to_string(more_) + " weiteren Stellen anders");
    }

private:
    std::string label_;
    std::string lines_;
    std::size_t shown_ = 0;
    std::size_t more_ = 0;
    bool cut_ = false;
};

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

// The text of a text blob of readable size, as plain text; none for other
// content.
std::optional<std::string> PlainText(TStream& s)
{
    if (s.Size() > static_cast<int64_t>(kShownTextBytes))
        return std::nullopt;
    s.SetPosition(0);
    const std::string bytes = s.ReadBytes(s.Size());
    s.SetPosition(0);
    if (!IsRtf(bytes) && !IsText(bytes))
        return std::nullopt;
    try {
        return RtfToPlainText(bytes).toStdString();
    } catch (const ERtfError&) {
        return std::nullopt;
    }
}

TParagraphs Paragraphs(const std::string& text)
{
    TParagraphs paragraphs;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        paragraphs.push_back(text.substr(start, end - start));
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Each paragraph as a number, the same for the same paragraph in either.
std::vector<uint32_t> Numbered(const TParagraphs& paragraphs, TItemNumbers& numbers)
{
    std::vector<uint32_t> ids;
    ids.reserve(paragraphs.size());
    for (const std::string& p : paragraphs)
        ids.push_back(numbers.Of(p));
    return ids;
}

// The differing paragraphs of two texts: within a run of them, the first
// there with the first here, and so on; one left over beside nothing. Each
// is numbered by its place here or, where only there has it, there.
void AddParagraphs(TFieldLines& lines, const std::string& label, const TParagraphs& there,
                   const TParagraphs& here)
{
    TItemNumbers numbers;
    const std::vector<uint32_t> a = Numbered(there, numbers);
    const std::vector<uint32_t> b = Numbered(here, numbers);
    const bool numberedLabel = std::max(there.size(), here.size()) > 1;
    for (const TDifferingRun& run : DifferingRuns(a, b)) {
        const std::size_t pairs =
            std::max(run.thereEnd - run.thereBegin, run.hereEnd - run.hereBegin);
        for (std::size_t k = 0; k < pairs; ++k) {
            const std::size_t i = run.thereBegin + k;
            const std::size_t j = run.hereBegin + k;
            const bool inThere = i < run.thereEnd;
            const bool inHere = j < run.hereEnd;
            const std::size_t number = (inHere ? j : i) + 1;
            lines.Add(numberedLabel ? label + ", Absatz " + std::to_string(number) : label,
                      inThere ? there[i] : std::string(), inHere ? here[j] : std::string());
        }
    }
}

}  // namespace

TConflictMessage::TConflictMessage(const std::string& recordWords)
    : lines_(recordWords + " wurde inzwischen an einem anderen Arbeitsplatz geändert:")
{
}

void TConflictMessage::AddValue(const TEigenschaft& e, const Variant& there)
{
    const std::string label = FieldLabel(e);
    const std::string thereText = ValueWords(e, there);
    const std::string hereText = ValueWords(e, e.vWert);
    TFieldLines lines(label);
    lines.Add(label, thereText, hereText);
    // Values that differ where they look the same.
    if (lines.Empty())
        lines_ += BothLine(label, thereText, hereText);
    lines_ += lines.Lines();
    if (!lines.ThereShown())
        AddDetails(label, thereText);
}

void TConflictMessage::AddBlob(TEigenschaft& e, TBlobColumnContent& there)
{
    const std::string label = FieldLabel(e);
    if (there.IsRawFile() || e.bRawFile) {
        lines_ += "\n" + label + ": dort eine andere Datei als hier";
        return;
    }
    TMemoryStream empty;
    const std::optional<std::string> thereText = PlainText(there.Content());
    std::optional<std::string> hereText;
    if (thereText)
        hereText = PlainText(e.stmAktuell ? *e.stmAktuell : empty);
    if (!hereText) {
        lines_ += "\n" + label + ": dort und hier geändert";
        return;
    }
    AddText(label, *thereText, *hereText);
}

void TConflictMessage::AddText(const std::string& label, const std::string& there,
                               const std::string& here)
{
    TFieldLines lines(label);
    AddParagraphs(lines, label, Paragraphs(there), Paragraphs(here));
    if (lines.Empty()) {
        lines_ += "\n" + label + ": dort und hier anders formatiert, der Text ist gleich";
        return;
    }
    lines_ += lines.Lines();
    if (!lines.ThereShown())
        AddDetails(label, there);
}

void TConflictMessage::AddDetails(const std::string& label, const std::string& thereText)
{
    details_ += (details_.empty() ? "" : "\n\n") + label + ", dort:\n" + thereText;
}

std::string TConflictMessage::Text() const
{
    return lines_ + (details_.empty() ? "" : "\nDen ganzen Text von dort zeigt „Details“.") +
           "\nIhre Änderungen wurden nicht gespeichert. Speichern Sie erneut (OK), ersetzen "
           "Ihre Werte die des anderen Arbeitsplatzes; mit Abbrechen bleiben dessen Werte "
           "erhalten.";
}
