// Copying examinations into the destination database: each kind with its
// children under the destination patient, the source marked and reloaded
// in place; refusals and failures that copy or mark nothing.
#include <gtest/gtest.h>

#include "ZielFixture.h"
#include "Meldungen.h"
#include "VerlorenerCommit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "db/LostInsertCases.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "dialogs/edfmMiniMergeUsWarnung.h"
#include "facade/zuzovRohdaten.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "holter/edcLZEKG.h"
#include "records/edcblob.h"
#include "platform/ib/IBDatabase.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "rehab/edcRTAuswertung.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"
#include "training/edcRehaTraining.h"
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using uartfaelle::KindCase;
using uartfaelle::kKinds;

void Schreibe(const fs::path& p, const std::string& text)
{
    std::ofstream(p) << text;
}

std::string Lies(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ZuzOVDestSpeichern : public FacadeDestTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // A stored examination of the kind, created by "ALTER", loaded back as a
    // host would; of the fixture's patient, or of fuer.
    std::unique_ptr<TUntersuchung> Gespeichert(const KindCase& k, TPatient* fuer = nullptr)
    {
        auto u = k.make(Dm());
        const std::string key =
            facade->SpeichereUntersuchung(u.get(), fuer ? fuer : patient.get(), &profil);
        EXPECT_FALSE(key.empty());
        Erstellt(*u);
        return std::unique_ptr<TUntersuchung>(k.load(*facade, key, u.release()));
    }
    // The stored row marked as created by "ALTER", each time a second after
    // the time before (erstelltAm), as two examinations are created; its
    // children by "KIND".
    void Erstellt(TUntersuchung& u)
    {
        char am[32];
        std::snprintf(am, sizeof am, "2024-05-06 07:%02d:%02d", 8 + (9 + erstellt_) / 60,
                      (9 + erstellt_) % 60);
        ++erstellt_;
        erstelltAm = am;
        Exec("update tbPatEreignis_ set vcCreateUser_ = 'ALTER', dtCreateDatum_ = " + Quoted(am) +
             " where vcSurrogat_ = " + Quoted(VarToStr(u.ePK->vWert)));
        for (TDBObject* child : u.lDBObjects)
            Exec("update " + child->asTabellenname +
                 " set vcCreateUser_ = 'KIND' where vcSurrogat_ = " +
                 Quoted(VarToStr(child->ePK->vWert)));
    }

    std::string erstelltAm;  // the creation time Erstellt gave last

private:
    static inline int erstellt_ = 0;
};

TEST_P(ZuzOVDestSpeichern, KindCopiedUnderTheDestinationPatientAndSourceMarked)
{
    const KindCase& k = GetParam();
    auto u = Gespeichert(k);
    ASSERT_NE(u, nullptr);
    const std::string mainKey = VarToStr(u->ePK->vWert);
    std::vector<std::string> childKeys;
    for (TDBObject* child : u->lDBObjects)
        childKeys.push_back(VarToStr(child->ePK->vWert));

    const std::string key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_NE(key, mainKey);
    const std::string zielPatient =
        Dest("select vcSurrogat_ from tbPatient_ where vcExtID_ = 'EXT-65'");
    EXPECT_EQ(Dest("select vcPatSur_ || '|' || vcEreignis_ || '|' || vcCreateUser_ || '|' || "
                   "dtCreateDatum_ from tbPatEreignis_ where vcSurrogat_ = " +
                   Quoted(key)),
              zielPatient + "|" + k.code + "|ALTER|" + erstelltAm + ".0000");
    for (std::size_t i = 0; i < k.childCodes.size(); ++i) {
        const std::string table = u->lDBObjects[i]->asTabellenname;
        EXPECT_EQ(
            Dest("select vcEreignis_ || '|' || vcSoftwareVersion_ || '|' || vcCreateUser_ from " +
                 table + " where vcPatSur_ = " + Quoted(zielPatient) +
                 " and vcEreignis_ = " + Quoted(k.childCodes[i])),
            k.childCodes[i] + "|1.00.005|KIND")
            << table;
    }
    // The caller's object holds its own rows again, and the source is marked.
    EXPECT_EQ(VarToStr(u->ePK->vWert), mainKey);
    for (std::size_t i = 0; i < childKeys.size(); ++i)
        EXPECT_EQ(VarToStr(u->lDBObjects[i]->ePK->vWert), childKeys[i]);
    EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
              "A");
    if (k.childCodes.size() > 1) {
        EXPECT_EQ(Value("select bXDTExp_ from " + u->lDBObjects[1]->asTabellenname +
                        " where vcSurrogat_ = " + Quoted(childKeys[1])),
                  "1");
    }

    // Mode 1 refuses the marked examination; mode 0 copies it again.
    TModalRunner dialogs;
    dialogs.On<TfmMiniMergeUsWarnung>([](TfmMiniMergeUsWarnung& f) { f.bbtnOK->click(); });
    EXPECT_EQ(facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 1), "");
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZuzOVDestSpeichern, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

using ZuzOVDestSpeichernFehler = ZuzOVDestSpeichern;

TEST_F(ZuzOVDestSpeichernFehler, WithoutMiniMergeNothingHappens)
{
    facade->bMiniMerge = false;
    TRuheEKG u("", Dm());
    EXPECT_EQ(facade->SpeichereDestUntersuchung(&u, quelle.get(), 0), "");
    EXPECT_FALSE(facade->bDestAktiv());
    EXPECT_FALSE(Dm()->ibdbDestQuillstore->Connected());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVDestSpeichernFehler, CopyMemberWithTheDestinationClosed)
{
    auto u = Gespeichert(kKinds[1]);
    const std::string mainKey = VarToStr(u->ePK->vWert);
    EXPECT_EQ(facade->SpeichereDestRuheEKG(static_cast<TRuheEKG*>(u.get()), quelle.get()), "");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Verbindung zur Datenbank konnte nicht hergestellt werden!");
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(VarToStr(u->ePK->vWert), mainKey);
    EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
              "I");
    EXPECT_EQ(facade->SpeichereDestRuheEKG(nullptr, quelle.get()), "");
    EXPECT_EQ(boxes.Last().Text,
              "SpeichereDestRuheEKG(): Parameter rekgDaten darf nicht NULL sein");
}

