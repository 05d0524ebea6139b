// Two workstations (two connections) saving one record: no save overwrites
// unseen what the other stored after this one read the record.

#include <functional>
#include <utility>

#include "controls/DecimalSeparatorGuard.h"
#include "db/RecordDBSupport.h"
#include "db/record/keys/KeyState.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/saves/Savepoint.h"
#include "db/record/property/StreamValueText.h"
#include "platform/ib/IBError.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"

namespace {

// A field both workstations may change, with the n-th value of its kind.
struct TFeld {
    const char* name;
    std::function<void(TRwRecord&, int)> set;
    std::function<std::string(TRwRecord&)> get;
};

class ConcurrentUpdateTest : public RecordDBTest {
protected:
    ConcurrentUpdateTest()
    {
        TRwRecord w;
        w.SetedbAkt(&facade_);
        for (const TFeld& f : Felder())
            f.set(w, 0);
        key_ = w.InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key_.empty());
    }

    // Values, blobs plain, compressed and as raw file.
    const std::vector<TFeld>& Felder()
    {
        static const auto text = [](TRwRecord& r, const char* name) { return VarToStr(r.V(name)); };
        if (felder_.empty())
            felder_ = {
                {"Name",
                 [](TRwRecord& r, int n) { r.V("Name") = Variant("Name" + std::to_string(n)); },
                 [](TRwRecord& r) { return text(r, "Name"); }},
                {"Zahl", [](TRwRecord& r, int n) { r.V("Zahl") = Variant(int32_t(n)); },
                 [](TRwRecord& r) { return text(r, "Zahl"); }},
                {"DPWert", [](TRwRecord& r, int n) { r.V("DPWert") = Variant(n + 0.25); },
                 [](TRwRecord& r) { return text(r, "DPWert"); }},
                {"Zeit", [](TRwRecord& r, int n) { r.V("Zeit") = Variant(TDateTime(45000.5 + n)); },
                 [](TRwRecord& r) { return FloatText(r.V("Zeit").AsDateTime().Val()); }},
                {"Inhalt",
                 [](TRwRecord& r, int n) { Fill(r.B("Inhalt"), "Inhalt" + std::to_string(n)); },
                 [](TRwRecord& r) { return Content(r.B("Inhalt")); }},
                {"Bild", [](TRwRecord& r, int n) { Fill(r.B("Bild"), std::string(3000 + n, 'b')); },
                 [](TRwRecord& r) { return std::to_string(Content(r.B("Bild")).size()); }},
                {"Roh",
                 [this](TRwRecord& r, int n) {
                     const std::string name = "R" + std::to_string(n) + ".LZE";
                     WriteFileAtomic(raw_.File(name), "Signal " + std::to_string(n));
                     r.B("Roh").SetbRawFile(true);
                     r.B("Roh").asRawFileName = name;
                 },
                 [](TRwRecord& r) { return r.B("Roh").asRawFileName; }},
            };
        return felder_;
    }
    const TFeld& Feld(const std::string& name)
    {
        for (const TFeld& f : Felder())
            if (name == f.name)
                return f;
        throw std::logic_error(name);
    }

    // The record as a workstation reads it on its connection.
    std::unique_ptr<TRwRecord> Read(TIBDatabase& db)
    {
        auto r = std::make_unique<TRwRecord>();
        r->SetedbAkt(&facade_);
        r->ePK->vWert = Variant(key_);
        EXPECT_TRUE(r->ReadFromDB(&db, nullptr));
        EXPECT_FALSE(r->bNeu);
        return r;
    }
    // The record as a caller holds it with its key set by hand: no image of its row.
    std::unique_ptr<TRwRecord> KeySetByHand()
    {
        auto r = std::make_unique<TRwRecord>();
        r->SetedbAkt(&facade_);
        r->ePK->vWert = Variant(key_);
        r->bNeu = false;
        return r;
    }
    // What the row holds in that field, read anew.
    std::string Stored(const TFeld& f) { return f.get(*Read(Observer())); }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }

    std::string key_;
    TIBDatabase& b_ = OtherConnection();  // the other workstation

