/*
 * Builds two editable datasets over TBSYSTEM_ in code, one for text modules and one for training
 * zones, and opens, closes, clears and counts their rows by language. The constructor puts the SQL
 * together from shared column lists and ties each dataset to its own transaction of the owning
 * data module. Opening sets the language parameter, which the later steps read back for new rows,
 * for the delete and for the count. Before a post the fixed keys are filled in so that the row
 * matches its select; after changes to the zones the count is taken again.
 */
#include "db/syspar/dmPatTexte.h"

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

#include <vector>

namespace {

const char* const kLanguageParam = "vcSprache";

TdmPat& DataModule(TComponent* owner)
{
    // A null owner gives null here as well, so it raises the same error as an owner of another
    // class. This runs in the initializer list, because dm_ is a reference and must be bound
    // before the constructor body uses it.
    auto* dm = dynamic_cast<TdmPat*>(owner);
    if (!dm)
        throw EComponentError("TdmPatTexte needs the patient data module as its owner");
    return *dm;
}

template <class T>
T* Create(TComponent* owner, const char* name)
{
    T* c = NewComponent<T>(owner);
    c->SetName(name);
    return c;
}

using Lines = std::vector<std::string>;

void SetLines(TStringList& list, const Lines& lines)
{
    list.Clear();
    for (const std::string& line : lines)
        list.Add(line);
}

// The left list is taken by value, so appending to it leaves the caller's list, such as a shared
// constant, as it was.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "Select " with the row's columns, one a line, the administration columns
// as well when asked, and the from line.
Lines SelectColumns(bool withAdministration)
{
    Lines columns{"VCSURROGAT_", "VCKEY1_",   "VCKEY2_",  "VCKEY3_",   "VCKEY4_",
                  "VCKEY5_",     "VCINHALT_", "NINHALT_", "DPINHALT_", "BLINHALT_"};
    if (withAdministration)
        columns = columns + Lines{"VCSTATUS_",     "VCARCHIV_",      "DTCREATEDATUM_",
                                  "VCCREATEUSER_", "DTUPDATEDATUM_", "VCUPDATEUSER_"};
    Lines lines{"Select "};
    // Each column but the last gets a comma. Without the administration columns there are 10
    // names, so i = 9 gets none; with them there are 16 and i = 15 gets none.
    for (std::size_t i = 0; i < columns.size(); ++i)
        lines.push_back("  " + columns[i] + (i + 1 < columns.size() ? "," : ""));
    lines.push_back("from TBSYSTEM_ ");
    return lines;
}

// The prefix goes before each name: A and B with ":" become ":A, :B". The insert uses this for
// both its column list and its parameter list, which keeps the two in the same order.
std::string Joined(const Lines& columns, const char* prefix)
{
    std::string text;
    for (const std::string& c : columns)
        text += (text.empty() ? "" : ", ") + (prefix + c);
    return text;
}

// The key is written too: it is drawn before the insert, so that the new row
// can be edited and deleted again while the list stays open.
Lines InsertColumns(const Lines& columns)
{
    const Lines all = Lines{"VCSURROGAT_"} + columns;
    return {"insert into TBSYSTEM_", "  (" + Joined(all, "") + ")", "values",
            "  (" + Joined(all, ":") + ")"};
}

// The OLD_ parameter takes the value the field had before the edit, so the update finds the stored
// row by its former key.
Lines ModifyColumns(const Lines& columns)
{
    Lines lines{"update TBSYSTEM_", "set"};
    for (std::size_t i = 0; i < columns.size(); ++i)
        lines.push_back("  " + columns[i] + " = :" + columns[i] +
                        (i + 1 < columns.size() ? "," : ""));
    return lines + Lines{"where", "  VCSURROGAT_ = :OLD_VCSURROGAT_"};
}

// These lists decide what an insert or update writes. A text module saves its five keys and the
// blob; a field missing here is not stored, even if the select shows it.
const Lines kTextColumns{"VCKEY1_", "VCKEY2_", "VCKEY3_", "VCKEY4_", "VCKEY5_", "BLINHALT_"};
const Lines kZoneColumns{"BLINHALT_", "DPINHALT_", "NINHALT_", "VCINHALT_", "VCKEY1_",
                         "VCKEY2_",   "VCKEY3_",   "VCKEY4_",  "VCKEY5_"};
// The refresh looks for the current key, while update and delete look for the old one.
const Lines kByKey{"where", "  VCSURROGAT_ = :VCSURROGAT_"};
const Lines kDeleteByOldKey{"delete from TBSYSTEM_", "where", "  VCSURROGAT_ = :OLD_VCSURROGAT_"};

// A null or idle transaction is passed over, since committing one that is not active raises an
// error.
void CommitIfActive(TIBTransaction* tr)
{
    if (tr && tr->InTransaction())
        tr->Commit();
}

// Closes a dataset and commits its transaction.
void CloseAndCommit(TIBDataSet& ds)
{
    ds.Close();
    CommitIfActive(ds.Transaction());
}

void OpenInLanguage(TIBDataSet& ds, const std::string& sprache)
{
    // The transaction has to be active and the parameter set before Open, because the select
    // filters on the language.
    StartTransactionIfIdle(ds.Transaction());
    ds.ParamByName(kLanguageParam)->SetAsString(sprache);
    ds.Open();
}

}  // namespace