// The source row vanishes while the copy runs: the reload fails, nothing in
// the main database is marked (its keys are counted apart from the
// destination's), the object lives on. The copy is in the destination: its
// key is the answer, and the user is told once that the source is not
// marked, and why.
TEST_F(ZuzOVDestSpeichernFehler, FailedReloadMarksNothing)
{
    auto u = Gespeichert(kKinds[1]);
    const std::string mainKey = VarToStr(u->ePK->vWert);
    const std::string marked = Rows("tbPatEreignis_", "vcStatus_ = 'A'");
    bool deleted = false;
    facade->OnDBProgress = [&](TObject*, const std::string&, const std::string&, const std::string&,
                               int) {
        if (!std::exchange(deleted, true))
            Exec("delete from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey));
    };
    const std::string key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Dest("select count(*) from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)), "1");
    // One notice, the failed reload's reason first.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text,
              "Die Untersuchung wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\n"
              "Die Untersuchung wurde übertragen, aber nicht als übertragen markiert.");
    EXPECT_EQ(Rows("tbPatEreignis_", "vcStatus_ = 'A'"), marked);
    EXPECT_EQ(VarToStr(u->ePK->vWert), mainKey);
}

// A findings record that refuses the export flag: the transfer mark is
// rolled back with it, the key of the copy is still returned.
TEST_F(ZuzOVDestSpeichernFehler, FailedMarkingRollsBack)
{
    auto u = Gespeichert(kKinds[1]);
    const std::string mainKey = VarToStr(u->ePK->vWert);
    const std::string table = u->lDBObjects[1]->asTabellenname;
    Exec("create exception eKeinExport 'kein Export'");
    Exec("create trigger tKeinExport for " + table +
         " before update as begin exception eKeinExport; end");
    const std::string key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0);
    Exec("drop trigger tKeinExport");
    Exec("drop exception eKeinExport");
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
              "I");
    EXPECT_EQ(Value("select count(*) from " + table + " where bXDTExp_ = 1"), "0");
    EXPECT_FALSE(facade->DefaultTransaction()->Active());
}

// The database refuses the commit of the transfer mark: the call answers the
// copy's key and tells why the source is not marked; the object keeps its
// status and export flags as they were, so that a later update of it stores
// no mark.
TEST_F(ZuzOVDestSpeichernFehler, RefusedCommitOfTheMarkLeavesTheObjectUnmarked)
{
    auto u = Gespeichert(kKinds[1]);
    const std::string mainKey = VarToStr(u->ePK->vWert);
    TDBObject& befund = *u->lDBObjects[1];
    const std::string exportVorher = VarToStr(befund.EsName("XDTExport")->vWert);
    Exec("create exception eKeinCommit 'Commit abgelehnt'");
    Exec(
        "create trigger tMarkeMerken for tbPatEreignis_ before update as "
        "declare variable n integer; begin "
        "if (new.vcStatus_ = 'A') then n = rdb$set_context('USER_TRANSACTION', 'MARKE', 1); end");
    Exec(
        "create trigger tKeinCommit on transaction commit as begin "
        "if (rdb$get_context('USER_TRANSACTION', 'MARKE') = '1') then exception eKeinCommit; end");
    // A connection takes the database's triggers when it attaches.
    facade->SetbAktiv(false);
    facade->SetbAktiv(true);
    std::string key;
    EXPECT_NO_THROW(key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0));
    Exec("drop trigger tKeinCommit");
    Exec("drop trigger tMarkeMerken");
    Exec("drop exception eKeinCommit");
    EXPECT_FALSE(key.empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find("Commit abgelehnt"), std::string::npos) << boxes.Last().Text;
    EXPECT_NE(boxes.Last().Text.find("nicht als übertragen markiert"), std::string::npos);
    EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
              "I");
    EXPECT_EQ(VarToStr(u->VFName("Status")->vWert), "I");
    EXPECT_EQ(VarToStr(befund.EsName("XDTExport")->vWert), exportVorher);
    EXPECT_FALSE(facade->DefaultTransaction()->Active());
}