private:
    std::vector<TFeld> felder_;
};

TEST_F(ConcurrentUpdateTest, ChangesOfDifferentFieldsBothStay)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Name", "Zahl"},   {"Zahl", "Name"}, {"DPWert", "Zeit"}, {"Zeit", "Inhalt"},
        {"Inhalt", "Bild"}, {"Bild", "Roh"},  {"Roh", "DPWert"},
    };
    int n = 0;
    for (const auto& [seine, meine] : cases) {
        SCOPED_TRACE(std::string(seine) + " there, " + meine + " here");
        const TFeld& dort = Feld(seine);
        const TFeld& hier = Feld(meine);
        auto a = Read(Db());
        auto b = Read(b_);
        dort.set(*b, ++n);
        ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
        const std::string seinWert = dort.get(*b);
        hier.set(*a, ++n);
        const std::string meinWert = hier.get(*a);
        ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
        EXPECT_EQ(boxes_.Count(), 0u) << Text();
        EXPECT_EQ(Stored(dort), seinWert);
        EXPECT_EQ(Stored(hier), meinWert);
        // The record holds what its row holds now.
        EXPECT_EQ(dort.get(*a), seinWert);
    }
}

TEST_F(ConcurrentUpdateTest, SameFieldChangedTellsTheLaterSaveWhichKeepsItsValuesUntilSavedAgain)
{
    int n = 0;
    for (const TFeld& f : Felder()) {
        SCOPED_TRACE(f.name);
        boxes_.Clear();
        auto a = Read(Db());
        auto b = Read(b_);
        f.set(*b, ++n);
        ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
        const std::string seinWert = f.get(*b);
        f.set(*a, ++n);
        const std::string meinWert = f.get(*a);
        // Another field of the later save's: stored with the decision.
        const TFeld& anderes = Feld(f.name == std::string("Zahl") ? "Name" : "Zahl");
        anderes.set(*a, 1000 + n);
        const std::string meinAnderes = anderes.get(*a);

        EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Text().rfind("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                               "geändert:\n" +
                                   std::string(f.name) + ": dort ",
                               0),
                  0u)
            << Text();
        EXPECT_NE(Text().find("Speichern Sie erneut (OK), ersetzen Ihre Werte"), std::string::npos);
        EXPECT_EQ(Stored(f), seinWert);
        EXPECT_NE(Stored(anderes), meinAnderes);
        EXPECT_EQ(f.get(*a), meinWert);
        EXPECT_FALSE(a->bNeu);

        // Saved again, the user's values replace the other workstation's.
        ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Stored(f), meinWert);
        EXPECT_EQ(Stored(anderes), meinAnderes);
    }
}

TEST_F(ConcurrentUpdateTest, TheValuesOfTheBoxAndAThirdChangeIsToldAgain)
{
    auto a = Read(Db());
    auto b = Read(b_);
    b->V("Name") = Variant("Beate");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr));
    a->V("Name") = Variant("Anton");
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Text(),
              "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
              "Name: dort „Beate“, hier „Anton“\n"
              "Ihre Änderungen wurden nicht gespeichert. Speichern Sie erneut (OK), ersetzen "
              "Ihre Werte die des anderen Arbeitsplatzes; mit Abbrechen bleiben dessen Werte "
              "erhalten.");

    b->V("Name") = Variant("Berta");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr));
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_NE(Text().find("Name: dort „Berta“, hier „Anton“"), std::string::npos) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "Berta");

    // Read again (Cancel in a dialog), the record holds the other's value.
    ASSERT_TRUE(a->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(VarToStr(a->V("Name")), "Berta");
    a->V("Zahl") = Variant(int32_t(77));
    EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "Berta");
    EXPECT_EQ(Stored(Feld("Zahl")), "77");
}

