// Two workstations (two facades on one database) on one patient and one
// examination, through the facade's records and dialogs: changes of
// different fields both stay; where both changed a field the later save is
// told, and its values stay until the user decides.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "FacadeFixture.h"
#include "VerlorenerCommit.h"
#include "controls/DecimalSeparatorGuard.h"
#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/conflict/RowImage.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmParAusw.h"
#include "facade/zuzov.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "records/edcUParAusw.h"

namespace {

class ZweiArbeitsplaetze : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        for (std::unique_ptr<TZuzOV>* f : {&hier, &dort}) {
            *f = NewFacade();
            (*f)->awTyp = awEKG;
            (*f)->SetbAktiv(true);
            ASSERT_TRUE((*f)->bAktiv());
        }
        static std::atomic<int> next{0};
        patient = "QSZWEI_" + std::to_string(++next);
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcGeschlecht_, "
            "dtGebDatum_, fAktGewicht_, fAktGroesse_) values ('" +
            patient + "', 'Muster', 'Eva', 'W', '1950-05-15', 70.5, 168)");
    }

    std::string PatientZeile(const std::string& columns)
    {
        return Value("select " + columns + " from tbPatient_ where vcSurrogat_ = '" + patient +
                     "'");
    }
    // The patient's telephone and street set to those SQL values, then the
    // patient loaded here (a) and there (b).
    void BeideLaden(const std::string& telefon, const std::string& strasse,
                    std::unique_ptr<TPatient>& a, std::unique_ptr<TPatient>& b)
    {
        Exec("update tbPatient_ set vcTelefon_ = " + telefon + ", vcStrasse_ = " + strasse +
             " where vcSurrogat_ = '" + patient + "'");
        a.reset(hier->LadePatient(patient));
        b.reset(dort->LadePatient(patient));
    }
    // A resting ECG of the patient, stored; its key.
    std::string RuheEKG()
    {
        TRuheEKG u(patient, hier->dmPat());
        Fill(*u.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        for (TDBObject* child : u.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        const std::string key = u.InsertIntoDBSur(hier->GetAktibdbQuillstore(), nullptr, nullptr);
        EXPECT_FALSE(key.empty()) << Text();
        return key;
    }
    static std::unique_ptr<TUntersuchung> Laden(TZuzOV& facade, const std::string& key)
    {
        return std::unique_ptr<TUntersuchung>(facade.UntersuchungDirektLaden(key, "UREKG", true));
    }
    std::string Befund(const std::string& column, const std::string& key)
    {
        return Value("select " + column + " from tbUParAusw_ where vcPatEreignisSur_ = '" + key +
                     "'");
    }
    std::string Text() const { return boxes.Count() ? boxes.Last().Text : ""; }
    // The findings text the findings dialog shows of the examination, loaded
    // anew by facade.
    static std::string GezeigterBefund(TZuzOV& facade, const std::string& key)
    {
        auto neu = Laden(facade, key);
        if (!neu)
            return "(nicht geladen)";
        std::string text;
        TModalRunner zeigen;
        zeigen.On<TfmParAusw>([&](TfmParAusw& f) {
            text = f.redBefund->Text();
            f.bbtnCancel->click();
        });
        dynamic_cast<TRuheEKG&>(*neu).uparAusw->Edit();
        return text;
    }

    std::unique_ptr<TZuzOV> hier, dort;
    std::string patient;
};

TEST_F(ZweiArbeitsplaetze, PatientRecordsOfTwoFacadesSaveDifferentFieldsBoth)
{
    const std::unique_ptr<TPatient> a(hier->LadePatient(patient));
    const std::unique_ptr<TPatient> b(dort->LadePatient(patient));
    ASSERT_TRUE(a && b);
    b->EsName("Strasse")->vWert = Variant("Weg 2");
    ASSERT_TRUE(dort->SaveToDB(b.get())) << Text();
    a->EsName("Telefon")->vWert = Variant("111");
    ASSERT_TRUE(hier->SaveToDB(a.get())) << Text();
    EXPECT_EQ(PatientZeile("vcStrasse_ || '|' || vcTelefon_"), "Weg 2|111");

    // The telephone this one stored after the other read it: the other's
    // change is told, and stored when saved again.
    b->EsName("Telefon")->vWert = Variant("222");
    EXPECT_FALSE(dort->SaveToDB(b.get()));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(Text().find("Telefon: dort „111“, hier „222“"), std::string::npos) << Text();
    EXPECT_EQ(PatientZeile("vcTelefon_"), "111");
    EXPECT_EQ(VarToStr(b->EsName("Telefon")->vWert), "222");
    ASSERT_TRUE(dort->SaveToDB(b.get())) << Text();
    EXPECT_EQ(PatientZeile("vcTelefon_"), "222");

    // This one, not having touched the telephone since, keeps the other's.
    a->EsName("Fax")->vWert = Variant("999");
    ASSERT_TRUE(hier->SaveToDB(a.get())) << Text();
    EXPECT_EQ(PatientZeile("vcStrasse_ || '|' || vcTelefon_ || '|' || vcFax_"), "Weg 2|222|999");
    EXPECT_EQ(VarToStr(a->EsName("Telefon")->vWert), "222");
    EXPECT_EQ(boxes.Count(), 1u);
}

// No code name of the record's fields reaches the text: each field is
// named by the words its dialog shows.
void KeineCodeNamen(TDBObject& record, const std::string& text)
{
    for (TEigenschaft* e : UpdatedProperties(record))
        if (FieldLabel(*e) != e->asName)
            EXPECT_EQ(text.find(e->asName), std::string::npos) << e->asName;
}

const char* const kEntscheidung =
    "\nIhre Änderungen wurden nicht gespeichert. Speichern Sie erneut (OK), ersetzen Ihre "
    "Werte die des anderen Arbeitsplatzes; mit Abbrechen bleiben dessen Werte erhalten.";

// A patient saved without a dialog at both workstations: the box names the
// fields as the patient dialog does, shows each value as the dialog would
// and long remarks where they differ.
TEST_F(ZweiArbeitsplaetze, PatientSavedWithoutADialogTellsFieldsAndValuesAsTheDialogDoes)
{
    const DecimalSeparatorGuard komma(',');
    const std::unique_ptr<TPatient> a(hier->LadePatient(patient));
    const std::unique_ptr<TPatient> b(dort->LadePatient(patient));
    ASSERT_TRUE(a && b);
    const std::string bemerkung = std::string(231, 'x') + "Penicillin-Allergie ";
    const TDateTime tag = EncodeDate(2024, 2, 1);
    const auto setzen = [&](TPatient& p, int alter, double gewicht, const char* ende,
                            TDateTime letzte) {
        p.EsName("AktAlter")->vWert = Variant(int32_t(alter));
        p.EsName("AktGewicht")->vWert = Variant(gewicht);
        p.EsName("Bemerkung")->vWert = Variant(bemerkung + ende);
        p.EsName("DatumLetzteU")->vWert = Variant(letzte);
    };
    setzen(*b, 70, 82.1, "ja!", TDateTime(tag + 0.4375));
    ASSERT_TRUE(dort->SaveToDB(b.get())) << Text();
    setzen(*a, 71, 81.2, "nein", TDateTime(tag + 1.5));
    EXPECT_FALSE(hier->SaveToDB(a.get()));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Text(),
              "Der Patient wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
              "Alter: dort „70“, hier „71“\n"
              "Akt. Gewicht: dort „82,1“, hier „81,2“\n"
              "Bemerkung: dort „…llergie ja!“, hier „…llergie nein“\n"
              "Letzte Untersuchung: dort „01.02.2024 10:30:00“, hier „02.02.2024 12:00:00“" +
                  std::string(kEntscheidung));
    KeineCodeNamen(*a, Text());
}

