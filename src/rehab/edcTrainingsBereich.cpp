/*
 * Turns a zone's description into the display lines a rich edit shows and keeps zones in an
 * ordered list of pointers. FormatBeschreibung splits the text into paragraphs and has each one
 * laid out by Qt at the given width, with the result collected in slZeilen. The list sorts with a
 * comparison function from outside, for which TrainingsBereichVergleich fits. Whether the list
 * deletes its zones is fixed when it is made.
 */
#include "rehab/edcTrainingsBereich.h"

#include <QStringList>
#include <QTextLayout>

#include <algorithm>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/RichEdit.h"

namespace {

// The lines a paragraph takes at the width, broken as a rich edit breaks
// them (at word boundaries, a longer word anywhere); an empty paragraph is
// one empty line.
void AddDisplayLines(const QString& paragraph, const QFont& font, int width, TStringList& lines)
{
    if (paragraph.isEmpty()) {
        lines.Add("");
        return;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The width has to be set before the line's start and length are read, because it decides how
    // many characters the line takes. createLine gives an invalid line once the paragraph is used
    // up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.Add(paragraph.mid(line.textStart(), line.textLength()).toStdString());
    }
    layout.endLayout();
}

}  // namespace

TTrainingsBereich::TTrainingsBereich() = default;

TTrainingsBereich::TTrainingsBereich(int id, std::string name, int von, int bis,
                                     std::string beschreibung, TColor farbe)
    : nID(id),
      asName(std::move(name)),
      nVon(von),
      nBis(bis),
      asBeschreibung(std::move(beschreibung)),
      colFarbe(farbe),
      slZeilen(std::make_unique<TStringList>())
{
}

TTrainingsBereich::~TTrainingsBereich() = default;

void TTrainingsBereich::FormatBeschreibung(TRichEdit* redit, int width)
{
    if (!redit)
        return;
    if (!slZeilen)
        slZeilen = std::make_unique<TStringList>();
    const QString text = QString::fromStdString(LfLines(asBeschreibung));
    redit->clear();
    redit->setPlainText(text);
    slZeilen->Clear();
    // Splitting an empty text would still give one empty paragraph and so one line; returning here
    // leaves slZeilen with none.
    if (text.isEmpty())
        return;
    for (const QString& paragraph : text.split('\n'))
        AddDisplayLines(paragraph, redit->font(), width, *slZeilen);
}

TColor FarbeAusText(std::string_view text)
{
    return StrToIntDef(text, 0);
}

std::string FarbeAlsText(TColor farbe)
{
    return IntToStr(farbe);
}

int TrainingsBereichVergleich(const TTrainingsBereich* a, const TTrainingsBereich* b)
{
    // Two nulls compare equal (0 - 0); a null against a zone gives 0 - 1 = -1, so the null goes
    // first.
    if (!a || !b)
        return int(a != nullptr) - int(b != nullptr);
    // Compared instead of subtracted, since the difference of two large numbers with opposite
    // signs could overflow an int.
    return a->nID < b->nID ? -1 : a->nID > b->nID ? 1 : 0;
}

TTrainingsBereichsList::TTrainingsBereichsList(bool objekteFreigeben)
    : bObjekteFreigeben(objekteFreigeben)
{
}

TTrainingsBereichsList::~TTrainingsBereichsList()
{
    if (!bObjekteFreigeben)
        return;
    while (!items_.empty()) {
        delete items_.back();
        items_.pop_back();
    }
}

int TTrainingsBereichsList::Add(TTrainingsBereich* bereich)
{
    items_.push_back(bereich);
    return Count() - 1;
}

TTrainingsBereich* TTrainingsBereichsList::GetTrainingsBereiche(int index) const
{
    return index >= 0 && index < Count() ? items_[std::size_t(index)] : nullptr;
}

void TTrainingsBereichsList::Sort(int (*vergleich)(const TTrainingsBereich*,
                                                   const TTrainingsBereich*))
{
    // Stable, so zones that compare equal keep the order in which they were added.
    std::stable_sort(items_.begin(), items_.end(),
                     [vergleich](const TTrainingsBereich* a, const TTrainingsBereich* b) {
                         return vergleich(a, b) < 0;
                     });
}