// The box shows each field both changed as the dialog shows it: numbers
// with the user's decimal comma, a float column's value to the digits it
// keeps, dates, flags; a text blob (plain or rich text) by the paragraphs
// that differ, other blobs by what they are.
TEST_F(ConcurrentUpdateTest, TheBoxShowsBothValuesAsTheDialogShowsThem)
{
    const DecimalSeparatorGuard komma(',');
    using TSetzen = std::function<void(TRwRecord&)>;
    const auto wert = [](const char* name, const Variant& v) -> TSetzen {
        return [=](TRwRecord& r) { r.V(name) = v; };
    };
    const auto inhalt = [](const char* name, const std::string& bytes) -> TSetzen {
        return [=](TRwRecord& r) { Fill(r.B(name), bytes); };
    };
    const auto roh = [this](int n) -> TSetzen {
        return [this, n](TRwRecord& r) { Feld("Roh").set(r, n); };
    };
    const auto rtf = [](const std::string& absatz) {
        return "{\\rtf1\\ansi Befund vom 12.03.\\par " + absatz + "\\par Ende\\par}";
    };
    const std::string binaer("\x01\x00\x02\x00Bild", 8);
    const std::string gross(300000, 'x');
    const TDateTime tag = EncodeDate(2016, 3, 12);
    const struct {
        const char* label;
        TSetzen dort, hier;
        std::string zeile;
    } cases[] = {
        {"float column", wert("FWert", Variant(82.1)), wert("FWert", Variant(81.2)),
         "FWert: dort „82,1“, hier „81,2“"},
        {"double column", wert("DPWert", Variant(1.25)), wert("DPWert", Variant(0.1)),
         "DPWert: dort „1,25“, hier „0,1“"},
        {"date", wert("Datum", Variant(tag)), wert("Datum", Variant(TDateTime(tag + 1))),
         "Datum: dort „12.03.2016“, hier „13.03.2016“"},
        {"time stamp", wert("Zeit", Variant(TDateTime(tag + 0.4375))),
         wert("Zeit", Variant(TDateTime(tag + 0.5))),
         "Zeit: dort „12.03.2016 10:30:00“, hier „12.03.2016 12:00:00“"},
        {"flag", wert("Flag", Variant(true)), wert("Flag", Variant(false)),
         "Flag: dort „ja“, hier „nein“"},
        {"plain text", inhalt("Inhalt", "Befund\r\nPenicillin-Allergie ja!\r\nEnde"),
         inhalt("Inhalt", "Befund\r\nPenicillin-Allergie nein\r\nEnde"),
         "Inhalt, Absatz 2: dort „Penicillin-Allergie ja!“, hier „Penicillin-Allergie nein“"},
        {"the first paragraph", inhalt("Inhalt", "Allergie: ja\r\nEnde"),
         inhalt("Inhalt", "Allergie: nein\r\nEnde"),
         "Inhalt, Absatz 1: dort „Allergie: ja“, hier „Allergie: nein“"},
        {"rich text", inhalt("Inhalt", rtf("Belastung bis \\b 100 W\\b0")),
         inhalt("Inhalt", rtf("Belastung bis 75 W")),
         "Inhalt, Absatz 2: dort „Belastung bis 100 W“, hier „Belastung bis 75 W“"},
        {"text once rich, once plain", inhalt("Inhalt", rtf("Sinusrhythmus")),
         inhalt("Inhalt", "Befund vom 12.03.\r\nVorhofflimmern\r\nEnde"),
         "Inhalt, Absatz 2: dort „Sinusrhythmus“, hier „Vorhofflimmern“"},
        // Beyond five places, how many more; the other's whole text behind Details.
        {"more places than shown", inhalt("Inhalt", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng"),
         inhalt("Inhalt", "1\r\nb\r\n3\r\nd\r\n5\r\nf\r\n7\r\n8\r\n9\r\n10\r\n11"),
         "Inhalt, Absatz 1: dort „a“, hier „1“\nInhalt, Absatz 3: dort „c“, hier „3“\n"
         "Inhalt, Absatz 5: dort „e“, hier „5“\nInhalt, Absatz 7: dort „g“, hier „7“\n"
         "Inhalt, Absatz 8: dort (leer), hier „8“\nInhalt: an 3 weiteren Stellen anders\n"
         "Den ganzen Text von dort zeigt „Details“."},
        {"formatting only", inhalt("Inhalt", rtf("\\b fett\\b0")), inhalt("Inhalt", rtf("fett")),
         "Inhalt: dort und hier anders formatiert, der Text ist gleich"},
        {"no text", inhalt("Bild", binaer + "1"), inhalt("Bild", binaer + "2"),
         "Bild: dort und hier geändert"},
        {"text too long to be shown", inhalt("Inhalt", gross + "a"), inhalt("Inhalt", gross + "b"),
         "Inhalt: dort und hier geändert"},
        {"raw file", roh(41), roh(42), "Roh: dort eine andere Datei als hier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes_.Clear();
        auto a = Read(Db());
        auto b = Read(b_);
        c.dort(*b);
        ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
        c.hier(*a);
        EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Details, c.zeile.find("Details") == std::string::npos
                                             ? std::string()
                                             : "Inhalt, dort:\na\nb\nc\nd\ne\nf\ng");
        EXPECT_EQ(Text(),
                  "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert:\n" +
                      c.zeile +
                      "\nIhre Änderungen wurden nicht gespeichert. Speichern Sie erneut (OK), "
                      "ersetzen Ihre Werte die des anderen Arbeitsplatzes; mit Abbrechen bleiben "
                      "dessen Werte erhalten.");
    }
}

// A refused save takes nothing of the other workstation's: a field only the
// other changed is taken at the next save as it is then, never as it was at
// the refusal, and is never named in a box.
TEST_F(ConcurrentUpdateTest, RefusedSaveTakesNothingSoTheOthersLaterValuesStay)
{
    auto a = Read(Db());
    auto b = Read(b_);
    b->V("Name") = Variant("T1 von B");
    b->V("Zahl") = Variant(int32_t(1));
    b->V("Flag") = Variant(true);
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    const Variant nameBefore = a->V("Name");
    a->V("Zahl") = Variant(int32_t(2));
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(Text().find("\nZahl: dort „1“, hier „2“\n"), std::string::npos) << Text();
    EXPECT_EQ(Text().find("Name"), std::string::npos) << Text();
    EXPECT_EQ(Text().find("Flag"), std::string::npos) << Text();
    EXPECT_TRUE(a->V("Name") == nameBefore);

    b->V("Name") = Variant("T2 von B");
    b->V("Flag") = Variant(false);
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(boxes_.Count(), 1u) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "T2 von B");
    EXPECT_EQ(Stored(Feld("Zahl")), "2");
    EXPECT_EQ(Seen("select bFlag_ from tbRwTest_"), "0");
}

