// A new patient whose commit answer is lost while the database stays away
// longer than the lookups wait (it is stored), saved again once another
// workstation has changed or deleted its row: by SaveToDB, by
// InsertIntoDBSur, or by OK in its own dialog shown again after the box.
// What the other changed stays beside what was corrected here, a field both
// changed is told; a deleted patient is told missing and nothing is stored,
// the save after that stores it once. An examination whose patient the
// other deleted is told at every save that it cannot be stored again.
// Embedded and over a server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PatientConnection.h"
#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "dialogs/edfPatient.h"
#include "facade/VerlorenerCommit.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcRuheEKG.h"

namespace {

enum class TDort { Geaendert, BeideGeaendert, Geloescht };
enum class TWeg { SaveToDB, InsertIntoDBSur, Dialog };

const char* Wort(TDort d)
{
    return d == TDort::Geaendert        ? "changed there"
           : d == TDort::BeideGeaendert ? "street changed at both"
                                        : "deleted there";
}

const char* Wort(TWeg w)
{
    return w == TWeg::SaveToDB          ? "SaveToDB"
           : w == TWeg::InsertIntoDBSur ? "InsertIntoDBSur"
                                        : "dialog";
}

class LostInsertOtherWorkstation : public PatientConnectionTest {
protected:
    LostInsertOtherWorkstation() : PatientConnectionTest("verloren"), dort_(Connect()) {}

    // A new patient of that name living in the Hauptstraße.
    std::unique_ptr<TPatient> Neu(const std::string& name)
    {
        auto p = std::make_unique<TPatient>(awEKG, dm_, false);
        p->SetedbAkt(facade_.get());
        p->EsName("Name")->vWert = Variant(name);
        p->EsName("Vorname")->vWert = Variant("Eva");
        p->EsName("Geschlecht")->vWert = Variant("W");
        p->EsName("GebDatum")->vWert = Variant(TDateTime(EncodeDate(1950, 5, 15)));
        p->EsName("AktGewicht")->vWert = Variant(70.5);
        p->EsName("Strasse")->vWert = Variant("Hauptstraße 1");
        return p;
    }
    // The commit of the patient's own transaction from now on: committed,
    // its answer lost, the database away until the lookups gave up.
    void Arm()
    {
        verloren_.emplace(TVerlorenerCommit::EigeneTransaktion(), TCommitFault::LostAfterCommit,
                          TDatenbank::KommtSpaeter, Db().Params());
    }

    // What the other workstation sees.
    std::string Wert(const std::string& sql) { return FirstValue(dort_, sql); }
    std::string Zeile(const std::string& key)
    {
        return Wert(
            "select coalesce(vcStrasse_, '') || '|' || coalesce(vcTelefon_, '') from "
            "tbPatient_ where vcSurrogat_ = '" +
            key + "'");
    }
    std::string Anzahl(const std::string& name)
    {
        return Wert("select count(*) from tbPatient_ where vcName_ = '" + name + "'");
    }
    // Its training data: rows, and the maximal heart rate (100 when new).
    std::string Training(const std::string& key)
    {
        return Wert(
            "select count(*) || '|' || coalesce(max(nHFMax_), 0) from tbPatTrKDat_ "
            "where vcPatSur_ = '" +
            key + "'");
    }
    // The other workstation corrects the street and its training data, or
    // deletes the patient.
    void DortTun(TDort d, const std::string& key)
    {
        if (d == TDort::Geloescht) {
            ExecSql(dort_, "delete from tbPatient_ where vcSurrogat_ = '" + key + "'");
            return;
        }
        ExecSql(dort_, "update tbPatient_ set vcStrasse_ = 'Ringstraße 3' where vcSurrogat_ = '" +
                           key + "'");
        ExecSql(dort_, "update tbPatTrKDat_ set nHFMax_ = 151 where vcPatSur_ = '" + key + "'");
    }