// A destination made like the main database issues the keys the main one
// has issued: at its first transfers a patient copied there draws the keys
// the patient and its own records have here; also a patient whose insert
// here is unsettled (its answer was lost) under that key. The copy stands
// under them, its own records referring to it; transferred again (from a
// second object of the examination, as another window holds it), nothing
// new is copied and the first copy's key is the answer.
TEST_F(ZuzOVDestSpeichernFehler, PatientCopiedUnderTheKeysItHasInTheMainDatabase)
{
    TIBDatabase& ziel = dest_->Database();
    const auto generator = [](TIBDatabase& db) {
        return std::stoll(FirstValue(db, "select gen_id(GENSURROGAT_, 0) from rdb$database"));
    };
    const auto setze = [](TIBDatabase& db, long long wert) {
        RunStatement(db, "set generator GENSURROGAT_ to " + std::to_string(wert), [](TIBSQL&) {});
    };
    for (const bool ungeklaert : {false, true}) {
        SCOPED_TRACE(ungeklaert ? "insert unsettled" : "loaded");
        const std::string extID = ungeklaert ? "EXT-GLEICH2" : "EXT-GLEICH1";
        // Keys neither database has issued yet.
        const long long stand = std::max(generator(Db().Database()), generator(ziel)) + 1000;
        setze(Db().Database(), stand);
        auto p = std::make_unique<TPatient>(facade->awTyp, Dm(), false);
        p->EsName("Name")->vWert = Variant("Gleich");
        p->EsName("ExtID")->vWert = Variant(extID);
        if (ungeklaert) {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(facade->DefaultTransaction()),
                                       TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter,
                                       Dm()->ibdbQuillstore->Params());
            EXPECT_EQ(facade->InsertIntoDBSur(p.get()), "");
        } else {
            ASSERT_FALSE(
                p->InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr).empty());
            p.reset(facade->LadePatient(VarToStr(p->ePK->vWert)));
            ASSERT_NE(p, nullptr);
        }
        const std::string pk = VarToStr(p->ePK->vWert);
        auto u = Gespeichert(kKinds[1], p.get());
        const std::string mainKey = VarToStr(u->ePK->vWert);
        std::unique_ptr<TUntersuchung> zwilling(kKinds[1].load(*facade, mainKey, nullptr));
        ASSERT_NE(zwilling, nullptr);
        // The destination's next key is the patient's.
        setze(ziel, stand);

        boxes.Clear();
        const std::string key = facade->SpeichereDestUntersuchung(u.get(), p.get(), 1);
        ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        const std::string patienten = "from tbPatient_ where vcExtID_ = " + Quoted(extID);
        EXPECT_EQ(Dest("select count(*) " + patienten), "1");
        const std::string zielPatient = Dest("select vcSurrogat_ " + patienten);
        EXPECT_EQ(zielPatient, pk);
        // Its own records are copied once, referring to it, under the keys
        // drawn for them, which a loaded patient's own records have here.
        for (TDBObject* eigen : p->EigeneDatensaetze()) {
            SCOPED_TRACE(eigen->asTabellenname);
            const std::string zeilen =
                Dest("select count(*) || ' ' || max(vcSurrogat_) from " + eigen->asTabellenname +
                     " where vcPatSur_ = " + Quoted(zielPatient));
            EXPECT_EQ(zeilen.substr(0, 2), "1 ");
            if (!ungeklaert) {
                EXPECT_EQ(zeilen, "1 " + VarToStr(eigen->ePK->vWert));
            }
        }
        const std::string kopien = "from tbPatEreignis_ where vcPatSur_ = " + Quoted(zielPatient);
        EXPECT_EQ(Dest("select list(vcSurrogat_) " + kopien), key);
        EXPECT_EQ(VarToStr(p->ePK->vWert), pk);

        EXPECT_EQ(facade->SpeichereDestUntersuchung(zwilling.get(), p.get(), 1), key);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(Dest("select count(*) " + kopien), "1");
        EXPECT_EQ(Dest("select count(*) " + patienten), "1");
    }
}

// The main database's commits after the destination's, with their answers
// lost: the call answers the copy's key; the transfer mark stands, or the
// user is told that it is missing or cannot be told. The next transfer
// finishes what is missing and copies nothing again.
using ZuzOVDestQuelleVerloren = ZuzOVDestSpeichern;

TEST_F(ZuzOVDestQuelleVerloren, SourceCommitWhoseAnswerIsLostNeitherHidesNorRepeatsTheCopy)
{
    using enum TCommitFault;
    struct Fall {
        const char* was;
        int commit;  // of the main default transaction: 1 before the reload (the load left it
                     // running), 2 the reload's, 3 the mark's
        TCommitFault fehler;
        TDatenbank datenbank;
        bool markiert;        // the row's mark after the call
        bool fertig;          // the object knows it is marked
        const char* meldung;  // the words of the last box, "" when none
    };
    const Fall faelle[] = {
        {"before the reload, committed", 1, LostAfterCommit, TDatenbank::Da, true, true, ""},
        {"before the reload, not committed", 1, LostBeforeCommit, TDatenbank::Da, true, true, ""},
        {"reload, committed", 2, LostAfterCommit, TDatenbank::Da, true, true, ""},
        {"reload, not committed", 2, LostBeforeCommit, TDatenbank::Da, true, true, ""},
        {"reload, database away", 2, LostAfterCommit, TDatenbank::Weg, false, false,
         "nicht als übertragen markiert"},
        {"mark, committed", 3, LostAfterCommit, TDatenbank::Da, true, true, ""},
        {"mark, not committed", 3, LostBeforeCommit, TDatenbank::Da, false, false,
         "nicht als übertragen markiert"},
        {"mark, committed, database away", 3, LostAfterCommit, TDatenbank::Weg, true, false,
         "lässt sich nicht feststellen"},
        {"mark, committed, server back a moment later", 3, LostAfterCommit, TDatenbank::KommtWieder,
         true, true, ""},
    };
    const auto kopien = [] { return Dest("select count(*) from tbPatEreignis_"); };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        auto u = Gespeichert(kKinds[1]);
        // The export flags the object holds: a mark that is not stored leaves
        // them as they were, so that a later update stores none.
        const auto exportFlags = [&u] {
            std::string s;
            for (TDBObject* k : u->lDBObjects)
                if (k->elEigenschaften->IndexOf("XDTExport") >= 0)
                    s += VarToStr(k->EsName("XDTExport")->vWert) + ";";
            return s;
        };
        const std::string flagsVorher = exportFlags();
        ASSERT_FALSE(flagsVorher.empty());
        const std::string mainKey = VarToStr(u->ePK->vWert);
        const std::string status =
            "select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey);
        const int vorher = std::stoi(kopien());
        boxes.Clear();
        std::string key;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(
                TVerlorenerCommit::Von(facade->DefaultTransaction(), f.commit), f.fehler,
                f.datenbank, Dm()->ibdbQuillstore->Params());
            key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 1);
            EXPECT_EQ(verloren.Versuche(), f.datenbank == TDatenbank::KommtWieder ? 1 : 0);
        }
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(std::stoi(kopien()), vorher + 1);
        EXPECT_EQ(Value(status), f.markiert ? "A" : "I");
        if (!f.markiert)
            EXPECT_EQ(exportFlags(), flagsVorher);
        if (*f.meldung) {
            ErwarteEineMeldung(boxes, trace, f.meldung);
        } else {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        }

        // Again, as the host does with an examination that is not marked:
        // it is marked now, and a marked one is refused in the dialog.
        TModalRunner dialogs;
        dialogs.On<TfmMiniMergeUsWarnung>([](TfmMiniMergeUsWarnung& w) { w.bbtnOK->click(); });
        boxes.Clear();
        EXPECT_EQ(facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 1), f.fertig ? "" : key);
        EXPECT_EQ(dialogs.Shown().size(), f.fertig ? 1u : 0u);
        EXPECT_EQ(std::stoi(kopien()), vorher + 1);
        EXPECT_EQ(Value(status), "A");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
}

