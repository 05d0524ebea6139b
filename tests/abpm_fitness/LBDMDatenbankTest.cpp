// The blood-pressure examination on a current database: storing, reading,
// updating and deleting with its three children, and the evaluation
// record's columns.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "LBDMSupport.h"
#include "UntersuchungsTest.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "platform/rtl/Strings.h"
#include "records/edcblob.h"

namespace {

// Stores blood-pressure examinations in a test database and follows them through reading, updating
// and deleting. Gefuellt builds a complete examination, InsertIntoDBSur returns its key, and
// Gelesen loads a new object by that key, so that the checks see what the tables hold and not what
// memory still has. Zeilen counts the rows of the five tables involved, and Percents gives the
// progress reported for one kind of work. The children in lDBObjects are the recording conditions,
// the evaluation and the measurement blob, in that order.
class LBDMDB : public UntersuchungsTest {
protected:
    LBDMDB() : UntersuchungsTest("Langzeit-Blutdruck-Messung") {}
    std::unique_ptr<TLangzeitBlutdruckMessung> Neu()
    {
        return KindsTest::Neu<TLangzeitBlutdruckMessung>();
    }
    // Three measurements, limits and starts, evaluated.
    std::unique_ptr<TLangzeitBlutdruckMessung> Gefuellt()
    {
        auto u = Neu();
        u->lbdmParAufn->EsName("Geraet")->vWert = Variant("Rekorder 1");
        // Set with a date, yet it reads back as the bare time 06:30. ProgZeitPunkt keeps its date.
        u->lbdmParAufn->EsName("Phase1Start")->vWert = Variant(Am(11, 6, 30));
        u->lbdmParAufn->EsName("ProgZeitPunkt")->vWert = Variant(Am(12, 7, 0));
        u->dtEdTagPhaseStart = Uhr(7, 0);
        u->dtEdNachtPhaseStart = Uhr(22, 0);
        // Setze already splits the measurements, so the two phase starts have to be set before it.
        // 08:00 and 12:00 fall into the day, 01:00 into the night.
        Setze(*u, {Messung(Am(12, 8, 0), 140, 90, 70), Messung(Am(12, 12, 0), 150, 95, 75),
                   Messung(Am(13, 1, 0), 120, 70, 55)});
        u->SetnSysGwTag(135);
        u->StatistikErzeugen();
        Fill(*u->lbdmParAusw->EsName("Befund"), "Normotonie");
        return u;
    }
    std::unique_ptr<TLangzeitBlutdruckMessung> Gelesen(const std::string& key,
                                                       bool nurBefund = false)
    {
        return UntersuchungsTest::Gelesen<TLangzeitBlutdruckMessung>(key, nurBefund);
    }
    std::string Zeilen()
    {
        return UntersuchungsTest::Zeilen(
            {"tbPatEreignis_", "tbUEreignis_", "tbLBDMParAufn_", "tbLBDMParAusw_", "tbBlobs_"});
    }
};

TEST_F(LBDMDB, StoresReadsAndDeletesWithTheirProgress)
{
    auto w = Gefuellt();
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 15, 18, 20, 25, 35, 55, 75, 95, 100}));
    // One event row, three sub-event rows, and one row in each child table.
    EXPECT_EQ(Zeilen(), "1 3 1 1 1");
    EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_"), "ULBDM");
    // One key call: the children's sub-event keys follow in child order.
    std::vector<std::string> ue;
    for (const char* t : {"tbLBDMParAufn_", "tbLBDMParAusw_", "tbBlobs_"}) {
        ue.push_back(Seen(std::string("select vcUEreignisSur_ from ") + t +
                          " where vcPatEreignisSur_ = '" + key + "' and vcPatSur_ = '" + patient_ +
                          "'"));
        // Apart from the blob, the code comes from the table name: characters 2 to 12 of
        // "tbLBDMParAufn_" give "ULBDMPARAUFN".
        EXPECT_EQ(
            Seen("select vcEreignis_ from tbUEreignis_ where vcSurrogat_ = '" + ue.back() + "'"),
            std::string(t) == "tbBlobs_" ? "ULBDMDAT"
                                         : "U" + UpperCase(std::string(t).substr(2, 11)));
    }
    // Keys are compared as text; the examination's is the lowest and each child's is above the one
    // before.
    EXPECT_LT(key, ue[0]);
    EXPECT_LT(ue[0], ue[1]);
    EXPECT_LT(ue[1], ue[2]);
    // Never read out: the flag column holds NULL.
    EXPECT_EQ(Seen("select count(*) from tbLBDMParAusw_ where bAusgelesen_ is null"), "1");

    for (const bool nurBefund : {false, true}) {
        SCOPED_TRACE(nurBefund ? "parameters only" : "whole");
        auto r = Gelesen(key, nurBefund);
        // Reading the parameters alone skips the measurement blob, so its progress has one step
        // fewer.
        EXPECT_EQ(Percents("Lade"), nurBefund ? (std::vector<int>{0, 5, 15, 55, 80, 100})
                                              : (std::vector<int>{0, 5, 15, 35, 65, 80, 100}));
        EXPECT_FALSE(r->bNeu);
        EXPECT_EQ(VarToStr(r->lbdmParAufn->EsName("Geraet")->vWert), "Rekorder 1");
        EXPECT_EQ(r->Phase1Start, Uhr(6, 30));
        EXPECT_EQ(Content(*r->lbdmParAusw->EsName("Befund")), "Normotonie");
        // Statistics and limits come from the evaluation record.
        EXPECT_EQ(r->SysGwTag, 135);
        // The day values 140 and 150 are both above the limit of 135, and their mean is 145. These
        // hold without the blob because they are stored columns.
        EXPECT_EQ(r->AnzSysGrGwTag, 2);
        EXPECT_DOUBLE_EQ(r->SysMwTag, 145);
        EXPECT_DOUBLE_EQ(r->SysStdAbwTag, w->SysStdAbwTag);
        EXPECT_EQ(r->dtEdTagPhaseStart, Uhr(7, 0));
        EXPECT_EQ(r->dtEdNachtPhaseStart, Uhr(22, 0));
        // The measurements, their split and histograms only with the blob.
        EXPECT_EQ(r->AnzahlRoh, nurBefund ? 0 : 3);
        EXPECT_EQ(r->AnzahlTag, nurBefund ? 0 : 2);
        EXPECT_EQ(r->AnzahlGesamt, nurBefund ? 0 : 3);
        // Class 14 covers 140 to 149 and gets the one value 140. Without the blob there are no
        // measurements to count.
        EXPECT_EQ(r->anHistogramm[kLBDMSysTag + 14], nurBefund ? 0 : 1);
        EXPECT_EQ(r->anSysNacht[0], nurBefund ? 0 : 120);
        // Without the blob the first time must not be that of the first measurement; which time it
        // is instead stays open.
        EXPECT_EQ(r->AnfangsZeitpunkt == Am(12, 8, 0), !nurBefund);
    }

    auto d = Gelesen(key);
    // Gelesen has reported its own progress, which must go before that of the deletion is
    // compared.
    facade_.progress.clear();
    ASSERT_TRUE(d->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    EXPECT_EQ(Percents("Loesche"), (std::vector<int>{30, 100}));
    EXPECT_EQ(Zeilen(), "0 0 0 0 0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LBDMDB, ProgressWithTheCallersTransactionAndWithoutDatabase)
{
    TIBTransaction& tr = *Db().DefaultTransaction();
    auto u = Gefuellt();
    if (!tr.InTransaction())
        tr.StartTransaction();
    ASSERT_FALSE(u->InsertIntoDBSur(&Db(), nullptr, &tr).empty());
    // The caller began this transaction, so the insert must leave it open for the caller to
    // commit.
    EXPECT_TRUE(tr.InTransaction());
    tr.Commit();
    // Compared with an insert in its own transaction the steps 20 and 95 are missing.
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 15, 18, 25, 35, 55, 75, 100}));

    auto none = Gefuellt();
    // Without a database the insert returns an empty key. No box appears, and the progress still
    // runs to 100 so that a display can close.
    EXPECT_EQ(none->InsertIntoDBSur(nullptr, nullptr, nullptr), "");
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 100}));
    EXPECT_FALSE(none->UpdateInDB(nullptr, nullptr, nullptr));
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 100}));
    EXPECT_FALSE(none->ReadFromDB(nullptr, nullptr));
    EXPECT_EQ(Percents("Lade"), (std::vector<int>{100}));
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The children carry the keys their rows received: an update straight
// after the insert reaches every row it writes, and only those.
TEST_F(LBDMDB, UpdateWritesEvaluationAndMeasurementsOnly)
{
    auto u = Gefuellt();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // "NEWSUR" is the key of a record not stored yet. A child that still had it after the insert
    // could not find its row when updating.
    for (TDBObject* child : u->lDBObjects)
        EXPECT_NE(VarToStr(child->ePK->vWert), "NEWSUR");
    // The insert reported its progress as "Speichere" too, so it has to be removed before the
    // update's is checked.
    facade_.progress.clear();

    // Changes in all four records: those to the examination and the recording conditions must not
    // reach the database, those to the evaluation and the measurements must.
    Fill(*u->EsName("Divers"), "geändert");
    u->lbdmParAufn->EsName("Geraet")->vWert = Variant("Rekorder 2");
    u->lbdmParAufn->EsName("Phase1Start")->vWert = Variant(Uhr(5, 0));
    Fill(*u->lbdmParAusw->EsName("Befund"), "Hypertonie");
    // Entry 2 is the 01:00 value, the night's single one. Its flag travels in the blob, while the
    // night count of 0 goes into the evaluation's column.
    u->Messwerte[2].bAusgeschlossen = 1;
    u->SetnSysGwNacht(100);  // resplits: the night is empty now
    ASSERT_TRUE(u->UpdateInDB(&Db(), nullptr, nullptr))
        << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 0, 45, 75, 95, 100}));

    auto r = Gelesen(key);
    EXPECT_EQ(Content(*r->EsName("Divers")), "");
    EXPECT_EQ(VarToStr(r->lbdmParAufn->EsName("Geraet")->vWert), "Rekorder 1");
    EXPECT_EQ(r->Phase1Start, Uhr(6, 30));
    EXPECT_EQ(Content(*r->lbdmParAusw->EsName("Befund")), "Hypertonie");
    EXPECT_EQ(r->Messwerte[2].bAusgeschlossen, 1);
    EXPECT_EQ(r->AnzahlNacht, 0);
    EXPECT_EQ(r->SysGwNacht, 100);
    EXPECT_EQ(Seen("select nAnzNacht_ from tbLBDMParAusw_"), "0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LBDMDB, FailingChildLeavesNoRow)
{
    auto u = Gefuellt();
    // The evaluation can't be stored with this 40-character value, and rows already written for
    // the examination have to go with it.
    u->lbdmParAusw->EsName("SWVersion")->vWert = Variant(std::string(40, '9'));
    EXPECT_EQ(u->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    EXPECT_EQ(Zeilen(), "0 0 0 0 0");
    EXPECT_EQ(boxes_.Count(), 1u);
    // All four records must be back at the key of an unstored record, or they would point at rows
    // that no longer exist.
    for (TDBObject* r :
         {static_cast<TDBObject*>(u.get()), u->lDBObjects[0], u->lDBObjects[1], u->lDBObjects[2]})
        EXPECT_EQ(VarToStr(r->ePK->vWert), "NEWSUR");
}

TEST_F(LBDMDB, StoredRawCountAboveTheBlobsReadsTheBlobsEntries)
{
    const std::string key = Gefuellt()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // The columns now contradict the blob, which holds three entries. The blob's count must win,
    // as 400 would reach past the entries actually read.
    Exec("update tbLBDMParAusw_ set nAnzRoh_ = 400, nAnzTag_ = 300, dSysMwTag_ = null");
    auto r = Gelesen(key);
    EXPECT_EQ(r->AnzahlRoh, 3);
    EXPECT_EQ(r->AnzahlTag, 2);
    EXPECT_EQ(r->SysMwTag, 0);  // NULL reads as 0
    // Without the blob the stored 400 is not taken over either: the arrays are empty, so the
    // counts must be 0.
    auto p = Gelesen(key, true);
    EXPECT_EQ(p->AnzahlRoh, 0);
    EXPECT_EQ(p->AnzahlGesamt, 0);
    EXPECT_EQ(p->anHistogramm[kLBDMSysTag + 14], 0);
}

TEST_F(LBDMDB, CreatorChangeReachesAllFourRows)
{
    auto u = Gefuellt();
    ASSERT_FALSE(u->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    // The new user is set in each object separately, while the one call on the examination has to
    // write it for the children as well.
    for (TDBObject* x :
         {static_cast<TDBObject*>(u.get()), u->lDBObjects[0], u->lDBObjects[1], u->lDBObjects[2]})
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    ASSERT_TRUE(u->ChangeCreateUserDate(&Db(), nullptr));
    for (const char* t : {"tbPatEreignis_", "tbLBDMParAufn_", "tbLBDMParAusw_", "tbBlobs_"})
        EXPECT_EQ(Seen(std::string("select vcCreateUser_ from ") + t), "QUELLE") << t;
}

TEST_F(LBDMDB, TimesOfDayKeepTheirTime)
{
    auto u = Gefuellt();
    // The column keeps a time of day, so the date is dropped but the 30 seconds must survive.
    u->lbdmParAufn->EsName("EndeZeit")->vWert = Variant(Am(12, 23, 59, 30));
    u->dtEdTagPhaseStart = Am(12, 6, 45);
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // Hour times 100 plus minute gives one number to compare: 6 * 100 + 45 = 645.
    EXPECT_EQ(Seen("select extract(hour from tTagPhaseStart_) * 100 + extract(minute from "
                   "tTagPhaseStart_) from tbLBDMParAusw_"),
              "645");
    auto r = Gelesen(key);
    EXPECT_EQ(r->dtEdTagPhaseStart, Uhr(6, 45));
    EXPECT_EQ(r->lbdmParAufn->EsName("EndeZeit")->vWert.AsDateTime(), Uhr(23, 59, 30));
    EXPECT_EQ(r->lbdmParAufn->EsName("ProgZeitPunkt")->vWert.AsDateTime(), Am(12, 7, 0));
}

// Every column of the evaluation table but NMODUS_ is mapped, and only those.
TEST_F(LBDMDB, EvaluationColumnsAreTheTablesColumns)
{
    std::set<std::string> table;
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&Db());
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&Db());
    q->SetTransaction(tr.get());
    // Firebird's system table pads names with blanks and holds unquoted ones in upper case, hence
    // the trim here and UpperCase on the mapped names.
    q->SQL().SetText(
        "select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = "
        "'TBLBDMPARAUSW_'");
    for (q->ExecQuery(); !q->Eof(); q->Next())
        table.insert(q->Fields(0)->AsString());
    tr->Commit();
    TLBDMParAusw a;
    // A set would hide a column mapped twice; the count at the end catches that for foreign keys
    // and properties, as it adds up list lengths.
    std::set<std::string> mapped{UpperCase(a.ePK->asFeldname)};
    for (auto* list : {a.elForeignKeys.get(), a.elEigenschaften.get(), a.elVerwaltungsfelder.get()})
        for (int i = 0; i < list->Count(); ++i)
            mapped.insert(UpperCase(list->EigenschaftAt(i)->asFeldname));
    table.erase("NMODUS_");
    EXPECT_EQ(mapped, table);
    EXPECT_EQ(a.elForeignKeys->Count() + a.elEigenschaften->Count(), 113);
}

}  // namespace