// What a save took from the row stays the record's and its image's when the
// attempt is undone: a later change of that field elsewhere is taken, not
// told as a change here.
TEST_F(ConcurrentUpdateTest, ValueTakenInAnUndoneAttemptIsTakenAgainWhenChangedOnceMore)
{
    auto a = Read(Db());
    auto b = Read(b_);
    b->V("Name") = Variant("B1");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    a->V("Zahl") = Variant(int32_t(5));
    std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    {
        TSavepoint attempt(tr.get());
        ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, tr.get())) << Text();
        EXPECT_EQ(VarToStr(a->V("Name")), "B1");
    }
    tr->Commit();
    b->V("Name") = Variant("B2");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(boxes_.Count(), 0u) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "B2");
    EXPECT_EQ(Stored(Feld("Zahl")), "5");
}

// The image holds what the row keeps, not what the record wrote: a float
// column's 82.1, a whole number given 65.6, a time finer than the column
// keeps. The same workstation's next change of that field, after another
// field changed elsewhere, is never told as another's.
TEST_F(ConcurrentUpdateTest, NextChangeOfAValueTheColumnKeepsOtherwiseIsNotAConflict)
{
    const double fein = 1.0 / 86400.0 / 1e6;  // a microsecond
    const struct {
        const char* field;
        Variant stored, corrected;
    } cases[] = {
        {"FWert", Variant(82.1), Variant(81.2)},
        {"Zahl", Variant(65.6), Variant(int32_t(70))},
        {"Zeit", Variant(TDateTime(45000.5 + 3 * fein)), Variant(TDateTime(45001.25))},
    };
    for (const bool inserted : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + (inserted ? ", inserted" : ", updated"));
            boxes_.Clear();
            std::unique_ptr<TRwRecord> a;
            if (inserted) {
                a = std::make_unique<TRwRecord>();
                a->SetedbAkt(&facade_);
                a->V(c.field) = c.stored;
                ASSERT_FALSE(a->InsertIntoDBSur(&Db(), nullptr, nullptr).empty()) << Text();
            } else {
                a = Read(Db());
                a->V(c.field) = c.stored;
                ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
            }
            Exec("update tbRwTest_ set vcName_ = 'Anderswo' where vcSurrogat_ = '" +
                 VarToStr(a->ePK->vWert) + "'");
            a->V(c.field) = c.corrected;
            EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
            EXPECT_EQ(boxes_.Count(), 0u) << Text();
            EXPECT_EQ(VarToStr(a->V("Name")), "Anderswo");
        }
    }
}

