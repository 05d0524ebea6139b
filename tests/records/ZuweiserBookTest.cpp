// The referrer book: lookups, positions, its table mirror with sorting and
// filter, files, and keys from the data module.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "PatientFixture.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/ZuweiserAblage.h"
#include "records/ZuweiserBlob.h"
#include "records/ZuweiserPraxisbuch.h"
#include "records/ZuweiserStreamBytes.h"
#include "records/edcZuweiserAdr.h"
#include "support/SettingsFixture.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/TempDir.h"

namespace {

std::unique_ptr<TZuweiserAdresse> Zuweiser(const std::string& key, const std::string& matchCode,
                                           bool aktiv = true, const std::string& zid = "")
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = key;
    a->MatchCode = matchCode;
    a->Aktiv = aktiv;
    a->ZID = zid;
    return a;
}

std::vector<std::string> Schluessel(const TZuweiserAdressen& book)
{
    std::vector<std::string> keys;
    for (int i = 1; i <= book.Count(); ++i)
        keys.push_back(book.GetZuweiserAdressen(i)->Surrogat);
    return keys;
}

// The keys of the table's visible rows, in order.
std::vector<std::string> Zeilen(TMemoryTable& t)
{
    std::vector<std::string> keys;
    for (t.First(); !t.Eof(); t.Next())
        keys.push_back(t.FieldByName("Surrogat").AsString());
    return keys;
}

// A stored book holding the key "K" twice, between another referrer's;
// where umgekehrt, the two in the other order than their match codes'.
std::string KeyTwice(bool umgekehrt = false)
{
    const auto satz = [](const std::string& key, const std::string& matchCode,
                         const std::string& ort) {
        std::vector<std::string> texte(16);
        texte[1] = matchCode;
        texte[8] = ort;
        return zwbytes::Satz(key, texte, true);
    };
    const std::string erster = satz("K", "Erster", "Bonn"), zweiter = satz("K", "Zweiter", "Celle");
    return zwbytes::Liste({satz("K9", "Dritter", "Aachen"), umgekehrt ? zweiter : erster,
                           umgekehrt ? erster : zweiter},
                          -1, "MatchCode");
}

// Key, match code and town of each referrer the store holds, in order.
std::vector<std::string> Gespeichert(ZuweiserBlob& blob)
{
    const std::unique_ptr<TZuweiserAdressen> gelesen = ZuweiserLaden(blob, nullptr);
    std::vector<std::string> zuweiser;
    for (int i = 1; i <= gelesen->Count(); ++i) {
        const TZuweiserAdresse& a = *gelesen->GetZuweiserAdressen(i);
        zuweiser.push_back(a.Surrogat + " " + a.MatchCode + " " + a.Ort);
    }
    return zuweiser;
}

class ZuweiserBook : public SettingsFixture {
protected:
    ZuweiserBook()
    {
        book_.AddZuweiserAdresse(Zuweiser("K1", "Cramer", true));
        book_.AddZuweiserAdresse(Zuweiser("K2", "alber", false));
        book_.AddZuweiserAdresse(Zuweiser("K3", "Bauer", true));
    }