// A findings record saved without its dialog at both workstations: the
// signing by the dialog's "Befundet ... am/durch", the findings text by
// its first differing paragraph, readable before OK replaces it.
TEST_F(ZweiArbeitsplaetze, FindingsSavedWithoutADialogShowTheOthersText)
{
    const std::string key = RuheEKG();
    auto a = Laden(*hier, key);
    auto b = Laden(*dort, key);
    ASSERT_TRUE(a && b);
    TDBObject& hierAusw = *dynamic_cast<TRuheEKG&>(*a).uparAusw;
    TDBObject& dortAusw = *dynamic_cast<TRuheEKG&>(*b).uparAusw;
    const auto setzen = [](TDBObject& r, const char* durch, TDateTime am, const char* befund) {
        r.EsName("BefundetDurch")->vWert = Variant(durch);
        r.EsName("BefundetAm")->vWert = Variant(am);
        Fill(*r.EsName("Befund"),
             std::string("{\\rtf1\\ansi Ruhe-EKG\\par ") + befund + "\\par Dr. med. Muster\\par}");
    };
    const TDateTime tag = EncodeDate(2016, 3, 12);
    setzen(dortAusw, "Dr. Dort", TDateTime(tag + 0.4375), "Sinusrhythmus, \\b AV-Block I\\b0");
    ASSERT_TRUE(dort->SaveToDB(&dortAusw)) << Text();
    setzen(hierAusw, "Dr. Hier", TDateTime(tag + 0.5), "Sinusrhythmus, Lagetyp normal");
    EXPECT_FALSE(hier->SaveToDB(&hierAusw));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Text(),
              "Die Untersuchung wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
              "Befund, Absatz 2: dort „Sinusrhythmus, AV-Block I“, hier „Sinusrhythmus, "
              "Lagetyp normal“\n"
              "Befundet durch: dort „Dr. Dort“, hier „Dr. Hier“\n"
              "Befundet am: dort „12.03.2016 10:30“, hier „12.03.2016 12:00“" +
                  std::string(kEntscheidung));
    KeineCodeNamen(hierAusw, Text());
}