    TIBDatabase& dort_;
    std::optional<TVerlorenerCommit> verloren_;
};

TEST_P(LostInsertOtherWorkstation, SavedAgainKeepsWhatTheOtherChangedAndTellsADeletedPatient)
{
    int n = 0;
    for (const TWeg weg : {TWeg::SaveToDB, TWeg::InsertIntoDBSur, TWeg::Dialog})
        for (const TDort dort : {TDort::Geaendert, TDort::BeideGeaendert, TDort::Geloescht}) {
            const std::string name = "Dort" + std::to_string(++n);
            SCOPED_TRACE(std::string(Wort(weg)) + ", " + Wort(dort));
            boxes_.Clear();
            const std::unique_ptr<TPatient> p = Neu(name);
            const bool abgelehnt = dort != TDort::Geaendert;
            const char* strasse = dort == TDort::BeideGeaendert ? "Bahnhofstraße 9" : nullptr;
            std::string key;
            // Once the box told the lost answer: the other workstation acts.
            const auto danach = [&] {
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(
                    boxes_.Last().Text,
                    LostInsertBox(kLostInsertCases[0], Db().DatabaseName(), "Der Patient", "ihn"));
                key = VarToStr(p->ePK->vWert);
                ASSERT_EQ(Zeile(key), "Hauptstraße 1|");
                DortTun(dort, key);
            };
            // The second save refused: its box, and nothing of it stored.
            const auto abgelehntGesagt = [&] {
                ASSERT_EQ(boxes_.Count(), 2u);
                if (dort == TDort::Geloescht) {
                    EXPECT_EQ(Text(), MissingRowBox("Der Patient", "er", "ihn"));
                    EXPECT_EQ(Anzahl(name), "0");
                    EXPECT_EQ(Training(key), "0|0");
                    return;
                }
                EXPECT_EQ(Text().rfind("Der Patient wurde inzwischen an einem anderen Arbeitsplatz "
                                       "geändert:\n",
                                       0),
                          0u)
                    << Text();
                EXPECT_NE(Text().find("„Ringstraße 3“, hier „Bahnhofstraße 9“"), std::string::npos)
                    << Text();
                EXPECT_EQ(Zeile(key), "Ringstraße 3|");
            };
            if (weg == TWeg::Dialog) {
                dialogs_.On<TfmPatient>([&](TfmPatient& f) {
                    Arm();
                    dialogs_.On<TfmPatient>([&](TfmPatient& wieder) {
                        danach();
                        wieder.edTelefon->SetText("0711 1");
                        if (strasse)
                            wieder.edStrasse->SetText(strasse);
                        if (abgelehnt)
                            dialogs_.On<TfmPatient>([&](TfmPatient& nochmal) {
                                abgelehntGesagt();
                                EXPECT_EQ(nochmal.edTelefon->Text(), "0711 1");
                                nochmal.bbtnOK->click();
                            });
                        wieder.bbtnOK->click();
                    });
                    f.bbtnOK->click();
                });
                EXPECT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false)) << Text();
                EXPECT_EQ(dialogs_.Pending(), 0u);
            } else {
                const auto speichern = [&] {
                    return weg == TWeg::SaveToDB
                               ? p->SaveToDB(&Db(), nullptr, nullptr)
                               : !p->InsertIntoDBSur(&Db(), nullptr, nullptr).empty();
                };
                Arm();
                EXPECT_FALSE(speichern());
                verloren_.reset();
                danach();
                p->EsName("Telefon")->vWert = Variant("0711 1");
                if (strasse)
                    p->EsName("Strasse")->vWert = Variant(strasse);
                EXPECT_EQ(speichern(), !abgelehnt) << Text();
                if (abgelehnt) {
                    abgelehntGesagt();
                    EXPECT_TRUE(speichern()) << Text();
                }
            }
            verloren_.reset();
            EXPECT_EQ(boxes_.Count(), abgelehnt ? 2u : 1u) << Text();
            EXPECT_FALSE(p->bNeu);
            EXPECT_EQ(VarToStr(p->ePK->vWert), key);
            EXPECT_EQ(Anzahl(name), "1");
            const std::string zeile = dort == TDort::Geaendert        ? "Ringstraße 3|0711 1"
                                      : dort == TDort::BeideGeaendert ? "Bahnhofstraße 9|0711 1"
                                                                      : "Hauptstraße 1|0711 1";
            EXPECT_EQ(Zeile(key), zeile);
            EXPECT_EQ(Training(key), dort == TDort::Geloescht ? "1|100" : "1|151");
            if (dort == TDort::Geaendert) {
                EXPECT_EQ(VarToStr(p->EsName("Strasse")->vWert), "Ringstraße 3");
            }
        }
}