// Two fitness tests stored "as they are" with the device's stamps, and
// examinations changed after a transfer whose mark was lost: an earlier copy
// counts only when it holds the examination as it is now. Every examination
// reaches the destination in its last state; a true earlier copy is not
// copied twice.
using ZuzOVDestFruehereKopie = ZuzOVDestSpeichern;

TEST_F(ZuzOVDestFruehereKopie, OnlyACopyOfThisExaminationInThisStateCounts)
{
    struct Fall {
        const char* was;
        bool zweiteUntersuchung;  // the second transfer is of another test with the same stamps
        bool markeVerloren;       // the first transfer's mark is lost
        const char* aenderung;    // what changes before the second transfer; "" nothing
        bool kopiert;             // the second transfer copies
    };
    const Fall faelle[] = {
        {"two tests with equal stamps", true, false, "", true},
        {"two tests with equal stamps, the first's mark lost", true, true, "", true},
        {"findings completed after a lost mark", false, true, "Befund", true},
        {"a result corrected after a lost mark", false, true, "Wert", true},
        {"a true earlier copy after a lost mark", false, true, "", false},
    };
    TDateTime stempel;  // each case's own
    // An IPN test the host stores with the device's stamps on every row and
    // its times; its raw data tells it apart.
    const auto vomGeraet = [&](const std::string& roh) {
        auto neu = std::make_unique<TIPNTest>("", Dm());
        neu->bSaveAsItIs = true;
        for (TDBObject* r : Datensaetze(*neu)) {
            r->VFName("CreateUser")->vWert = Variant("GERAET");
            r->VFName("CreateDatum")->vWert = Variant(stempel);
        }
        for (const char* zeit : {"UntersuchungsBeginn", "UntersuchungsEnde"})
            neu->ipnParAufn->EsName(zeit)->vWert = Variant(stempel);
        Fill(*neu->bdRoh->EsName("Inhalt"), roh);
        Fill(*neu->ipnParAusw->EsName("Befund"), "Befund vorläufig");
        const std::string key = facade->SpeichereIPNTest(neu.get(), patient.get());
        EXPECT_FALSE(key.empty());
        return std::unique_ptr<TIPNTest>(facade->LadeIPNTest(key, neu.release()));
    };
    const auto kopien = [] { return std::stoi(Dest("select count(*) from tbPatEreignis_")); };
    const auto inKopie = [](const std::string& key, TDBObject& kind, const std::string& spalte) {
        return Dest("select " + spalte + " from " + kind.asTabellenname +
                    " where vcPatEreignisSur_ = " + Quoted(key) +
                    " and vcEreignis_ = " + Quoted(VarToStr(kind.EsName("Ereignis")->vWert)));
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const std::string roh = "Rohdaten " + std::to_string(++n);
        stempel = EncodeDate(2024, 5, 6) + EncodeTime(9, n, 0, 0);
        auto erste = vomGeraet(roh + "a");
        const int vorher = kopien();
        std::string ersteKopie;
        {
            std::optional<TVerlorenerCommit> verloren;
            if (f.markeVerloren)
                verloren.emplace(TVerlorenerCommit::Von(facade->DefaultTransaction(), 3),
                                 TCommitFault::LostBeforeCommit, TDatenbank::Da,
                                 Dm()->ibdbQuillstore->Params());
            ersteKopie = facade->SpeichereDestUntersuchung(erste.get(), quelle.get(), 1);
        }
        EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " +
                        Quoted(VarToStr(erste->ePK->vWert))),
                  f.markeVerloren ? "I" : "A");
        ASSERT_FALSE(ersteKopie.empty());
        ASSERT_EQ(kopien(), vorher + 1);

        std::unique_ptr<TIPNTest> zweite;
        TIPNTest* u = erste.get();
        if (f.zweiteUntersuchung) {
            zweite = vomGeraet(roh + "b");
            u = zweite.get();
        }
        const std::string aenderung = f.aenderung;
        if (aenderung == "Befund") {
            Fill(*u->ipnParAusw->EsName("Befund"), "Befund endgültig");
            u->ipnParAusw->EsName("Befundet")->vWert = Variant(int32_t(1));
        } else if (aenderung == "Wert") {
            u->ipnParAufn->EsName("RuheHF")->vWert = Variant(int32_t(71));
        }
        if (!aenderung.empty())
            ASSERT_TRUE(facade->UpdateIPNTest(u));

        boxes.Clear();
        const std::string key = facade->SpeichereDestUntersuchung(u, quelle.get(), 1);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(kopien(), vorher + (f.kopiert ? 2 : 1));
        EXPECT_EQ(key == ersteKopie, !f.kopiert);
        EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " +
                        Quoted(VarToStr(u->ePK->vWert))),
                  "A");
        // The copy the call answers holds the examination as it is now.
        EXPECT_EQ(inKopie(key, *u->bdRoh, "blInhalt_"), Content(*u->bdRoh->EsName("Inhalt")));
        EXPECT_EQ(inKopie(key, *u->ipnParAusw, "blBefund_"),
                  Content(*u->ipnParAusw->EsName("Befund")));
        EXPECT_EQ(inKopie(key, *u->ipnParAufn, u->ipnParAufn->EsName("RuheHF")->asFeldname),
                  VarToStr(u->ipnParAufn->EsName("RuheHF")->vWert));
    }
}

// --- the merge target of a patient, for the HL7 host ---------------------------------

using ZuzOVDestMerge = ZuzOVDestSpeichern;