// A text both workstations changed, each in another place: the box shows
// every place, so that OK discards nothing unseen (a remark corrected in
// its middle here and amended at its end there; findings changed in
// paragraph 3 here and in paragraph 18 there).
TEST_F(ZweiArbeitsplaetze, TextsChangedInTwoPlacesShowBothPlacesInTheBox)
{
    const std::string bemerkung =
        "Patient stabil, RR 130/80, Medikation unverändert: ASS 100 mg, Ramipril 5 mg, "
        "Bisoprolol 2,5 mg. Kontrolle in 3 Monaten.";
    Exec("update tbPatient_ set vcBemerkung_ = '" + bemerkung + "' where vcSurrogat_ = '" +
         patient + "'");
    const std::unique_ptr<TPatient> a(hier->LadePatient(patient));
    const std::unique_ptr<TPatient> b(dort->LadePatient(patient));
    ASSERT_TRUE(a && b);
    b->EsName("Bemerkung")->vWert = Variant(bemerkung + " Nachtrag: Marcumar seit 12/2026!");
    ASSERT_TRUE(dort->SaveToDB(b.get())) << Text();
    std::string korrigiert = bemerkung;
    korrigiert.replace(korrigiert.find("Ramipril 5"), 10, "Ramipril 10");
    a->EsName("Bemerkung")->vWert = Variant(korrigiert);
    EXPECT_FALSE(hier->SaveToDB(a.get()));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Text(),
              "Der Patient wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
              "Bemerkung: dort „…amipril 5 mg, Bis…“, hier „…amipril 10 mg, Bis…“\n"
              "Bemerkung: dort „…Monaten. Nachtrag: Marcumar seit 12/2026!“, hier "
              "„…Monaten.“" +
                  std::string(kEntscheidung));
    EXPECT_EQ(boxes.Last().Details, "");

    // Twenty paragraphs of findings, each written in RTF.
    const auto befund = [](int hierNr, const char* hierText, int dortNr, const char* dortText) {
        std::string rtf = "{\\rtf1\\ansi ";
        for (int i = 1; i <= 20; ++i)
            rtf += std::string(i == hierNr   ? hierText
                               : i == dortNr ? dortText
                                             : ("Absatz " + std::to_string(i) + ".").c_str()) +
                   "\\par ";
        return rtf + "}";
    };
    const std::string key = RuheEKG();
    auto erst = Laden(*hier, key);
    ASSERT_TRUE(erst);
    TDBObject& erstAusw = *dynamic_cast<TRuheEKG&>(*erst).uparAusw;
    Fill(*erstAusw.EsName("Befund"), befund(0, "", 0, ""));
    ASSERT_TRUE(hier->SaveToDB(&erstAusw)) << Text();
    auto x = Laden(*hier, key);
    auto y = Laden(*dort, key);
    ASSERT_TRUE(x && y);
    TDBObject& hierAusw = *dynamic_cast<TRuheEKG&>(*x).uparAusw;
    TDBObject& dortAusw = *dynamic_cast<TRuheEKG&>(*y).uparAusw;
    Fill(*dortAusw.EsName("Befund"),
         befund(0, "", 18, "Verdacht auf Vorderwandisch\\'e4mie, Kontrolle!"));
    ASSERT_TRUE(dort->SaveToDB(&dortAusw)) << Text();
    Fill(*hierAusw.EsName("Befund"), befund(3, "Belastung bis 75 W, keine ST-Senkung.", 0, ""));
    EXPECT_FALSE(hier->SaveToDB(&hierAusw));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(Text(),
              "Die Untersuchung wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
              "Befund, Absatz 3: dort „Absatz 3.“, hier „Belastung bis 75 W, keine "
              "ST-Senkung.“\n"
              "Befund, Absatz 18: dort „Verdacht auf Vorderwandischämie, Kontrolle!“, "
              "hier „Absatz 18.“" +
                  std::string(kEntscheidung));
}