// A resting ECG of a stored patient, stored with its answer lost (it is
// stored); the other workstation deletes the patient with it, or first the
// examination (which the next save tells missing) and then the patient.
// Saved again (SaveToDB, InsertIntoDBSur), each save is told that the
// examination cannot be stored without its patient, and none stores a row.
TEST_P(LostInsertOtherWorkstation, ExaminationWithoutItsPatientIsToldItCannotBeStored)
{
    int n = 0;
    for (const TWeg weg : {TWeg::SaveToDB, TWeg::InsertIntoDBSur})
        for (const bool erstUntersuchung : {false, true}) {
            SCOPED_TRACE(std::string(Wort(weg)) + (erstUntersuchung
                                                       ? ", examination then patient deleted there"
                                                       : ", patient deleted there"));
            boxes_.Clear();
            const std::unique_ptr<TPatient> p = Neu("Ohne" + std::to_string(++n));
            const std::string patient = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
            ASSERT_FALSE(patient.empty()) << Text();
            TRuheEKG u(patient, dm_);
            Fill(*u.bdSignal->EsName("Inhalt"), std::string(200, '\x55'));
            for (TDBObject* child : u.lDBObjects) {
                child->EsName("SWName")->vWert = Variant("Test");
                child->EsName("SWVersion")->vWert = Variant("1.00.000");
            }
            const auto speichern = [&] {
                return weg == TWeg::SaveToDB ? u.SaveToDB(&Db(), nullptr, nullptr)
                                             : !u.InsertIntoDBSur(&Db(), nullptr, nullptr).empty();
            };
            const auto zeilen = [&] {
                return Wert("select count(*) from tbPatient_ where vcSurrogat_ = '" + patient +
                            "'") +
                       "|" +
                       Wert("select count(*) from tbPatEreignis_ where vcPatSur_ = '" + patient +
                            "'");
            };
            Arm();
            EXPECT_FALSE(speichern());
            verloren_.reset();
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text, LostInsertBox(kLostInsertCases[0], Db().DatabaseName(),
                                                        "Die Untersuchung", "sie"));
            ASSERT_EQ(zeilen(), "1|1");
            if (erstUntersuchung) {
                ExecSql(dort_, "delete from tbPatEreignis_ where vcSurrogat_ = '" +
                                   VarToStr(u.ePK->vWert) + "'");
                boxes_.Clear();
                EXPECT_FALSE(speichern());
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(Text(), MissingRowBox("Die Untersuchung", "sie", "sie"));
            }
            ExecSql(dort_, "delete from tbPatient_ where vcSurrogat_ = '" + patient + "'");
            for (int versuch = 0; versuch < 2; ++versuch) {
                boxes_.Clear();
                EXPECT_FALSE(speichern());
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(Text(), ParentGoneBox("Die Untersuchung", "sie", "der Patient", "dem"));
                EXPECT_EQ(zeilen(), "0|0");
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Connections, LostInsertOtherWorkstation,
                         testing::Values(TVerbindung::Eingebettet, TVerbindung::Server),
                         VerbindungName);

}  // namespace