bool ReopenAtLastRow(TIBDataSet& ds)
{
    return ShownErrors([&] {
        // Open runs the select again only on a closed dataset. The parameters are not touched, so
        // the same language is read.
        ds.Close();
        StartTransactionIfIdle(ds.Transaction());
        ds.Open();
        ds.Last();
    });
}

void PostPendingRow(TIBDataSet& ds)
{
    // The post is tried only in edit or insert state, and Cancel follows only when it failed. A
    // row that is merely shown is left alone.
    if ((ds.State() == dsEdit || ds.State() == dsInsert) && !ShownErrors([&] { ds.Post(); }))
        ds.Cancel();
}

TdmPatTexte::TdmPatTexte(TComponent* owner) : TComponent(owner), dm_(DataModule(owner))
{
    CreateTextBausteine();
    CreateTrainingsBereiche();
    // It gets no transaction here: FillFixedKeys hands it that of the dataset being posted.
    ibspNeuerSchluessel = Create<TIBStoredProc>(this, "ibspNeuerSchluessel");
    ibspNeuerSchluessel->SetStoredProcName("SPGETSUR_");
    ibspNeuerSchluessel->SetDatabase(dm_.ibdbQuillstore);
}

TdmPatTexte::~TdmPatTexte() = default;

TIBDataSet* TdmPatTexte::CreateDataSet(const char* name, TIBTransaction* tr,
                                       const TDataSetStatements& sql, TDataSource& source)
{
    TIBDataSet* ds = Create<TIBDataSet>(this, name);
    ds->SetDatabase(dm_.ibdbQuillstore);
    ds->SetTransaction(tr);
    SetLines(ds->SelectSQL(), sql.select);
    SetLines(ds->InsertSQL(), InsertColumns(sql.columns));
    SetLines(ds->ModifySQL(), ModifyColumns(sql.columns));
    SetLines(ds->DeleteSQL(), kDeleteByOldKey);
    SetLines(ds->RefreshSQL(), sql.refresh);
    source.SetDataSet(*ds);
    return ds;
}

void TdmPatTexte::CreateTextBausteine()
{
    // With the first, fourth and fifth key fixed and the language given, VCKEY3_ is what tells the
    // texts apart and orders them.
    const TDataSetStatements sql{
        Lines{
            "select VCSURROGAT_, VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_, BLINHALT_  from TBSYSTEM_ ",
            "", "where vcKEY1_ = 'TEXTBAUSTEIN' and", "           vcKey2_ = :vcSprache and",
            "           vcKey4_ = '*' and", "           vcKey5_ = '*'", "order by vcKey3_"},
        kTextColumns, SelectColumns(true) + kByKey};
    ibdsTextBausteine =
        CreateDataSet("ibdsTextBausteine", dm_.ibtaTextBausteine, sql, dsTextBausteine);
    ibdsTextBausteine->BeforePost = [this](TIBCustomDataSet* d) { ibdsTextBausteineBeforePost(d); };
}

void TdmPatTexte::CreateTrainingsBereiche()
{
    // The cast sorts the zones as numbers, so 2 comes before 10; as text, "10" would come first.
    // VCKEY3_ must therefore hold a number in every zone row.
    const TDataSetStatements sql{
        SelectColumns(false) + Lines{"", "where vcKEY1_ = 'TRAININGSBEREICH' and",
                                     "           vcKey2_ = :vcSprache and",
                                     "           vcKey4_ = '*'", "order by cast (vcKey3_ as int)"},
        kZoneColumns, SelectColumns(false) + kByKey};
    ibdsTrainingsBereiche =
        CreateDataSet("ibdsTrainingsBereiche", dm_.ibtaTrainingsBereiche, sql, dsTrainingsBereiche);
    TIBDataSet& ds = *ibdsTrainingsBereiche;
    ds.BeforePost = [this](TIBCustomDataSet* d) { ibdsTrainingsBereicheBeforePost(d); };
    // One handler serves all eight events below, so the data module's number follows each change
    // and each move in the list.
    const TIBCustomDataSet::Event recount = [this](TIBCustomDataSet* d) {
        ibdsTrainingsBereicheAfterChange(d);
    };
    ds.AfterOpen = ds.AfterPost = ds.AfterRefresh = ds.AfterScroll = recount;
    ds.AfterInsert = ds.AfterDelete = ds.AfterEdit = ds.AfterCancel = recount;

    ibsqlClearTrainingsBereiche = Create<TIBSQL>(this, "ibsqlClearTrainingsBereiche");
    ibsqlClearTrainingsBereiche->SetDatabase(dm_.ibdbQuillstore);
    ibsqlClearTrainingsBereiche->SetTransaction(dm_.ibtaTrainingsBereiche);
    ibsqlClearTrainingsBereiche->SQL().SetText(
        "Delete from tbsystem_ where vcKey1_='TRAININGSBEREICH' and vcKey2_ = :vcSprache");
    ibquCountTrB = Create<TIBQuery>(this, "ibquCountTrB");
    ibquCountTrB->SetDatabase(dm_.ibdbQuillstore);
    // The count shares the list's transaction and so also sees posted or deleted rows that are not
    // yet committed.
    ibquCountTrB->SetTransaction(dm_.ibtaTrainingsBereiche);
    ibquCountTrB->SQL().SetText(
        "select count(*) from tbsystem_ where vckey1_ ='TRAININGSBEREICH' and vckey2_ = :vcSprache");
}