// The findings dialog of one examination open at two workstations: the
// other's dialog stores while this one's is open.
TEST_F(ZweiArbeitsplaetze, FindingsDialogsOfOneExamination)
{
    using TEingabe = std::function<void(TfmParAusw&)>;
    const struct {
        const char* label;
        TEingabe seine, meine;
        bool gleichesFeld;
        const char* unterzeichner;  // stored in the end
        const char* zeile;          // of the box, where both changed a field
    } cases[] = {
        {"signer here, flag there", [](TfmParAusw& f) { f.cbxPathologisch->setChecked(true); },
         [](TfmParAusw& f) { f.edBefundetDurch->SetText("Dr. Hier"); }, false, "Dr. Hier", ""},
        {"two findings texts",
         [](TfmParAusw& f) { f.redDiagnose->setPlainText("Diagnose von dort"); },
         [](TfmParAusw& f) { f.redBefund->setPlainText("Befund von hier"); }, false, "", ""},
        {"the signer at both", [](TfmParAusw& f) { f.edBefundetDurch->SetText("Dr. Dort"); },
         [](TfmParAusw& f) { f.edBefundetDurch->SetText("Dr. Hier"); }, true, "Dr. Hier",
         "\nBefundet durch: dort „Dr. Dort“, hier „Dr. Hier“\n"},
        {"one findings text at both",
         [](TfmParAusw& f) { f.redBefund->setPlainText("Ruhe-EKG\nSinusrhythmus, AV-Block I"); },
         [](TfmParAusw& f) {
             f.redBefund->setPlainText("Ruhe-EKG\nSinusrhythmus, Lagetyp normal");
             f.edBefundetDurch->SetText("Dr. Hier");
         },
         true, "Dr. Hier",
         "\nBefund, Absatz 2: dort „Sinusrhythmus, AV-Block I“, hier „Sinusrhythmus, Lagetyp "
         "normal“\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.Clear();
        const std::string key = RuheEKG();
        auto a = Laden(*hier, key);
        auto b = Laden(*dort, key);
        ASSERT_TRUE(a && b);
        TModalRunner dialogs;
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            c.meine(f);
            EXPECT_TRUE(dort->UntersuchungKommentieren(b.get(), nullptr, false)) << Text();
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            c.seine(f);
            f.bbtnOK->click();
        });
        if (c.gleichesFeld)
            dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
                EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Hier");
                f.bbtnOK->click();
            });
        EXPECT_TRUE(hier->UntersuchungKommentieren(a.get(), nullptr, false)) << Text();
        EXPECT_EQ(dialogs.Pending(), 0u);
        ASSERT_EQ(boxes.Count(), c.gleichesFeld ? 1u : 0u) << Text();
        if (c.gleichesFeld) {
            EXPECT_EQ(Text().rfind("Die Untersuchung wurde inzwischen an einem anderen "
                                   "Arbeitsplatz geändert:\n",
                                   0),
                      0u)
                << Text();
            EXPECT_NE(Text().find(c.zeile), std::string::npos) << Text();
        }
        auto neu = Laden(*hier, key);
        ASSERT_NE(neu, nullptr);
        TDBObject& ausw = *dynamic_cast<TRuheEKG&>(*neu).uparAusw;
        EXPECT_EQ(VarToStr(ausw.EsName("BefundetDurch")->vWert), c.unterzeichner);
        if (!c.gleichesFeld) {
            TModalRunner zeigen;
            zeigen.On<TfmParAusw>([&](TfmParAusw& f) {
                if (std::string(c.label) == "two findings texts") {
                    EXPECT_EQ(f.redDiagnose->Text(), "Diagnose von dort");
                    EXPECT_EQ(f.redBefund->Text(), "Befund von hier");
                } else {
                    EXPECT_TRUE(f.cbxPathologisch->isChecked());
                }
                f.bbtnCancel->click();
            });
            ausw.Edit();
        }
    }
}