// A row another statement of the same transaction changed after the record
// read it there is compared column by column: that transaction's record
// version tells nothing of it.
TEST_F(ConcurrentUpdateTest, ChangeInTheSameTransactionAfterTheReadIsNotOverwritten)
{
    std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    auto sql = [&](const std::string& text) {
        TIBSQL q(nullptr);
        q.SetDatabase(&Db());
        q.SetTransaction(tr.get());
        q.SQL().SetText(text);
        q.ExecQuery();
    };
    sql("update tbRwTest_ set nZahl_ = 1");
    TRwRecord a;
    a.SetedbAkt(&facade_);
    a.ePK->vWert = Variant(key_);
    ASSERT_TRUE(a.ReadFromDB(&Db(), tr.get()));
    sql("update tbRwTest_ set nZahl_ = 2");
    a.V("Name") = Variant("Anton");
    ASSERT_TRUE(a.UpdateInDB(&Db(), nullptr, tr.get())) << Text();
    tr->Commit();
    EXPECT_EQ(Stored(Feld("Zahl")), "2");
    EXPECT_EQ(Stored(Feld("Name")), "Anton");
}

// A record inserted here knows its row as it stored it: saved again later,
// what the other workstation stored meanwhile stays.
TEST_F(ConcurrentUpdateTest, RecordInsertedHereKeepsWhatTheOtherStoredMeanwhile)
{
    TRwRecord a;
    a.SetedbAkt(&facade_);
    a.V("Name") = Variant("Anton");
    const std::string key = a.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << Text();
    TRwRecord b;
    b.SetedbAkt(&facade_);
    b.ePK->vWert = Variant(key);
    ASSERT_TRUE(b.ReadFromDB(&b_, nullptr));
    b.V("Name") = Variant("Beate");
    ASSERT_TRUE(b.UpdateInDB(&b_, nullptr, nullptr)) << Text();
    a.V("Zahl") = Variant(int32_t(9));
    EXPECT_TRUE(a.UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(boxes_.Count(), 0u) << Text();
    EXPECT_EQ(
        Seen("select vcName_ || '/' || nZahl_ from tbRwTest_ where vcSurrogat_ = '" + key + "'"),
        "Beate/9");
}

// A large blob changed far from its start at the other workstation is a
// change all the same: it stays when this one saves another field. Past a
// megabyte the change lies beyond the first block its digest reads, past
// two beyond the second (a Holter analysis changed near its end).
TEST_F(ConcurrentUpdateTest, LargeBlobChangedFarFromItsStartStays)
{
    const struct {
        std::size_t groesse, geaendert;
    } cases[] = {{200000, 150000}, {1500000, 1300000}, {3000000, 2950000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.groesse) + " bytes, changed at " +
                     std::to_string(c.geaendert));
        boxes_.Clear();
        std::string inhalt(c.groesse, 'x');
        for (std::size_t i = 0; i < inhalt.size(); ++i)
            inhalt[i] = static_cast<char>('a' + i % 23);
        {
            auto w = Read(Db());
            Fill(w->B("Inhalt"), inhalt);
            ASSERT_TRUE(w->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
        }
        auto a = Read(Db());
        auto b = Read(b_);
        inhalt[c.geaendert] = '!';
        Fill(b->B("Inhalt"), inhalt);
        ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
        a->V("Zahl") = Variant(int32_t(&c - cases + 3));
        EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
        EXPECT_EQ(boxes_.Count(), 0u) << Text();
        EXPECT_TRUE(Stored(Feld("Inhalt")) == inhalt);
        EXPECT_TRUE(Content(a->B("Inhalt")) == inhalt);
    }
}

// Without an image of its row a record updates as before: a key set by hand.
TEST_F(ConcurrentUpdateTest, RecordWithoutImageOverwritesAsBefore)
{
    auto b = Read(b_);
    b->V("Zahl") = Variant(int32_t(5));
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr));
    auto a = KeySetByHand();
    a->V("Name") = Variant("Hand");
    a->V("Zahl") = Variant(int32_t(6));
    EXPECT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(Stored(Feld("Zahl")), "6");
}