    TZuweiserAdressen book_{nullptr};
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST(ZuweiserLookup, MatchCodeAndIdFoldOnlyAToZKeyIsExact)
{
    TZuweiserAdressen book(nullptr);
    book.AddZuweiserAdresse(Zuweiser("Key1", "abc ", true, " id7\t"));
    book.AddZuweiserAdresse(Zuweiser("key2", "\x01müller\x1f", true, "Z2"));
    const TZuweiserAdresse* a = book.GetZuweiserAdressen(1);
    const TZuweiserAdresse* b = book.GetZuweiserAdressen(2);
    const struct {
        const char* suche;
        const TZuweiserAdresse* code;  // by match code
        const TZuweiserAdresse* id;    // by ZID
        const TZuweiserAdresse* key;   // by key
    } faelle[] = {
        {"ABC", a, nullptr, nullptr},         {"  abc\n", a, nullptr, nullptr},
        {"aBc", a, nullptr, nullptr},         {"MÜLLER", nullptr, nullptr, nullptr},
        {"MüLLER", b, nullptr, nullptr},      {"ID7", nullptr, a, nullptr},
        {"\tid7 ", nullptr, a, nullptr},      {"z2", nullptr, b, nullptr},
        {"Key1", nullptr, nullptr, a},        {"key1", nullptr, nullptr, nullptr},
        {" Key1", nullptr, nullptr, nullptr}, {"key2", nullptr, nullptr, b},
        {"", nullptr, nullptr, nullptr},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(book.GetZuweiserAdressenByMatchCode(f.suche), f.code) << f.suche;
        EXPECT_EQ(book.GetZuweiserAdressenByID(f.suche), f.id) << f.suche;
        EXPECT_EQ(book.GetZuweiserAdressenBySurrogat(f.suche), f.key) << f.suche;
    }
}

TEST_F(ZuweiserBook, PositionsCountFromOne)
{
    TZuweiserAdressen book(nullptr);
    EXPECT_EQ(book.AddZuweiserAdresse(nullptr), -1);
    EXPECT_EQ(book.AddZuweiserAdresse(Zuweiser("A", "a")), 1);
    EXPECT_EQ(book.AddZuweiserAdresse(Zuweiser("B", "b")), 2);
    EXPECT_EQ(book.GetZuweiserAdressen(0), nullptr);
    EXPECT_EQ(book.GetZuweiserAdressen(3), nullptr);
    EXPECT_EQ(book.GetZuweiserAdressen(2)->Surrogat, "B");
    book.DeleteZuweiserAdresse(0);
    book.DeleteZuweiserAdresse(3);
    book.DeleteZuweiserAdresse(1);
    EXPECT_EQ(Schluessel(book), std::vector<std::string>{"B"});
    book.Clear();
    EXPECT_EQ(book.Count(), 0);
    // Without a data module no key is made.
    book.AddZuweiserAdresse(Zuweiser("", "x"));
    EXPECT_EQ(book.GetZuweiserAdressen(1)->Surrogat, "");
}

// A key the book holds is refused naming it, the book unchanged. Keys
// compare exactly; referrers without key (no data module) may be many.
TEST_F(ZuweiserBook, ReferrerUnderAKeyTheBookHoldsIsRefused)
{
    try {
        book_.AddZuweiserAdresse(Zuweiser("K2", "Doppelt"));
        ADD_FAILURE() << "added under a key the book holds";
    } catch (const EListError& e) {
        EXPECT_NE(e.Message().find("\"K2\""), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Schluessel(book_), (std::vector<std::string>{"K1", "K2", "K3"}));
    EXPECT_EQ(book_.AddZuweiserAdresse(Zuweiser("k2", "klein")), 4);

    TZuweiserAdressen ohne(nullptr);
    ohne.AddZuweiserAdresse(Zuweiser("", "a"));
    EXPECT_EQ(ohne.AddZuweiserAdresse(Zuweiser("", "b")), 2);
}

TEST_F(ZuweiserBook, SortFieldFallsBackToMatchCode)
{
    for (const char* feld : {"", "Unbekannt", "matchcode", "MatchCode"}) {
        book_.SetasSortField(feld);
        EXPECT_EQ(book_.asSortField, "MatchCode") << feld;
    }
    book_.SetasSortField("Ort");
    EXPECT_EQ(book_.asSortField, "Ort");
    book_.SetasSortField("");
    EXPECT_EQ(book_.asSortField, "MatchCode");
}

TEST_F(ZuweiserBook, TableFollowsTheSortFieldAndDirectionAndTheListTakesItsOrder)
{
    book_.List2MD();
    TMemoryTable& t = *book_.rxmdZwAdr;
    // No sort field yet: the list's order.
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K1", "K2", "K3"}));
    book_.SetasSortField("MatchCode");  // case-insensitive
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K2", "K3", "K1"}));
    book_.SetbSortDesc(true);
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K1", "K3", "K2"}));
    book_.MD2List();
    EXPECT_EQ(Schluessel(book_), (std::vector<std::string>{"K1", "K3", "K2"}));
    // A posted row moves to its place.
    t.Append();
    t.FieldByName("MatchCode").SetAsString("Berg");
    t.FieldByName("Surrogat").SetAsString("K4");
    t.Post();
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K1", "K4", "K3", "K2"}));
    // The list's own sort.
    book_.SetlscAktSort([](const TZuweiserAdresse* a, const TZuweiserAdresse* b) {
        return a->Surrogat.compare(b->Surrogat);
    });
    EXPECT_EQ(Schluessel(book_), (std::vector<std::string>{"K1", "K2", "K3"}));
}

TEST_F(ZuweiserBook, FilterShowsOnlyActiveRowsInTheirOrder)
{
    book_.List2MD();
    book_.SetasSortField("MatchCode");
    TMemoryTable& t = *book_.rxmdZwAdr;
    book_.SetbNurAktive(true);
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K3", "K1"}));
    EXPECT_EQ(t.FieldByName("Aktiv").DisplayText(), "X");
    book_.SetbNurAktive(false);
    EXPECT_EQ(Zeilen(t), (std::vector<std::string>{"K2", "K3", "K1"}));
    t.First();
    EXPECT_EQ(t.FieldByName("Aktiv").DisplayText(), "");
    // The table's copy takes the hidden rows too.
    book_.SetbNurAktive(true);
    book_.MD2List();
    EXPECT_EQ(book_.Count(), 3);
}

// Texts longer than the dialog takes (characters counted, umlauts one
// each) are the table's whole; a row the user posts with such texts is
// refused by the labels the dialog shows them under, all in one message,
// and stays as typed. Texts the dialog does not show are not told.
TEST_F(ZuweiserBook, LongerTextsAreKeptWholeAndToldWhereARowIsPosted)
{
    TZuweiserAdressen book(nullptr);
    auto a = Zuweiser("K1", std::string(70, 'm'));
    a->PLZ = std::string(15, 'p') + "ÄÖÜäöüß";
    a->Frei1 = std::string(300, 'f');
    a->EMail = "ä@x.de";
    book.AddZuweiserAdresse(std::move(a));
    book.List2MD();
    TMemoryTable& t = *book.rxmdZwAdr;
    t.First();
    EXPECT_EQ(t.FieldByName("MatchCode").AsString(), std::string(70, 'm'));
    EXPECT_EQ(t.FieldByName("PLZ").AsString(), std::string(15, 'p') + "ÄÖÜäöüß");
    EXPECT_EQ(t.FieldByName("Frei1").AsString(), std::string(300, 'f'));
    book.MD2List();
    EXPECT_EQ(book.GetZuweiserAdressen(1)->MatchCode, std::string(70, 'm'));

    // A row whose longer texts are left as they came takes another change.
    t.Edit();
    t.FieldByName("Ort").SetAsString("Bonn");
    t.Post();
    // A longer text the user changed is told by its label, the others not.
    t.Edit();
    t.FieldByName("MatchCode").SetAsString(std::string(61, 'n'));
    try {
        t.Post();
        ADD_FAILURE() << "posted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Der Text im Feld „Matchcode“ ist zu lang: höchstens 60 Zeichen.");
    }
    EXPECT_EQ(t.State(), TMemTableState::Edit);
    t.FieldByName("MatchCode").SetAsString(std::string(60, 'm'));
    t.Post();
    book.MD2List();
    const TZuweiserAdresse& b = *book.GetZuweiserAdressen(1);
    EXPECT_EQ(b.MatchCode, std::string(60, 'm'));
    EXPECT_EQ(b.Ort, "Bonn");
    EXPECT_EQ(b.PLZ, std::string(15, 'p') + "ÄÖÜäöüß");
    EXPECT_EQ(b.Frei1, std::string(300, 'f'));
}

TEST_F(ZuweiserBook, FilesKeepTheBookAndReportWhatFails)
{
    TempDir dir;
    const std::string name = dir.Path() + "/zuweiser.dat";
    book_.SetasSortField("Ort");
    ASSERT_TRUE(book_.SaveToFile(name));
    TZuweiserAdressen gelesen(nullptr);
    ASSERT_TRUE(gelesen.LoadFromFile(name));
    EXPECT_EQ(Schluessel(gelesen), Schluessel(book_));
    EXPECT_EQ(gelesen.asSortField, "Ort");
    EXPECT_EQ(boxes_.Count(), 0u);

    EXPECT_FALSE(gelesen.LoadFromFile(dir.Path() + "/fehlt.dat"));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(boxes_.Last().Icon(), TMsgIcon::Error);
    EXPECT_FALSE(book_.SaveToFile(dir.Path() + "/kein/Ordner.dat"));
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");

    // A book whose read failed leaves the file as it was.
    std::ofstream(dir.Path() + "/kaputt.dat", std::ios::binary) << std::string("\x01\0\0\0\x05", 5);
    TZuweiserAdressen kaputt(nullptr);
    EXPECT_FALSE(kaputt.LoadFromFile(dir.Path() + "/kaputt.dat"));
    std::ifstream vorher(name, std::ios::binary);
    const std::string inhalt{std::istreambuf_iterator<char>(vorher), {}};
    EXPECT_FALSE(kaputt.SaveToFile(name));
    std::ifstream nachher(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(nachher), {}), inhalt);
}