// Dialogs opened with read-first, the other workstation storing the same
// field while this one's is open: the box, then the dialog again with
// every typed value, also those the box is not about; OK stores them,
// Cancel keeps the other's and stores nothing of this one's.
TEST_F(ZweiArbeitsplaetze, ReadFirstDialogsKeepWhatWasTypedAfterTheBox)
{
    for (const bool nochmalOk : {true, false}) {
        SCOPED_TRACE(nochmalOk ? "OK" : "Cancel");
        boxes.Clear();
        std::unique_ptr<TPatient> a, b;
        BeideLaden("null", "null", a, b);
        ASSERT_TRUE(a && b);
        TModalRunner dialogs;
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            f.edTelefon->SetText("111");
            f.edStrasse->SetText("Weg 1");
            b->EsName("Telefon")->vWert = Variant("222");
            EXPECT_TRUE(dort->SaveToDB(b.get())) << Text();
            f.bbtnOK->click();
        });
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            EXPECT_EQ(f.edTelefon->Text(), "111");
            EXPECT_EQ(f.edStrasse->Text(), "Weg 1");
            (nochmalOk ? f.bbtnOK : f.bbtnCancel)->click();
        });
        EXPECT_EQ(hier->EditAndSaveToDB(a.get(), nullptr, true), nochmalOk);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(boxes.Count(), 1u) << Text();
        EXPECT_EQ(PatientZeile("coalesce(vcTelefon_, '') || '|' || coalesce(vcStrasse_, '')"),
                  nochmalOk ? "111|Weg 1" : "222|");

        boxes.Clear();
        const std::string key = RuheEKG();
        auto u = Laden(*hier, key);
        auto v = Laden(*dort, key);
        ASSERT_TRUE(u && v);
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Hier");
            f.cbxPathologisch->setChecked(true);
            EXPECT_TRUE(dort->UntersuchungKommentieren(v.get(), nullptr, false)) << Text();
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Dort");
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Hier");
            EXPECT_TRUE(f.cbxPathologisch->isChecked());
            (nochmalOk ? f.bbtnOK : f.bbtnCancel)->click();
        });
        EXPECT_EQ(hier->UntersuchungKommentieren(u.get(), nullptr, true), nochmalOk);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(boxes.Count(), 1u) << Text();
        EXPECT_EQ(Befund("vcBefundetDurch_ || '|' || coalesce(bPathologisch_, 0)", key),
                  nochmalOk ? "Dr. Hier|1" : "Dr. Dort|0");
    }
}

// After the box the dialog shows, in each field only the other workstation
// changed, the value its OK stores (the other's street and rhythm, not those
// first read), and keeps what this user typed where both changed a field; nothing
// of it is written before OK. Left as shown, a field the other changes once
// more is stored as it is then; typed back, it is stored as typed, without a
// second box.
TEST_F(ZweiArbeitsplaetze, PatientDialogShownAgainHoldsWhatItsOkStores)
{
    using TWieder = std::function<void(TfmPatient&, TPatient & b)>;
    const struct {
        const char* was;
        bool ok;
        TWieder wieder;
        const char* zeile;  // telephone and street stored in the end
    } faelle[] = {
        {"OK", true, [](TfmPatient&, TPatient&) {}, "111|Bahnhofstraße 9"},
        {"Cancel", false, [](TfmPatient&, TPatient&) {}, "222|Bahnhofstraße 9"},
        {"the street changed there once more, OK", true,
         [this](TfmPatient&, TPatient& b) {
             b.EsName("Strasse")->vWert = Variant("Ringstraße 3");
             EXPECT_TRUE(dort->SaveToDB(&b)) << Text();
         },
         "111|Ringstraße 3"},
        {"the street typed back, OK", true,
         [](TfmPatient& f, TPatient&) { f.edStrasse->SetText("Hauptstraße 1"); },
         "111|Hauptstraße 1"},
    };
    for (const bool zuerstLesen : {false, true})
        for (const auto& fall : faelle) {
            SCOPED_TRACE(std::string(fall.was) + (zuerstLesen ? ", read first" : ""));
            boxes.Clear();
            std::unique_ptr<TPatient> a, b;
            BeideLaden("'0711 1'", "'Hauptstraße 1'", a, b);
            ASSERT_TRUE(a && b);
            TModalRunner dialogs;
            dialogs.On<TfmPatient>([&](TfmPatient& f) {
                f.edTelefon->SetText("111");
                b->EsName("Telefon")->vWert = Variant("222");
                b->EsName("Strasse")->vWert = Variant("Bahnhofstraße 9");
                b->SetnRhythmus(2);
                EXPECT_TRUE(dort->SaveToDB(b.get())) << Text();
                f.bbtnOK->click();
            });
            dialogs.On<TfmPatient>([&](TfmPatient& f) {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(Text().find("Straße"), std::string::npos) << Text();
                EXPECT_EQ(f.edTelefon->Text(), "111");
                EXPECT_EQ(f.edStrasse->Text(), "Bahnhofstraße 9");
                EXPECT_EQ(f.cbxRhythmus->ItemIndex(), 2);
                EXPECT_EQ(PatientZeile("vcTelefon_ || '|' || vcStrasse_"), "222|Bahnhofstraße 9");
                fall.wieder(f, *b);
                (fall.ok ? f.bbtnOK : f.bbtnCancel)->click();
            });
            EXPECT_EQ(hier->EditAndSaveToDB(a.get(), nullptr, zuerstLesen), fall.ok);
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(boxes.Count(), 1u) << Text();
            EXPECT_EQ(PatientZeile("vcTelefon_ || '|' || vcStrasse_"), fall.zeile);
            const std::unique_ptr<TPatient> gelesen(hier->LadePatient(patient));
            ASSERT_NE(gelesen, nullptr);
            EXPECT_EQ(gelesen->GetnRhythmus(), 2);
        }
}