// The patient was merged into another record: the HL7 host asks, and an
// accepted target receives the copy; declined, or for any other host, the
// copy stays with the given patient's record.
TEST_F(ZuzOVDestMerge, HL7HostSendsTheCopyToTheAcceptedMergeTarget)
{
    Exec(
        "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values "
        "('QSPATZIEL', 'Ziel', 'Zora', 'EXT-65-NEU')");
    Exec(std::string("update tbPatient_ set vcArchiv_ = 'zusammengeführt <PZPK>QSPATZIEL</PZPK>' "
                     "where vcSurrogat_ = ") +
         Quoted(kPatient));
    struct Fall {
        const char* label;
        TAnwendung aw;
        std::function<void(TfmMergePatWarnung&)> dialog;  // null: no dialog
        const char* extId;
    };
    const Fall faelle[] = {
        {"accepted", awEKGHL7, [](TfmMergePatWarnung& f) { f.bbtnOK->click(); }, "EXT-65-NEU"},
        {"declined", awEKGHL7,
         [](TfmMergePatWarnung& f) {
             f.rbtnSrcPat->setChecked(true);
             f.bbtnOK->click();
         },
         "EXT-65"},
        {"other host", awEKG, nullptr, "EXT-65"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.label);
        facade->awTyp = awKeine;  // storing asks for the merge target too
        auto u = Gespeichert(kKinds[1]);
        const std::string mainKey = VarToStr(u->ePK->vWert);
        facade->awTyp = f.aw;
        TModalRunner dialogs;
        if (f.dialog)
            dialogs.On<TfmMergePatWarnung>(f.dialog);
        std::string merged, name, zielVorher;
        facade->OnPatMerged = [&](TObject*, const std::string& k, const std::string& n) {
            merged = k;
            name = n;
            zielVorher = Dest("select count(*) from tbPatient_ where vcExtID_ = 'EXT-65-NEU'");
        };
        const std::string key = facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(dialogs.Shown().size(), f.dialog ? 1u : 0u);
        EXPECT_EQ(Dest("select p.vcExtID_ from tbPatEreignis_ e join tbPatient_ p on "
                       "p.vcSurrogat_ = e.vcPatSur_ where e.vcSurrogat_ = " +
                       Quoted(key)),
                  f.extId);
        if (std::string(f.extId) == "EXT-65-NEU") {
            // Announced before the destination record was looked up and made.
            EXPECT_EQ(merged, "QSPATZIEL");
            EXPECT_EQ(name, "Ziel, Zora");
            EXPECT_EQ(zielVorher, "0");
        } else {
            EXPECT_EQ(merged, "");
        }
        // The source examination is marked where it is, under its own patient.
        EXPECT_EQ(
            Value("select vcStatus_ || '|' || vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " +
                  Quoted(mainKey)),
            std::string("A|") + kPatient);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// --- the training kinds, stored by their records ------------------------------------

class ZuzOVDestTraining : public ZuzOVDestSpeichern {
protected:
    // The record inserted into the main database and read back into a new object.
    template <class T>
    std::unique_ptr<T> Gespeichert(std::unique_ptr<T> u)
    {
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        tr->StartTransaction();
        const std::string key = u->InsertIntoDBSur(Dm()->ibdbQuillstore, nullptr, tr);
        EXPECT_FALSE(key.empty());
        tr->Commit();
        u->ePK->vWert = Variant(key);
        Gelesen(*u);
        return u;
    }
    void Gelesen(TUntersuchung& u)
    {
        TIBTransaction* tr = facade->DefaultTransaction();
        tr->StartTransaction();
        EXPECT_TRUE(u.ReadFromDB(Dm()->ibdbQuillstore, tr));
        tr->Commit();
    }
    static std::string Export(TDBObject& child)
    {
        return Value("select bXDTExp_ from " + child.asTabellenname +
                     " where vcSurrogat_ = " + Quoted(VarToStr(child.ePK->vWert)));
    }
    std::string Status(TUntersuchung& u)
    {
        return Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " +
                     Quoted(VarToStr(u.ePK->vWert)));
    }
};

TEST_F(ZuzOVDestTraining, TrainingAndEvaluationCopiedWithTheirFindingsExported)
{
    auto rtr = Gespeichert(std::make_unique<TRehaTraining>(kPatient, Dm()));
    ASSERT_FALSE(facade->SpeichereDestUntersuchung(rtr.get(), quelle.get(), 0).empty());
    EXPECT_EQ(Status(*rtr), "A");
    EXPECT_EQ(Export(*rtr->lDBObjects[1]), "1");
    EXPECT_EQ(Export(*rtr->lDBObjects[2]), "1");
    EXPECT_EQ(
        Dest(
            "select count(*) from tbUTrEDat_ where vcEreignis_ in ('URTRAINEDAT', 'URTRAINEDEDAT')"),
        "2");

    auto rta = Gespeichert(std::make_unique<TRTAuswertung>("", kPatient, Dm()));
    ASSERT_FALSE(facade->SpeichereDestUntersuchung(rta.get(), quelle.get(), 0).empty());
    EXPECT_EQ(Status(*rta), "A");
    EXPECT_EQ(Export(*rta->lDBObjects[1]), "1");
    const char* codes[] = {"URTAUSWPAR", "URTAUSWBEF", "URTAUSWDAT"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Dest("select count(*) from " + rta->lDBObjects[i]->asTabellenname +
                       " where vcEreignis_ = '" + codes[i] + "'"),
                  "1")
            << codes[i];
    EXPECT_EQ(boxes.Count(), 0u);
}

// The results refuse the export flag: the edited results are not written,
// the transfer mark is rolled back, the copy's key is still returned.
TEST_F(ZuzOVDestTraining, FailedMarkingOfTheResultsRollsBack)
{
    auto rtr = Gespeichert(std::make_unique<TRehaTraining>(kPatient, Dm()));
    Exec("create exception eKeinExport 'kein Export'");
    Exec(
        "create trigger tKeinExport for tbUTrEDat_ before update as begin "
        "if (old.vcEreignis_ = 'URTRAINEDAT') then exception eKeinExport; end");
    const std::string key = facade->SpeichereDestUntersuchung(rtr.get(), quelle.get(), 0);
    Exec("drop trigger tKeinExport");
    Exec("drop exception eKeinExport");
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(Status(*rtr), "I");
    EXPECT_EQ(Export(*rtr->lDBObjects[1]), "0");
    EXPECT_EQ(Export(*rtr->lDBObjects[2]), "0");
    EXPECT_FALSE(facade->DefaultTransaction()->Active());
}

// --- the Holter recording with its raw-data file ------------------------------------

class ZuzOVDestLangzeitEKG : public ZuzOVDestTraining {
protected:
    void SetUp() override
    {
        ZuzOVDestTraining::SetUp();
        for (const char* d : {"Roh", "roh", "ALTROH", "ZIEL"})
            fs::create_directories(tmp.File(d));
        // The main database's raw folder, and the one that comes with the
        // alternative database.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("asRawFilePath", tmp.File("Roh"));
        SetAltDB(Db().Path(), tmp.File("ALTROH"));
        facade->LadeRegistry();
        facade->bMiniMerge = true;
        facade->ibpDestProtocol = Local;
        facade->asDestDBFile = dest_->Path();
        facade->asDestRawFilePath = tmp.File("ZIEL");
    }
    // A recording stored with its signal as a raw file in the raw folder in
    // use, loaded back as a host would.
    std::unique_ptr<TLangzeitEKG> Holter()
    {
        auto neu = std::make_unique<TLangzeitEKG>(kPatient, Dm(), nullptr, false);
        neu->SetedbAkt(facade.get());
        neu->SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, TDateTime(45418.25), TDateTime(), 1, 2,
                                           200, 0.0025, nullptr, 0, nullptr, 0, false);
        const std::string rekorder = tmp.File("rekorder.dat");
        std::ofstream(rekorder, std::ios::binary) << std::string(2 * 200 * 60, '\x08');
        EXPECT_GT(neu->LoadFromFile(rekorder, 0, true), 0);
        auto gespeichert = Gespeichert(std::move(neu));
        const std::string key = VarToStr(gespeichert->ePK->vWert);
        Erstellt(*gespeichert);
        auto l = std::make_unique<TLangzeitEKG>(kPatient, Dm(), nullptr, false);
        l->SetedbAkt(facade.get());
        l->ePK->vWert = Variant(key);
        Gelesen(*l);
        return l;
    }
    static std::string Datei(TLangzeitEKG& l)
    {
        return l.lDBObjects[2]->EsName("Inhalt")->asRawFileName;
    }
    // Rows of the examination and of its signal in the destination.
    static std::string DestZeilen()
    {
        return Dest("select count(*) from tbPatEreignis_ where vcEreignis_ = 'ULZEKG'") + " " +
               Dest("select count(*) from tbBlobs_ where vcEreignis_ = 'ULZEKGSIGNAL'");
    }

    TempDir tmp;
};