// A practice's whole book, saved again on a disk that takes only part of
// it: the save fails with the disk's words, and the stored book stays byte
// for byte, all 2,000 referrers of it.
TEST_F(ZuweiserBook, AFullDiskFailsTheSaveAndLeavesTheStoredBook)
{
    TempDir dir;
    const std::string name = dir.Path() + "/zuweiser.dat";
    // Saved from the table the dialog shows, as a book read from its file.
    const std::unique_ptr<TZuweiserAdressen> praxisbuch = Praxisbuch(2000);
    TZuweiserAdressen& buch = *praxisbuch;
    ASSERT_TRUE(buch.SaveToFile(name));
    std::ifstream vorher(name, std::ios::binary);
    const std::string gespeichert{std::istreambuf_iterator<char>(vorher), {}};

    buch.AddZuweiserAdresse(PraxisZuweiser(2001));
    buch.GetZuweiserAdressen(1)->Ort = "Bonn";
    buch.List2MD();
    {
        const FileSizeLimit voll(gespeichert.size() / 2);
        EXPECT_FALSE(buch.SaveToFile(name));
    }
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find(std::strerror(EFBIG)), std::string::npos)
        << boxes_.Last().Text;
    std::ifstream nachher(name, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(nachher), {}) == gespeichert);
    TZuweiserAdressen gelesen(nullptr);
    ASSERT_TRUE(gelesen.LoadFromFile(name));
    EXPECT_EQ(gelesen.Count(), 2000);
    EXPECT_EQ(gelesen.GetZuweiserAdressen(1)->Ort, "Köln");

    // On a disk with room again, the book is saved whole.
    ASSERT_TRUE(buch.SaveToFile(name));
    ASSERT_TRUE(gelesen.LoadFromFile(name));
    EXPECT_EQ(gelesen.Count(), 2001);
    EXPECT_EQ(boxes_.Count(), 1u);
}