// The same in the findings dialog: the findings text and the flag the other
// workstation alone changed are shown as OK stores them, the signer both
// changed as typed here.
TEST_F(ZweiArbeitsplaetze, FindingsDialogShownAgainHoldsWhatItsOkStores)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        boxes.Clear();
        const std::string key = RuheEKG();
        auto u = Laden(*hier, key);
        auto v = Laden(*dort, key);
        ASSERT_TRUE(u && v);
        TModalRunner dialogs;
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Hier");
            EXPECT_TRUE(dort->UntersuchungKommentieren(v.get(), nullptr, false)) << Text();
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Dort");
            f.redBefund->setPlainText("Befund von dort");
            f.cbxPathologisch->setChecked(true);
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Hier");
            EXPECT_EQ(f.redBefund->Text(), "Befund von dort");
            EXPECT_TRUE(f.cbxPathologisch->isChecked());
            EXPECT_EQ(Befund("vcBefundetDurch_", key), "Dr. Dort");
            (ok ? f.bbtnOK : f.bbtnCancel)->click();
        });
        EXPECT_EQ(hier->UntersuchungKommentieren(u.get(), nullptr, true), ok);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(boxes.Count(), 1u) << Text();
        EXPECT_EQ(Befund("vcBefundetDurch_ || '|' || coalesce(bPathologisch_, 0)", key),
                  ok ? "Dr. Hier|1" : "Dr. Dort|1");
        EXPECT_EQ(GezeigterBefund(*hier, key), "Befund von dort");
    }
}

// The connection lost under an open findings dialog, in the facade's
// transaction or the host's: one box, then the dialog again with what was
// typed; its OK stores it once the connection is back, in a transaction of
// the record's own, keeping what the other workstation stored meanwhile in
// another field. The host's transaction is not started again.
TEST_F(ZweiArbeitsplaetze, FindingsDialogComesBackAfterTheConnectionWasLost)
{
    TIBDatabase& db = *hier->GetAktibdbQuillstore();
    for (const bool gegeben : {false, true}) {
        SCOPED_TRACE(gegeben ? "host's transaction" : "the facade's");
        boxes.Clear();
        const std::string key = RuheEKG();
        auto u = Laden(*hier, key);
        ASSERT_NE(u, nullptr);
        const auto tr = NewRecordTransaction(db);
        if (gegeben)
            tr->StartTransaction();
        TModalRunner dialogs;
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Hier");
            f.redBefund->setPlainText("Befund von hier");
            TVerbindungBricht bricht("select");
            EXPECT_THROW(FirstValue(db, "select 1 from rdb$database"), EIBError);
            f.bbtnOK->click();
        });
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(Text().find("unterbrochen"), std::string::npos) << Text();
            EXPECT_NE(Text().find("erneut"), std::string::npos) << Text();
            EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Hier");
            EXPECT_EQ(f.redBefund->Text(), "Befund von hier");
            Exec("update tbUParAusw_ set bPathologisch_ = 1 where vcPatEreignisSur_ = '" + key +
                 "'");
            f.bbtnOK->click();
        });
        EXPECT_TRUE(hier->UntersuchungKommentieren(u.get(), gegeben ? tr.get() : nullptr, false))
            << Text();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(boxes.Count(), 1u) << Text();
        EXPECT_FALSE(tr->InTransaction());
        EXPECT_EQ(Befund("count(*)", key), "1");
        EXPECT_EQ(Befund("vcBefundetDurch_ || '|' || bPathologisch_", key), "Dr. Hier|1");
        EXPECT_EQ(GezeigterBefund(*dort, key), "Befund von hier");
    }
}