// From the main database's raw folder, or the alternative database's in
// use; into a destination folder whose name differs only in letter case
// too. A second transfer finds its own file there.
TEST_F(ZuzOVDestLangzeitEKG, CopiedWithItsRawFileFromTheFolderInUse)
{
    struct Fall {
        const char* label;
        bool bUseAltDB;
        const char* von;
        const char* nach;
    };
    const Fall faelle[] = {
        {"main database", false, "Roh", "ZIEL"},
        {"alternative database", true, "ALTROH", "ZIEL"},
        {"letter case", false, "Roh", "roh"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.label);
        // The raw folder follows the database in use; the connection stays.
        facade->bUseAltDB = f.bUseAltDB;
        facade->asDestRawFilePath = tmp.File(f.nach);
        auto l = Holter();
        const std::string mainKey = VarToStr(l->ePK->vWert);
        const fs::path von = fs::path(tmp.File(f.von)) / Datei(*l);
        const fs::path nach = fs::path(tmp.File(f.nach)) / Datei(*l);
        ASSERT_TRUE(fs::exists(von));
        const std::string signal = Lies(von);

        const std::string key = facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 0);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(Lies(nach), signal);
        EXPECT_EQ(Lies(von), signal);
        EXPECT_EQ(facade->asDestRawFilePath, tmp.File(f.nach) + "/");
        // The row and each child keep their creator.
        EXPECT_EQ(Dest("select vcCreateUser_ || '|' || dtCreateDatum_ from tbPatEreignis_ "
                       "where vcSurrogat_ = " +
                       Quoted(key)),
                  "ALTER|" + erstelltAm + ".0000");
        for (TDBObject* child : l->lDBObjects) {
            const std::string code = VarToStr(child->EsName("Ereignis")->vWert);
            EXPECT_EQ(Dest("select vcCreateUser_ from " + child->asTabellenname +
                           " where vcPatEreignisSur_ = " + Quoted(key) +
                           " and vcEreignis_ = " + Quoted(code)),
                      "KIND")
                << code;
        }
        EXPECT_EQ(VarToStr(l->ePK->vWert), mainKey);
        EXPECT_EQ(
            Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
            "A");
        EXPECT_EQ(Value("select bXDTExp_ from tbLZEKGParAusw_ where vcSurrogat_ = " +
                        Quoted(VarToStr(l->lDBObjects[1]->ePK->vWert))),
                  "1");

        const std::string zweiter = facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 0);
        EXPECT_FALSE(zweiter.empty());
        EXPECT_NE(zweiter, key);
        EXPECT_EQ(Lies(nach), signal);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// A source file that is missing, a different file of that name in the