// A practice that lets its users change the book but create no file
// beside it: another user of the group saves it, and the book is stored
// with every referrer; a new book there is refused with a box that names
// it and says why.
TEST_F(ZuweiserBook, IsSavedWhereTheFolderTakesNoNewFile)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    const std::string name = ordner.Put("zuweiser.dat", "");
    book_.List2MD();
    ASSERT_TRUE(book_.SaveToFile(name));
    book_.AddZuweiserAdresse(Zuweiser("K4", "Neumann"));
    book_.List2MD();
    const auto alsKollege = [&](const std::string& datei) {
        return AsOtherUser(praxis::kKollege, [&] {
            if (!book_.SaveToFile(datei))
                return boxes_.Last().Text;
            TZuweiserAdressen gelesen(nullptr);
            if (!gelesen.LoadFromFile(datei))
                return boxes_.Last().Text;
            std::string keys;
            for (const std::string& key : Schluessel(gelesen))
                keys += key + " ";
            return keys;
        });
    };
    EXPECT_EQ(alsKollege(name), "K1 K2 K3 K4 ");
    const std::string neu = ordner.File("neu.dat");
    EXPECT_EQ(alsKollege(neu), "Datei " + neu + " kann nicht erstellt werden: Der Ordner " +
                                   ordner.Path() +
                                   " erlaubt diesem Benutzer nicht, Dateien anzulegen.");
}

