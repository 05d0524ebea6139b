// Training-zone objects and lists, without a database.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/ui/Color.h"
#include "platform/ui/RichEdit.h"
#include "rehab/edcTrainingsBereich.h"

namespace {

// A zone that notes its number when it is freed.
class NotedZone : public TTrainingsBereich {
public:
    NotedZone(int id, std::vector<int>& freed)
        : TTrainingsBereich(id, "", 0, 0, "", 0), freed_(freed)
    {
    }
    // The number is noted in the derived destructor, which runs before that of the base, so nID
    // can still be read.
    ~NotedZone() override { freed_.push_back(nID); }

private:
    std::vector<int>& freed_;
};

TEST(TrainingsBereichsList, AnOwningListFreesItsZonesLastFirstAndAnotherLeavesThem)
{
    // Declared before kept and so destroyed after it: kept still writes its number here when the
    // test ends.
    std::vector<int> freed;
    NotedZone kept(7, freed);
    {
        TTrainingsBereichsList owning(true);
        for (int id : {1, 2, 3})
            owning.Add(new NotedZone(id, freed));
        // This list is destroyed before the owning one, as locals go in reverse order. It shares
        // zone 1 with that list, so freeing its entries would free zone 1 twice and would also
        // delete kept, which was never allocated with new.
        TTrainingsBereichsList referring(false);
        referring.Add(&kept);
        referring.Add(owning.GetTrainingsBereiche(0));
    }
    // Three entries mean that each owned zone was freed once, and that 7 was not noted while kept
    // is still in use.
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(kept.nID, 7);
}

TEST(TrainingsBereichsList, IndexOutsideTheListAnswersNull)
{
    TTrainingsBereichsList list(true);
    EXPECT_EQ(list.GetTrainingsBereiche(0), nullptr);
    // The list owns its entries, so the zone is handed over with Add and is not deleted here.
    auto* zone = new TTrainingsBereich(1, "Erholung", 50, 60, "", 255);
    // Add answers with the index of the new entry, 0 for the first one.
    EXPECT_EQ(list.Add(zone), 0);
    EXPECT_EQ(list.GetTrainingsBereiche(0), zone);
    EXPECT_EQ(list.GetTrainingsBereiche(-1), nullptr);
    EXPECT_EQ(list.GetTrainingsBereiche(1), nullptr);
}

TEST(TrainingsBereichsList, SortsByNumberWithNullEntriesFirst)
{
    TTrainingsBereich z1(1, "a", 0, 0, "", 0), z2(2, "b", 0, 0, "", 0), z3(3, "c", 0, 0, "", 0);
    // It has the same number as z2 but is another object, so the sorted order shows which of two
    // equal zones comes first.
    TTrainingsBereich z2b(2, "b2", 0, 0, "", 0);
    EXPECT_EQ(TrainingsBereichVergleich(nullptr, nullptr), 0);
    EXPECT_LT(TrainingsBereichVergleich(nullptr, &z1), 0);
    EXPECT_GT(TrainingsBereichVergleich(&z1, nullptr), 0);
    EXPECT_LT(TrainingsBereichVergleich(&z1, &z2), 0);
    EXPECT_EQ(TrainingsBereichVergleich(&z2, &z2b), 0);

    TTrainingsBereichsList list(false);
    // The casts give the entries of the braced list one common type; a bare nullptr beside the
    // zone pointers would not let it be deduced.
    for (TTrainingsBereich* zone : {&z3, static_cast<TTrainingsBereich*>(nullptr), &z2, &z1,
                                    static_cast<TTrainingsBereich*>(nullptr), &z2b})
        list.Add(zone);
    list.Sort(TrainingsBereichVergleich);
    std::vector<TTrainingsBereich*> order;
    for (int i = 0; i < list.Count(); ++i)
        order.push_back(list.GetTrainingsBereiche(i));
    // The comparison treats z2 and z2b as equal, and they keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<TTrainingsBereich*>{nullptr, nullptr, &z1, &z2, &z2b, &z3}));
}

TEST(TrainingsBereich, ColoursAreWindowsValuesKeptAsDecimalText)
{
    // Red sits in the lowest byte, green in the next and blue in the third: 16711680 is 255 *
    // 65536 and thus pure blue, while 255 is pure red.
    EXPECT_EQ(ColorToQColor(16711680), QColor(0, 0, 255));
    EXPECT_EQ(ColorToQColor(255), QColor(255, 0, 0));
    // 50 + 0 * 256 + 200 * 65536 = 13107250.
    EXPECT_EQ(QColorToColor(QColor(50, 0, 200)), 13107250);
    EXPECT_EQ(QColorToColor(ColorToQColor(9830500)), 9830500);
    EXPECT_EQ(FarbeAusText("3277000"), 3277000);
    // Text that is no number, and empty text, read as 0, which is black.
    EXPECT_EQ(FarbeAusText("blau"), 0);
    EXPECT_EQ(FarbeAusText(""), 0);
    EXPECT_EQ(FarbeAlsText(6553750), "6553750");
}

std::vector<std::string> Lines(const TTrainingsBereich& zone)
{
    // The line list stays null until a description has been formatted; that reads as no lines
    // here.
    return zone.slZeilen ? zone.slZeilen->ToVector() : std::vector<std::string>{};
}

TEST(TrainingsBereich, DescriptionIsBrokenIntoTheLinesOfTheWidth)
{
    const std::string first =
        "Verbesserung des gemischt aerob-anaeroben Stoffwechsels, Aktivierung der "
        "Laktatproduktion und Lakatakelimination";
    const std::string second = "Intensiviertes Ergometertraining im Rampenprotokoll";
    TTrainingsBereich zone(4, "intensiv", 80, 90, first + "\r\n" + second, 6553750);
    TRichEdit redit;
    // Taken from the font of the edit that does the wrapping, so the widths measured below are
    // those the lines were broken by.
    const QFontMetrics metrics(redit.font());

    zone.FormatBeschreibung(&redit, 400);
    // The lines are copied out because the next call formats the same zone again and replaces
    // them.
    const std::vector<std::string> wide = Lines(zone);
    zone.FormatBeschreibung(&redit, 120);
    const std::vector<std::string> narrow = Lines(zone);
    // The text has two paragraphs, so more than two lines mean that at least one was wrapped by
    // width and not only at the line break.
    EXPECT_GT(wide.size(), 2u);
    EXPECT_GT(narrow.size(), wide.size());
    // The edit gives the text back with the CR LF pair as a single LF.
    EXPECT_EQ(redit.Text(), first + "\n" + second);

    for (const std::vector<std::string>* lines : {&wide, &narrow}) {
        std::string joined;
        for (const std::string& line : *lines)
            joined += line;
        // Joined without a separator the lines give the whole text again: the blank at a wrap
        // stays at the end of its line, and only the line break between the paragraphs is dropped.
        EXPECT_EQ(joined, first + second);
    }
    // The blank kept at the end of a wrapped line may reach past the width, so it is trimmed
    // before measuring.
    for (const std::string& line : narrow)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line).trimmed()), 120) << line;
}

TEST(TrainingsBereich, DefaultZoneGetsALineListAndANullRichEditChangesNothing)
{
    TTrainingsBereich zone;
    EXPECT_EQ(zone.nID, 0);
    EXPECT_EQ(zone.colFarbe, 0);
    EXPECT_EQ(zone.slZeilen, nullptr);
    // Without an edit there is nothing to wrap with: the call returns with the list still null
    // instead of creating an empty one.
    zone.FormatBeschreibung(nullptr, 100);
    EXPECT_EQ(zone.slZeilen, nullptr);

    zone.asBeschreibung = "Warnbereich";
    TRichEdit redit;
    zone.FormatBeschreibung(&redit, 300);
    EXPECT_EQ(Lines(zone), std::vector<std::string>{"Warnbereich"});
    // Changing the description does not touch the lines. They stay those of the last formatting
    // with an edit, so a caller has to format again after a change.
    zone.asBeschreibung = "anders";
    zone.FormatBeschreibung(nullptr, 300);
    EXPECT_EQ(Lines(zone), std::vector<std::string>{"Warnbereich"});
}

}  // namespace