// The dataset's parameter is the only place this class keeps the open language.
std::string TdmPatTexte::Sprache(TIBCustomDataSet& ds)
{
    return ds.ParamByName(kLanguageParam)->AsString();
}

void TdmPatTexte::FillFixedKeys(TIBCustomDataSet& ds, const char* key1)
{
    TField& key = *ds.FieldByName("VCSURROGAT_");
    if (Trim(key.AsString()).empty())
        key.SetAsString("NEWSUR");
    // A new key is drawn only for an inserted row that still has the placeholder. If the post
    // fails and is repeated, the row keeps the key it was given first.
    if (ds.State() == dsInsert && key.AsString() == "NEWSUR") {
        // Set at each call, because both datasets use this one procedure but run in different
        // transactions.
        ibspNeuerSchluessel->SetTransaction(ds.Transaction());
        ibspNeuerSchluessel->ExecProc();
        key.SetAsString(ibspNeuerSchluessel->ParamByName("VCNEWSUR_")->AsString());
    }
    // A language already entered is kept, whereas the first and fourth key are overwritten at each
    // post. Both selects filter on these values, and a row with others would be missing after the
    // next open.
    TField& sprache = *ds.FieldByName("VCKEY2_");
    if (Trim(sprache.AsString()).empty())
        sprache.SetAsString(Sprache(ds));
    ds.FieldByName("VCKEY1_")->SetAsString(key1);
    ds.FieldByName("VCKEY4_")->SetAsString("*");
}

bool TdmPatTexte::TextBausteineOeffnen(const std::string& sprache)
{
    OpenInLanguage(*ibdsTextBausteine, sprache);
    return true;
}

bool TdmPatTexte::TextBausteineSchliessen()
{
    CloseAndCommit(*ibdsTextBausteine);
    return true;
}

void TdmPatTexte::ibdsTextBausteineBeforePost(TIBCustomDataSet* DataSet)
{
    FillFixedKeys(*DataSet, "TEXTBAUSTEIN");
    // Only the text modules' select filters on the fifth key; for zones it stays as entered.
    DataSet->FieldByName("VCKEY5_")->SetAsString("*");
}

bool TdmPatTexte::TrainingsBereicheOeffnen(const std::string& sprache)
{
    return ShownErrors([&] { OpenInLanguage(*ibdsTrainingsBereiche, sprache); });
}

bool TdmPatTexte::TrainingsBereicheSchliessen()
{
    return ShownErrors([&] { CloseAndCommit(*ibdsTrainingsBereiche); });
}

bool TdmPatTexte::TrainingsBereicheLoeschen()
{
    // Read before the list is closed, then used for both the delete and the reopening.
    const std::string sprache = Sprache(*ibdsTrainingsBereiche);
    TrainingsBereicheSchliessen();
    {
        // The inner block ends the guard before the list is opened again in the same transaction.
        TIBTransactionGuard guard(*ibdsTrainingsBereiche->Transaction());
        ibsqlClearTrainingsBereiche->ParamByName(kLanguageParam)->SetAsString(sprache);
        ibsqlClearTrainingsBereiche->ExecQuery();
        ibsqlClearTrainingsBereiche->Close();
        CommitIfActive(ibdsTrainingsBereiche->Transaction());
    }
    // Opening fires AfterOpen, which also brings the zone count up to date.
    TrainingsBereicheOeffnen(sprache);
    return true;
}

void TdmPatTexte::TrainingsBereicheZaehlen()
{
    ShownErrors([&] {
        TIBQuery& q = *ibquCountTrB;
        q.ParamByName(kLanguageParam)->SetAsString(Sprache(*ibdsTrainingsBereiche));
        q.Open();
        // A count without grouping returns exactly one row, so no test for an empty result is
        // needed.
        const int count = q.Fields(0)->AsInteger();
        q.Close();
        dm_.nTrainingsBereicheAnzahl = count;
    });
}

void TdmPatTexte::ibdsTrainingsBereicheBeforePost(TIBCustomDataSet* DataSet)
{
    FillFixedKeys(*DataSet, "TRAININGSBEREICH");
}

void TdmPatTexte::ibdsTrainingsBereicheAfterChange(TIBCustomDataSet*)
{
    TrainingsBereicheZaehlen();
}