// --- Stored in the installation's store -------------------------------------------

// One loaded book stored again after each change: every change is written,
// the active flag too, and the book's own earlier store is no other
// workstation's.
TEST_F(ZuweiserBook, EachChangeOfALoadedBookIsStored)
{
    ZuweiserBlob blob;
    TMemoryStream form;
    ASSERT_TRUE(book_.Write(&form, true));
    blob.bytes = form.Bytes();
    const std::unique_ptr<TZuweiserAdressen> book = ZuweiserLaden(blob, nullptr);
    ASSERT_NE(book, nullptr);
    const struct {
        const char* was;
        void (*aendern)(TZuweiserAdresse&);
    } faelle[] = {
        {"Ort", [](TZuweiserAdresse& a) { a.Ort = "Bonn"; }},
        {"deaktiviert", [](TZuweiserAdresse& a) { a.Aktiv = false; }},
        {"Ort noch einmal", [](TZuweiserAdresse& a) { a.Ort = "Köln"; }},
        {"wieder aktiv", [](TZuweiserAdresse& a) { a.Aktiv = true; }},
    };
    int writes = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        fall.aendern(*book->GetZuweiserAdressenBySurrogat("K1"));
        const TZuweiserAdresse erwartet = *book->GetZuweiserAdressenBySurrogat("K1");
        ASSERT_TRUE(ZuweiserSpeichern(blob, *book, true));
        EXPECT_EQ(blob.writes, ++writes);
        const std::unique_ptr<TZuweiserAdressen> gelesen = ZuweiserLaden(blob, nullptr);
        const TZuweiserAdresse& k1 = *gelesen->GetZuweiserAdressenBySurrogat("K1");
        EXPECT_EQ(k1.Aktiv, erwartet.Aktiv);
        EXPECT_EQ(k1.Ort, erwartet.Ort);
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    }
}

// A stored book holding one key twice: unchanged it is not stored again;
// where another workstation stored meanwhile, each of the two keeps its
// own texts and this book's change reaches the one it was made to.
TEST_F(ZuweiserBook, StoredBookHoldingAKeyTwiceKeepsBothThroughAnotherWorkstationsStore)
{
    for (const bool umgekehrt : {false, true}) {
        SCOPED_TRACE(umgekehrt ? "stored in the other order" : "stored in order");
        ZuweiserBlob blob;
        blob.bytes = KeyTwice(umgekehrt);
        const std::unique_ptr<TZuweiserAdressen> book = ZuweiserLaden(blob, nullptr);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(ZuweiserSpeichern(blob, *book, false));
        EXPECT_EQ(blob.writes, 0);

        const std::unique_ptr<TZuweiserAdressen> anderer = ZuweiserLaden(blob, nullptr);
        anderer->GetZuweiserAdressenBySurrogat("K9")->Ort = "Essen";
        ASSERT_TRUE(ZuweiserSpeichern(blob, *anderer, true));

        TMemoryTable& t = *book->rxmdZwAdr;
        ASSERT_TRUE(t.Locate("MatchCode", Variant("Zweiter")));
        t.Edit();
        t.FieldByName("Ort").SetAsString("Dresden");
        t.Post();
        ASSERT_TRUE(ZuweiserSpeichern(blob, *book, false));

        EXPECT_EQ(Gespeichert(blob), (std::vector<std::string>{"K9 Dritter Essen", "K Erster Bonn",
                                                               "K Zweiter Dresden"}));
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    }
}