// A new patient stored here through the facade, the commit answer lost
// while the database stays away longer than the lookups wait (it is
// stored): the other workstation corrects its street, or deletes it. Saved
// again here with a telephone (SaveToDB, InsertIntoDBSur, or OK in its
// dialog), the other's street stays beside it; a deleted patient is told
// missing and nothing is stored, and the save after that stores it once.
TEST_F(ZweiArbeitsplaetze, NewPatientWhoseAnswerWasLostKeepsWhatTheOtherChangedOrDeleted)
{
    enum class TWeg { SaveToDB, InsertIntoDBSur, Dialog };
    TIBTransaction* tr = hier->DefaultTransaction();
    int n = 0;
    for (const TWeg weg : {TWeg::SaveToDB, TWeg::InsertIntoDBSur, TWeg::Dialog})
        for (const bool geloescht : {false, true}) {
            const std::string name = "Verloren" + std::to_string(++n);
            SCOPED_TRACE(std::string(weg == TWeg::SaveToDB          ? "SaveToDB"
                                     : weg == TWeg::InsertIntoDBSur ? "InsertIntoDBSur"
                                                                    : "dialog") +
                         (geloescht ? ", deleted there" : ", street changed there"));
            boxes.Clear();
            TPatient p(awEKG, hier->dmPat(), false);
            p.SetedbAkt(hier.get());
            p.EsName("Name")->vWert = Variant(name);
            p.EsName("Vorname")->vWert = Variant("Eva");
            p.EsName("Geschlecht")->vWert = Variant("W");
            p.EsName("GebDatum")->vWert = Variant(TDateTime(EncodeDate(1950, 5, 15)));
            p.EsName("Strasse")->vWert = Variant("Hauptstraße 1");
            TModalRunner dialogs;
            // Saves p here with that telephone; nochmal answers the dialog
            // shown again after a box.
            const auto speichern = [&](const char* telefon,
                                       const std::function<void(TfmPatient&)>& nochmal) {
                if (weg != TWeg::Dialog) {
                    p.EsName("Telefon")->vWert = Variant(telefon);
                    return weg == TWeg::SaveToDB ? hier->SaveToDB(&p)
                                                 : !hier->InsertIntoDBSur(&p).empty();
                }
                dialogs.On<TfmPatient>([&, telefon](TfmPatient& f) {
                    f.edTelefon->SetText(telefon);
                    if (nochmal)
                        dialogs.On<TfmPatient>(nochmal);
                    f.bbtnOK->click();
                });
                const bool ok = hier->EditAndSaveToDB(&p, nullptr, false);
                EXPECT_EQ(dialogs.Pending(), 0u);
                return ok;
            };
            const auto zeile = [&] {
                return Value(
                    "select count(*) || '|' || coalesce(max(vcStrasse_), '') || '|' || "
                    "coalesce(max(vcTelefon_), '') from tbPatient_ where vcName_ = '" +
                    name + "'");
            };
            if (tr->Active())
                tr->Commit();
            {
                TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr),
                                           TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter,
                                           hier->GetAktibdbQuillstore()->Params());
                EXPECT_FALSE(speichern("", nullptr));
            }
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(Text().find("nicht doppelt"), std::string::npos) << Text();
            const std::string key = VarToStr(p.ePK->vWert);
            ASSERT_EQ(zeile(), "1|Hauptstraße 1|");
            if (geloescht) {
                EXPECT_TRUE(dort->PatientLoeschen(key));
            } else {
                const std::unique_ptr<TPatient> b(dort->LadePatient(key));
                ASSERT_NE(b, nullptr);
                b->EsName("Strasse")->vWert = Variant("Ringstraße 3");
                ASSERT_TRUE(dort->SaveToDB(b.get())) << Text();
            }
            boxes.Clear();
            if (!geloescht) {
                EXPECT_TRUE(speichern("0711 1", nullptr)) << Text();
                EXPECT_EQ(boxes.Count(), 0u) << Text();
                EXPECT_EQ(zeile(), "1|Ringstraße 3|0711 1");
                continue;
            }
            const auto fehltGesagt = [&] {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(Text(),
                          "Der Patient ist in der Datenbank nicht vorhanden: Entweder wurde er "
                          "nicht gespeichert, oder er wurde inzwischen an einem anderen "
                          "Arbeitsplatz gelöscht. Erneutes Speichern legt ihn neu an.");
                EXPECT_EQ(zeile(), "0||");
            };
            if (weg == TWeg::Dialog) {
                EXPECT_TRUE(speichern("0711 1", [&](TfmPatient& f) {
                    fehltGesagt();
                    EXPECT_EQ(f.edTelefon->Text(), "0711 1");
                    f.bbtnOK->click();
                })) << Text();
            } else {
                EXPECT_FALSE(speichern("0711 1", nullptr));
                fehltGesagt();
                EXPECT_TRUE(speichern("0711 1", nullptr)) << Text();
            }
            EXPECT_EQ(boxes.Count(), 1u) << Text();
            EXPECT_EQ(zeile(), "1|Hauptstraße 1|0711 1");
            EXPECT_EQ(VarToStr(p.ePK->vWert), key);
        }
}

