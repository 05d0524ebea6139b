#pragma once
// Training zones as host programs get them: a named band of exercise
// intensity in percent with its colour and explanatory text, and the list
// the facade fills with the zones of one language.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/ui/Color.h"

class TRichEdit;
class TStringList;

class TTrainingsBereich : public TObject {
public:
    // Empty name and text, numbers and colour 0, no line list.
    TTrainingsBereich();
    // With an empty line list.
    TTrainingsBereich(int id, std::string name, int von, int bis, std::string beschreibung,
                      TColor farbe);
    ~TTrainingsBereich() override;
    TTrainingsBereich(const TTrainingsBereich&) = delete;
    TTrainingsBereich& operator=(const TTrainingsBereich&) = delete;

    int nID = 0;
    std::string asName;
    int nVon = 0;                // lower bound in percent
    int nBis = 0;                // upper bound in percent
    std::string asBeschreibung;  // paragraphs separated by CR LF
    TColor colFarbe = 0;
    std::unique_ptr<TStringList> slZeilen;  // the text as display lines

    // Puts the text into the rich edit and breaks it into the lines it shows
    // at the width in pixels, in its font: slZeilen (created when missing)
    // gets one entry per display line. A null rich edit does nothing.
    void FormatBeschreibung(TRichEdit* redit, int width);
};

// The colour a stored text names: its decimal value, black (0) when the
// text is no number; and the stored text of a colour.
TColor FarbeAusText(std::string_view text);
std::string FarbeAlsText(TColor farbe);

// Negative when a goes before b: ascending by number, a null entry first.
int TrainingsBereichVergleich(const TTrainingsBereich* a, const TTrainingsBereich* b);

// Zones in list order. A list made with bObjekteFreigeben owns its zones and
// frees them, last first, when it goes.
class TTrainingsBereichsList : public TObject {
public:
    explicit TTrainingsBereichsList(bool objekteFreigeben);
    ~TTrainingsBereichsList() override;
    TTrainingsBereichsList(const TTrainingsBereichsList&) = delete;
    TTrainingsBereichsList& operator=(const TTrainingsBereichsList&) = delete;

    const bool bObjekteFreigeben;

    int Count() const { return int(items_.size()); }
    // Appends a zone (an owning list takes it over); its index.
    int Add(TTrainingsBereich* bereich);
    // The zone at the index, null outside 0 .. Count() - 1.
    TTrainingsBereich* GetTrainingsBereiche(int index) const;
    // Orders the zones by a comparison (negative: a before b).
    void Sort(int (*vergleich)(const TTrainingsBereich*, const TTrainingsBereich*));

private:
    std::vector<TTrainingsBereich*> items_;
};