// A referrer deactivated at one workstation while another changes its
// town, both from the same stored book: whichever stores second, the merge
// keeps one referrer under the key, as the first stored it, and tells the
// conflict, naming it.
TEST_F(ZuweiserBook, AReferrerDeactivatedHereAndChangedThereStaysOneUnderItsKey)
{
    for (const bool deaktiviertZuerst : {true, false}) {
        SCOPED_TRACE(deaktiviertZuerst ? "deactivated first" : "changed first");
        ZuweiserBlob blob;
        TMemoryStream form;
        ASSERT_TRUE(book_.Write(&form, true));
        blob.bytes = form.Bytes();
        const std::unique_ptr<TZuweiserAdressen> hier = ZuweiserLaden(blob, nullptr),
                                                 dort = ZuweiserLaden(blob, nullptr);
        ASSERT_TRUE(hier && dort);
        hier->GetZuweiserAdressenBySurrogat("K1")->Aktiv = false;
        dort->GetZuweiserAdressenBySurrogat("K1")->Ort = "Bonn";
        TZuweiserAdressen& erster = deaktiviertZuerst ? *hier : *dort;
        TZuweiserAdressen& zweiter = deaktiviertZuerst ? *dort : *hier;
        ASSERT_TRUE(ZuweiserSpeichern(blob, erster, true));
        ASSERT_TRUE(ZuweiserSpeichern(blob, zweiter, true));

        const std::unique_ptr<TZuweiserAdressen> gelesen = ZuweiserLaden(blob, nullptr);
        const std::vector<std::string> keys = Schluessel(*gelesen);
        EXPECT_EQ(keys.size(), 3u);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "K1"), 1);
        const TZuweiserAdresse& k1 = *gelesen->GetZuweiserAdressenBySurrogat("K1");
        EXPECT_EQ(k1.Aktiv, !deaktiviertZuerst);
        EXPECT_EQ(k1.Ort, deaktiviertZuerst ? "" : "Bonn");
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(
            boxes_.Last().Text.find("es gilt die Fassung des anderen Arbeitsplatzes:\n\nCramer"),
            std::string::npos)
            << boxes_.Last().Text;
        boxes_.Clear();
    }
}

// The second referrer under a repeated key deleted: stored without it, also
// where another workstation stored meanwhile; the first keeps its texts.
TEST_F(ZuweiserBook, SecondReferrerUnderARepeatedKeyIsDeleted)
{
    for (const bool anderer : {false, true}) {
        SCOPED_TRACE(anderer ? "after another workstation's store" : "alone");
        ZuweiserBlob blob;
        blob.bytes = KeyTwice();
        const std::unique_ptr<TZuweiserAdressen> book = ZuweiserLaden(blob, nullptr);
        ASSERT_NE(book, nullptr);
        if (anderer) {
            const std::unique_ptr<TZuweiserAdressen> other = ZuweiserLaden(blob, nullptr);
            other->GetZuweiserAdressenBySurrogat("K9")->Ort = "Essen";
            ASSERT_TRUE(ZuweiserSpeichern(blob, *other, true));
        }
        TMemoryTable& t = *book->rxmdZwAdr;
        ASSERT_TRUE(t.Locate("MatchCode", Variant("Zweiter")));
        t.Delete();
        ASSERT_TRUE(ZuweiserSpeichern(blob, *book, false));
        EXPECT_EQ(Gespeichert(blob),
                  (std::vector<std::string>{anderer ? "K9 Dritter Essen" : "K9 Dritter Aachen",
                                            "K Erster Bonn"}));
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    }
}