// destination folder, or that folder not there (the box says so): no copy,
// nothing marked, the existing file unchanged. A copy the destination
// refuses after the file was copied takes the file back out.
TEST_F(ZuzOVDestLangzeitEKG, RawFileThatCannotBeCopiedFailsTheCopy)
{
    const auto dest = [](const std::string& sql) { ExecSql(dest_->Database(), sql); };
    struct Fall {
        const char* label;
        std::function<void(const fs::path& von, const fs::path& nach)> vorher;
        const char* danach;        // the destination file afterwards; null: none
        bool rohdatenMeldung;      // the raw-data file's box comes first
        bool ordnerFehlt = false;  // the box tells why: the folder is not there
    };
    const Fall faelle[] = {
        {"missing source", [](const fs::path& von, const fs::path&) { fs::remove(von); }, nullptr,
         true},
        {"different file", [](const fs::path&, const fs::path& nach) { Schreibe(nach, "ANDERS"); },
         "ANDERS", true},
        {"destination folder not there",
         [](const fs::path&, const fs::path& nach) { fs::remove_all(nach.parent_path()); }, nullptr,
         true, true},
        {"refused after the file",
         [&](const fs::path&, const fs::path&) {
             dest("create exception eKeinUpdate 'kein Update'");
             dest(
                 "create trigger tKeinUpdate for tbPatEreignis_ before update as begin "
                 "exception eKeinUpdate; end");
         },
         nullptr, false},
    };
    facade->bUseAltDB = false;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.label);
        auto l = Holter();
        const std::string mainKey = VarToStr(l->ePK->vWert);
        const fs::path von = fs::path(tmp.File("Roh")) / Datei(*l);
        const fs::path nach = fs::path(tmp.File("ZIEL")) / Datei(*l);
        f.vorher(von, nach);
        const std::string zeilen = DestZeilen();
        boxes.Clear();

        EXPECT_EQ(facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 0), "");
        ASSERT_GE(boxes.Count(), 1u);
        if (f.rohdatenMeldung) {
            const std::string grund =
                f.ordnerFehlt ? "\nDie Rohdatendatei " + nach.string() +
                                    " kann nicht erstellt werden: Der Ordner " +
                                    nach.parent_path().string() + " ist nicht vorhanden."
                              : "";
            EXPECT_EQ(boxes.Boxes()[0].Text, "Das LZEKG-Rohdatenfile " + von.string() +
                                                 " konnte nicht nach " + nach.string() +
                                                 " kopiert werden!" + grund);
        }
        EXPECT_EQ(DestZeilen(), zeilen);
        if (f.danach) {
            EXPECT_EQ(Lies(nach), f.danach);
        } else {
            EXPECT_FALSE(fs::exists(nach));
        }
        EXPECT_EQ(VarToStr(l->ePK->vWert), mainKey);
        EXPECT_EQ(
            Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
            "I");
        EXPECT_EQ(Value("select bXDTExp_ from tbLZEKGParAusw_ where vcSurrogat_ = " +
                        Quoted(VarToStr(l->lDBObjects[1]->ePK->vWert))),
                  "0");
    }
    dest("drop trigger tKeinUpdate");
    dest("drop exception eKeinUpdate");
}

// The destination's commit whose answer is lost: the copy stands, with its
// raw file, when its row is there once connected again (also a moment
// later); the file goes only when the copy certainly is not stored, and
// stays while that cannot be told.
TEST_F(ZuzOVDestLangzeitEKG, CommitWhoseAnswerIsLostKeepsTheRawFileOfAStoredCopy)
{
    facade->bUseAltDB = false;
    TStringList& verbindung = Dm()->ibdbDestQuillstore->Params();
    int n = 0;
    for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("lässt sich nicht feststellen")) {
        SCOPED_TRACE(f.was);
        const std::string ziel = tmp.File("ZIEL" + std::to_string(++n));
        fs::create_directories(ziel);
        facade->asDestRawFilePath = ziel;
        auto l = Holter();
        const std::string mainKey = VarToStr(l->ePK->vWert);
        const std::string signal = Lies(fs::path(tmp.File("Roh")) / Datei(*l));
        const int vorher =
            std::stoi(Dest("select count(*) from tbPatEreignis_ where vcEreignis_ = 'ULZEKG'"));
        boxes.Clear();
        std::string key;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(Dm()->ibtaDestDefault), f, verbindung,
                                       true);
            key = facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 0);
            EXPECT_EQ(verloren.Versuche(), f.datenbank == TDatenbank::KommtWieder ? 1 : 0);
        }

        EXPECT_EQ(
            std::stoi(Dest("select count(*) from tbPatEreignis_ where vcEreignis_ = 'ULZEKG'")),
            vorher + f.gespeichert);
        const std::vector<std::string> namen = EntryNames(ziel);
        if (!*f.grund) {
            EXPECT_FALSE(key.empty());
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            EXPECT_EQ(namen, std::vector<std::string>{Datei(*l)});
            EXPECT_EQ(Lies(fs::path(ziel) / Datei(*l)), signal);
            EXPECT_EQ(Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " +
                            Quoted(mainKey)),
                      "A");
            continue;
        }
        EXPECT_EQ(key, "");
        ErwarteEineMeldung(boxes, trace, f.grund);
        if (!f.gespeichert) {
            EXPECT_TRUE(namen.empty());
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ErwarteBeideNamen(namen, Datei(*l)));
        EXPECT_EQ(Lies(fs::path(ziel) / namen[0]), signal);
    }
}

// A transfer whose mark was lost left a copy that names the raw file: the
// next transfer finishes the mark and copies neither rows nor file again.
TEST_F(ZuzOVDestLangzeitEKG, EarlierCopyNamingItsRawFileIsNotCopiedAgain)
{
    facade->bUseAltDB = false;
    const std::string ziel = tmp.File("ZIEL-FRUEHER");
    fs::create_directories(ziel);
    facade->asDestRawFilePath = ziel;
    auto l = Holter();
    const std::string status = "select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " +
                               Quoted(VarToStr(l->ePK->vWert));
    const std::string key = facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 1);
    ASSERT_FALSE(key.empty());
    Exec("update tbPatEreignis_ set vcStatus_ = 'I' where vcSurrogat_ = " +
         Quoted(VarToStr(l->ePK->vWert)));
    l->VFName("Status")->vWert = Variant("I");
    const std::string zeilen = DestZeilen();
    boxes.Clear();

    EXPECT_EQ(facade->SpeichereDestUntersuchung(l.get(), quelle.get(), 1), key);
    EXPECT_EQ(DestZeilen(), zeilen);
    EXPECT_EQ(EntryNames(ziel), std::vector<std::string>{Datei(*l)});
    EXPECT_EQ(Value(status), "A");
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// --- the raw-data file ------------------------------------------------------------

class ZuzOVRohdatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("zuzov-roh-" + std::to_string(::getpid()));
        fs::create_directories(root / "Quelle");
        fs::create_directories(root / "quelle");
        Schreibe(root / "Quelle" / "a.raw", "SIGNAL");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(ZuzOVRohdatei, CopiedOnceNeverOverwritten)
{
    const std::string von = (root / "Quelle" / "a.raw").string();
    const std::string nach = (root / "quelle" / "a.raw").string();
    EXPECT_FALSE(GleicherOrdner((root / "Quelle").string(), (root / "quelle").string()));
    EXPECT_TRUE(GleicherOrdner((root / "Quelle").string() + "/", (root / "Quelle" / ".").string()));

    std::shared_ptr<TUnfinishedRawFile> copy;
    // A copy never published records its database and goes with its object.
    const std::string ziel = "0123456789abcdef";
    ASSERT_TRUE(KopiereRohdatei(von, nach, copy, ziel));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(fs::exists(nach));
    const auto unfertig = ParseUnfinishedRawFileName(fs::path(copy->Path()).filename().string());
    ASSERT_TRUE(unfertig) << copy->Path();
    EXPECT_EQ(unfertig->database, ziel);
    copy.reset();
    EXPECT_TRUE(fs::is_empty(root / "quelle"));
    // Published, it has the target's name.
    ASSERT_TRUE(KopiereRohdatei(von, nach, copy, ziel));
    copy->Publish(ziel);
    copy->Finish();
    copy.reset();
    EXPECT_EQ(Lies(nach), "SIGNAL");
    // A repeated transfer finds its own file.
    EXPECT_TRUE(KopiereRohdatei(von, nach, copy, ziel));
    EXPECT_FALSE(copy);
    // A different file stays as it is; a missing source fails.
    Schreibe(nach, "ANDERS");
    EXPECT_FALSE(KopiereRohdatei(von, nach, copy, ziel));
    EXPECT_EQ(Lies(nach), "ANDERS");
    EXPECT_FALSE(
        KopiereRohdatei((root / "fehlt.raw").string(), (root / "b.raw").string(), copy, ziel));
    EXPECT_FALSE(fs::exists(root / "b.raw"));
}

}  // namespace

namespace {

// A resting ECG whose store lost its answer, the findings entered after
// that, transferred: stored into the main database first, as storing it
// again stores it (once, with the findings), then copied and marked. While
// the main database cannot be asked, nothing is copied and one box says
// why and what to do. Not committed, its row is missing there, which it
// cannot tell from a row deleted since: that transfer is told so and copies
// nothing; the next stores and copies it.
TEST_F(ZuzOVDestSpeichernFehler, UnsettledExaminationIsStoredBeforeItIsCopied)
{
    const struct {
        const char* label;
        TCommitFault fehler;
        bool weg;  // the main database still away at the transfer
    } cases[] = {
        {"committed, answer lost", TCommitFault::LostAfterCommit, false},
        {"not committed, answer lost", TCommitFault::LostBeforeCommit, false},
        {"database still away", TCommitFault::LostAfterCommit, true},
    };
    const auto kopien = [] { return std::stoi(Dest("select count(*) from tbPatEreignis_")); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TRuheEKG u("", Dm());
        TDBObject& befund = *u.lDBObjects.at(1);
        const int events = std::stoi(Events());
        const int vorher = kopien();
        std::string key;
        {
            TIBTransaction* tr = facade->DefaultTransaction();
            if (tr->Active())
                tr->Commit();
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), c.fehler,
                                       c.weg ? TDatenbank::Weg : TDatenbank::KommtSpaeter,
                                       Dm()->ibdbQuillstore->Params());
            ASSERT_EQ(facade->SpeichereUntersuchung(&u, patient.get(), &profil), "");
            ASSERT_TRUE(u.bNeu);
            befund.EsName("BefundetDurch")->vWert = Variant("Dr. Nachtrag");
            boxes.Clear();
            if (c.weg) {
                EXPECT_EQ(facade->SpeichereDestUntersuchung(&u, quelle.get(), 0), "");
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_NE(boxes.Last().Text.find(
                              "\nOb die Untersuchung gespeichert wurde, lässt sich nicht "
                              "feststellen, solange die Datenbank nicht erreichbar ist. Sie wurde "
                              "nicht übertragen; bitte übertragen Sie sie erneut, sobald die "
                              "Verbindung wieder besteht."),
                          std::string::npos)
                    << boxes.Last().Text;
                EXPECT_EQ(kopien(), vorher);
                boxes.Clear();
            }
        }
        if (c.fehler == TCommitFault::LostBeforeCommit) {
            EXPECT_EQ(facade->SpeichereDestUntersuchung(&u, quelle.get(), 0), "");
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().Text, MissingRowBox("Die Untersuchung", "sie", "sie"));
            EXPECT_EQ(std::stoi(Events()), events);
            EXPECT_EQ(kopien(), vorher);
            boxes.Clear();
        }
        key = facade->SpeichereDestUntersuchung(&u, quelle.get(), 0);
        ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        const std::string mainKey = VarToStr(u.ePK->vWert);
        EXPECT_EQ(std::stoi(Events()), events + 1);
        EXPECT_EQ(
            Value("select vcStatus_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(mainKey)),
            "A");
        EXPECT_EQ(Value("select vcBefundetDurch_ from tbUParAusw_ where vcPatEreignisSur_ = " +
                        Quoted(mainKey)),
                  "Dr. Nachtrag");
        EXPECT_EQ(kopien(), vorher + 1);
        EXPECT_EQ(Dest("select vcBefundetDurch_ from tbUParAusw_ where vcPatEreignisSur_ = " +
                       Quoted(key)),
                  "Dr. Nachtrag");
        EXPECT_FALSE(u.bNeu);
        EXPECT_FALSE(InsertUnsettled(u));
    }
}

}  // namespace