// A resting ECG stored here through the facade, the commit answer lost
// while the database stays away longer than the lookups wait (it is stored
// with its child records): the other workstation changes its findings
// text, deletes the examination, or deletes its patient with it. Stored
// again here with a signer, the other's findings text stays beside it; a
// deleted examination is told missing and none of its rows is stored;
// stored once more, it is there once with all its rows. Without its
// patient every store is told that it cannot be stored, and none stores a
// row.
TEST_F(ZweiArbeitsplaetze, ExaminationWhoseAnswerWasLostKeepsWhatTheOtherChangedOrDeleted)
{
    enum class TDort { BefundGeaendert, UntersuchungGeloescht, PatientGeloescht };
    TIBTransaction* tr = hier->DefaultTransaction();
    const std::unique_ptr<TPatient> pat(hier->LadePatient(patient));
    ASSERT_NE(pat, nullptr);
    // The patient's deletion comes last: the cases share the patient.
    for (const TDort was :
         {TDort::BefundGeaendert, TDort::UntersuchungGeloescht, TDort::PatientGeloescht}) {
        SCOPED_TRACE(was == TDort::BefundGeaendert         ? "findings changed there"
                     : was == TDort::UntersuchungGeloescht ? "deleted there"
                                                           : "patient deleted there");
        boxes.Clear();
        TRuheEKG u("", hier->dmPat());
        Fill(*u.uparAusw->EsName("Befund"), "Befund von hier");
        if (tr->Active())
            tr->Commit();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostAfterCommit,
                                       TDatenbank::KommtSpaeter,
                                       hier->GetAktibdbQuillstore()->Params());
            EXPECT_EQ(hier->SpeichereRuheEKG(&u, pat.get()), "");
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(Text().find("nicht doppelt"), std::string::npos) << Text();
        const std::string key = VarToStr(u.ePK->vWert);
        // The event row, the examination's parts and its findings row.
        const auto zeilen = [&] {
            return Value("select count(*) from tbPatEreignis_ where vcSurrogat_ = '" + key + "'") +
                   "|" +
                   Value("select count(*) from tbUEreignis_ where vcPatEreignisSur_ = '" + key +
                         "'") +
                   "|" + Befund("count(*)", key);
        };
        ASSERT_EQ(zeilen(), "1|3|1");
        if (was == TDort::UntersuchungGeloescht) {
            EXPECT_TRUE(dort->UntersuchungLoeschen(key));
        } else if (was == TDort::PatientGeloescht) {
            EXPECT_TRUE(dort->PatientLoeschen(patient));
            ASSERT_EQ(zeilen(), "0|0|0");
        } else {
            auto b = Laden(*dort, key);
            ASSERT_NE(b, nullptr);
            TDBObject& ausw = *dynamic_cast<TRuheEKG&>(*b).uparAusw;
            Fill(*ausw.EsName("Befund"), "Befund von dort");
            ASSERT_TRUE(dort->SaveToDB(&ausw)) << Text();
        }
        u.uparAusw->EsName("BefundetDurch")->vWert = Variant("Dr. Hier");
        boxes.Clear();
        std::string wieder = hier->SpeichereRuheEKG(&u, pat.get());
        if (was == TDort::PatientGeloescht) {
            // No store promises what the next cannot do.
            for (int versuch = 0; versuch < 2; ++versuch) {
                EXPECT_EQ(wieder, "");
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(Text(), ParentGoneBox("Die Untersuchung", "sie", "der Patient", "dem"));
                EXPECT_EQ(zeilen(), "0|0|0");
                EXPECT_EQ(PatientZeile("count(*)"), "0");
                boxes.Clear();
                wieder = hier->SpeichereRuheEKG(&u, pat.get());
            }
            continue;
        }
        if (was == TDort::UntersuchungGeloescht) {
            EXPECT_EQ(wieder, "");
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(Text(),
                      "Die Untersuchung ist in der Datenbank nicht vorhanden: Entweder wurde sie "
                      "nicht gespeichert, oder sie wurde inzwischen an einem anderen Arbeitsplatz "
                      "gelöscht. Erneutes Speichern legt sie neu an.");
            EXPECT_EQ(zeilen(), "0|0|0");
            boxes.Clear();
            wieder = hier->SpeichereRuheEKG(&u, pat.get());
        }
        EXPECT_EQ(wieder, key);
        EXPECT_EQ(boxes.Count(), 0u) << Text();
        EXPECT_EQ(zeilen(), "1|3|1");
        EXPECT_EQ(Befund("vcBefundetDurch_", key), "Dr. Hier");
        EXPECT_EQ(GezeigterBefund(*dort, key),
                  was == TDort::UntersuchungGeloescht ? "Befund von hier" : "Befund von dort");
    }
}

}  // namespace