// The row the check before an update read stays locked until the update's
// transaction ends: a third workstation's change between that read and the
// update's statement is refused, never overwritten unseen.
TEST_F(ConcurrentUpdateTest, RowReadBeforeTheUpdateIsLockedAgainstAThirdWriter)
{
    auto a = Read(Db());
    auto b = Read(b_);
    b->V("Name") = Variant("Beate");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    // a takes b's name from the row it reads: its AfterRead runs between
    // that read and its update.
    TIBDatabase& c = OtherConnection();
    bool armed = true;
    bool thirdStored = false;
    a->onAfterRead = [&] {
        if (!std::exchange(armed, false))
            return;
        Holder third(c);
        try {
            third.Run("update tbRwTest_ set nZahl_ = 77 where vcSurrogat_ = '" + key_ + "'");
            third.Commit();
            thirdStored = true;
        } catch (const EIBError&) {
            third.Rollback();
        }
    };
    a->V("Flag") = Variant(true);
    ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_FALSE(armed);
    EXPECT_FALSE(thirdStored);
    // What the third stored, had it stored, must have stayed.
    EXPECT_EQ(Stored(Feld("Zahl")), thirdStored ? "77" : "0");
    EXPECT_EQ(Stored(Feld("Name")), "Beate");
    EXPECT_EQ(Seen("select bFlag_ from tbRwTest_"), "1");
}