// A book without data module keeps referrers without key, as its dialog
// enters them: they pair by their content. One entered in front of 2,000
// such is the one change, named alone, and carried over to the book
// another workstation stored meanwhile beside that one's changes.
TEST_F(ZuweiserBook, ReferrersWithoutKeyPairByTheirContent)
{
    auto ohneSchluessel = std::make_unique<TZuweiserAdressen>(nullptr);
    for (int i = 1; i <= 2000; ++i) {
        auto a = PraxisZuweiser(i);
        a->Surrogat.clear();
        ohneSchluessel->AddZuweiserAdresse(std::move(a));
    }
    ohneSchluessel->List2MD();
    ohneSchluessel->SetasSortField("MatchCode");
    ZuweiserBlob blob;
    blob.bytes = Form(*ohneSchluessel);
    const std::unique_ptr<TZuweiserAdressen> book = ZuweiserLaden(blob, nullptr);
    ASSERT_NE(book, nullptr);
    TMemoryTable& t = *book->rxmdZwAdr;
    t.Append();
    t.FieldByName("MatchCode").SetAsString("Praxis 0");
    t.Post();
    book->MD2List();
    const TZuweiserAdressen::TAbweichungen seither = book->Abweichungen();
    EXPECT_EQ(seither.seither, std::vector<AnsiString>{"Praxis 0"});
    EXPECT_TRUE(seither.davor.empty());
    EXPECT_EQ(seither.gespeichert, 2000);

    const std::unique_ptr<TZuweiserAdressen> anderer = ZuweiserLaden(blob, nullptr);
    anderer->GetZuweiserAdressenByMatchCode("Praxis 1000")->Ort = "Bonn";
    for (int i = 1; i <= anderer->Count(); ++i)
        if (anderer->GetZuweiserAdressen(i)->MatchCode == "Praxis 5")
            anderer->DeleteZuweiserAdresse(i);
    ASSERT_TRUE(ZuweiserSpeichern(blob, *anderer, true));
    ASSERT_TRUE(ZuweiserSpeichern(blob, *book, true));

    const std::unique_ptr<TZuweiserAdressen> gelesen = ZuweiserLaden(blob, nullptr);
    EXPECT_EQ(gelesen->Count(), 2000);
    EXPECT_NE(gelesen->GetZuweiserAdressenByMatchCode("Praxis 0"), nullptr);
    EXPECT_EQ(gelesen->GetZuweiserAdressenByMatchCode("Praxis 1000")->Ort, "Bonn");
    EXPECT_EQ(gelesen->GetZuweiserAdressenByMatchCode("Praxis 5"), nullptr);
    EXPECT_EQ(gelesen->GetZuweiserAdressenByMatchCode("Praxis 6")->Ort, "Köln");
    EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
}

// --- Keys from the data module ---------------------------------------------------

class ZuweiserKeys : public PatientDBTest {};

TEST_F(ZuweiserKeys, NewReferrersGetKeysOnlyWithADataModule)
{
    TZuweiserAdressen book(&Dm());
    book.AddZuweiserAdresse(Zuweiser("", "neu"));
    book.AddZuweiserAdresse(Zuweiser("EIGEN", "alt"));
    const std::string key = book.GetZuweiserAdressen(1)->Surrogat;
    EXPECT_EQ(KeyNumber(key), LastKeyNumber());
    EXPECT_EQ(book.GetZuweiserAdressen(2)->Surrogat, "EIGEN");

    // A row typed into the table gets its key on posting.
    book.List2MD();
    TMemoryTable& t = *book.rxmdZwAdr;
    t.Append();
    t.FieldByName("MatchCode").SetAsString("getippt");
    t.Post();
    EXPECT_EQ(KeyNumber(t.FieldByName("Surrogat").AsString()), LastKeyNumber());
    EXPECT_GT(LastKeyNumber(), KeyNumber(key));

    TZuweiserAdressen ohne(nullptr);
    ohne.List2MD();
    ohne.rxmdZwAdr->Append();
    ohne.rxmdZwAdr->FieldByName("MatchCode").SetAsString("getippt");
    ohne.rxmdZwAdr->Post();
    EXPECT_EQ(ohne.rxmdZwAdr->FieldByName("Surrogat").AsString(), "");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZuweiserKeys, PatientLoadsItsBookOnceUntilFreed)
{
    ZuweiserBlob blob;
    blob.Attach(*facade_, &Dm());
    auto p = NewPatient();
    TZuweiserAdressen* book = p->GetzalAkt();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->dmPat, &Dm());
    EXPECT_EQ(p->GetzalAkt(), book);
    EXPECT_EQ(blob.loads, 1);
    p->FreeZuweiser();
    EXPECT_NE(p->GetzalAkt(), nullptr);
    EXPECT_EQ(blob.loads, 2);
}
