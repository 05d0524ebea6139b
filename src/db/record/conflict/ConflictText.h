#pragma once
// The message refusing an update, with a line for each place where a field
// this workstation and another both changed differs: the field by the
// words the user knows it by (FieldLabel.h), the other workstation's value
// ("dort") and this one's ("hier") as the dialog shows them
// (ValueWords, ValueText.h), nothing as "(leer)", long values by each
// place where they differ (DifferingParts.h):
//
//   Akt. Gewicht: dort „82,1“, hier „81,2“
//   Bemerkung: dort „…llergie ja!“, hier „…llergie nein“
//
// A blob holding a text (a findings text: RTF or plain 8-bit text) of up
// to kShownTextBytes on both sides is compared paragraph by paragraph, as
// plain text; each differing paragraph is shown by its number where a text
// has more than one:
//
//   Befund, Absatz 3: dort „Belastung bis 100 W“, hier „Belastung bis 75 W“
//   Befund, Absatz 18: dort „Verdacht auf …“, hier „Kontrolle in …“
//
// Of one field at most kShownPlaces places are shown, then how many more
// there are. Where not all of the other workstation's text is shown, its
// whole text is in the message's details, which the box offers.
//
// A raw file is told as another file; any other content (a picture, an
// analysis, a text too long to be read here) as changed at both.

#include <cstddef>
#include <string>

class TBlobColumnContent;
class TEigenschaft;
class Variant;

inline constexpr std::size_t kShownTextBytes = 256 * 1024;
inline constexpr std::size_t kShownPlaces = 5;

class TConflictMessage {
public:
    // recordWords: the record as the user knows it ("Der Patient").
    explicit TConflictMessage(const std::string& recordWords);

    void AddValue(const TEigenschaft& e, const Variant& there);
    void AddBlob(TEigenschaft& e, TBlobColumnContent& there);
    // Two plain texts of the field labelled label, paragraphs split at "\n".
    void AddText(const std::string& label, const std::string& there, const std::string& here);

    // The head, the fields' lines and what the user may do.
    std::string Text() const;
    // The other workstation's whole texts, each under its field's name; empty
    // where every place is shown whole.
    const std::string& Details() const { return details_; }

private:
    void AddDetails(const std::string& label, const std::string& thereText);

    std::string lines_;
    std::string details_;
};