TEST_F(ConcurrentUpdateTest, RowDeletedElsewhereIsToldInTheUsersWords)
{
    const std::string gone =
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht";
    const std::string notThere = "Der Datensatz ist in der Datenbank nicht vorhanden";
    const std::string write = "; die Änderungen können nicht gespeichert werden.";
    const struct {
        const char* label;
        bool read;
        std::function<bool(TRwRecord&)> op;
        std::string text;
    } cases[] = {
        {"update of a read record", true,
         [&](TRwRecord& r) { return r.UpdateInDB(&Db(), nullptr, nullptr); }, gone + write},
        {"update, key set by hand", false,
         [&](TRwRecord& r) { return r.UpdateInDB(&Db(), nullptr, nullptr); }, notThere + write},
        {"delete of a read record", true,
         [&](TRwRecord& r) { return r.DeleteFromDB(&Db(), nullptr, nullptr); }, gone + "."},
        {"administration fields", true,
         [&](TRwRecord& r) { return r.ChangeCreateUserDate(&Db(), nullptr); }, gone + write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes_.Clear();
        std::unique_ptr<TRwRecord> a = c.read ? Read(Db()) : KeySetByHand();
        Exec("delete from tbRwTest_ where vcSurrogat_ = '" + key_ + "'");
        a->V("Name") = Variant("Verloren");
        EXPECT_FALSE(c.op(*a));
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");
        TRwRecord w;
        w.V("Name") = Variant("Neu");
        ASSERT_FALSE(w.InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
        Exec("update tbRwTest_ set vcSurrogat_ = '" + key_ + "'");
    }
}

// A row inserted in a transaction the caller then rolled back was never
// there: it is not told as deleted elsewhere.
TEST_F(ConcurrentUpdateTest, RowOfAnInsertRolledBackIsNotToldAsDeleted)
{
    TRwRecord w;
    w.V("Name") = Variant("Neu");
    std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    ASSERT_FALSE(w.InsertIntoDBSur(&Db(), nullptr, tr.get()).empty()) << Text();
    tr->Rollback();
    w.V("Name") = Variant("Neuer");
    EXPECT_FALSE(w.UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Text(),
              "Der Datensatz ist in der Datenbank nicht vorhanden; die Änderungen können "
              "nicht gespeichert werden.");
}

// An update in a transaction the record does not end: committed, the row
// holds its values and a later change elsewhere is taken as usual; rolled
// back, saving again stores the user's values (never silently the old ones),
// and a change elsewhere in between is told. A record with its key set by
// hand, which read no row before, goes by what it stored only once the
// commit is confirmed.
TEST_F(ConcurrentUpdateTest, UpdateInTheCallersTransactionCommittedOrRolledBack)
{
    const struct {
        const char* label;
        bool commit;
        bool otherChangesName;
        const char* name;  // stored in the end
        std::size_t boxes;
        bool keyByHand = false;
    } cases[] = {
        {"committed, changed elsewhere", true, true, "Beate", 0},
        {"rolled back", false, false, "Anton", 0},
        {"rolled back, changed elsewhere", false, true, "Beate", 1},
        {"key set by hand, rolled back", false, false, "Anton", 0, true},
        {"key set by hand, committed, changed elsewhere", true, true, "Beate", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes_.Clear();
        Exec("update tbRwTest_ set vcName_ = 'Alt'");
        auto a = c.keyByHand ? KeySetByHand() : Read(Db());
        a->V("Name") = Variant("Anton");
        {
            std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
            tr->StartTransaction();
            ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, tr.get())) << Text();
            c.commit ? tr->Commit() : tr->Rollback();
        }
        if (c.otherChangesName) {
            auto b = Read(b_);
            b->V("Name") = Variant("Beate");
            ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr));
        }
        a->V("Zahl") = Variant(int32_t(42));
        EXPECT_EQ(a->UpdateInDB(&Db(), nullptr, nullptr), c.boxes == 0) << Text();
        ASSERT_EQ(boxes_.Count(), c.boxes) << Text();
        if (c.boxes)
            EXPECT_NE(Text().find("Name: dort „Beate“, hier „Anton“"), std::string::npos) << Text();
        EXPECT_EQ(Stored(Feld("Name")), c.name);
    }
}

// An attempt undone to a savepoint of a transaction that commits later
// (a refused save in a dialog, saved again): the record's key state puts
// its image back, so that saving again stores the user's value.
TEST_F(ConcurrentUpdateTest, AttemptUndoneToASavepointPutsTheImageBack)
{
    Exec("update tbRwTest_ set vcName_ = 'Alt'");
    auto a = Read(Db());
    a->V("Name") = Variant("Anton");
    std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    {
        const KeyState before({a.get()});
        TSavepoint attempt(tr.get());
        ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, tr.get())) << Text();
        before.Restore();
    }
    tr->Commit();
    EXPECT_EQ(Stored(Feld("Name")), "Alt");
    ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "Anton");
    EXPECT_EQ(boxes_.Count(), 0u) << Text();
}

// The same, and the other workstation then changes that field: its value
// stays until the user, told, saves again.
TEST_F(ConcurrentUpdateTest, AfterAnUndoneAttemptTheOthersChangeOfTheSameFieldIsTold)
{
    Exec("update tbRwTest_ set vcName_ = 'Alt'");
    auto a = Read(Db());
    a->V("Name") = Variant("Anton");
    std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    {
        TSavepoint attempt(tr.get());
        ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, tr.get())) << Text();
    }
    tr->Commit();
    auto b = Read(b_);
    b->V("Name") = Variant("Beate");
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(Text().find("Name: dort „Beate“, hier „Anton“"), std::string::npos) << Text();
    EXPECT_EQ(Stored(Feld("Name")), "Beate");
}

}  // namespace
