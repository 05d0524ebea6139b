#include "ExaminationFixture.h"

#include "db/ZuzOVIntf.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"

namespace {

const char kName[] = "Test-EKG";

TUEinfuegePlan InsertPlan()
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nNachEigenemStart = 7;
    p.nNachZeile = {15, 35, 55, 75};
    p.nNachEigenemCommit = 95;
    return p;
}

}  // namespace

TTestEKG::TTestEKG(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant("UREKG");
    AddChild(uparAufn.get(), "UREKGPARAUFN");
    AddChild(uparAusw.get(), "UREKGPARAUSW");
    AddChild(bdSignal.get(), "UREKGSIGN");
    uparAufn->usUntersuchung = this;
    uparAusw->usUntersuchung = this;
    bdSignal->usUntersuchung = this;
}

TTestEKG::~TTestEKG() = default;

AnsiString TTestEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    return CompositeInsert(db, ds, tr, kName, InsertPlan());
}

bool TTestEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, ds, tr).empty();
}

bool TTestEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetUREKGSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 5;
    p.nNachEreignis = 15;
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 35, 55, false},
                  {bdSignal.get(), "VCSIGNALSUR_", true, 65, kKeinSchritt, true},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, kName, p);
}

bool TTestEKG::UpdateInDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nMitDB = 0;
    p.schritte = {{nullptr, 45}, {this, kKeinSchritt},       {uparAufn.get(), kKeinSchritt},
                  {nullptr, 70}, {uparAusw.get(), kKeinSchritt}, {nullptr, 95}};
    return CompositeUpdate(db, ds, tr, kName, p);
}

bool TTestEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    return CompositeDelete(db, ds, tr, kName);
}

bool TTestEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr, {uparAufn.get(), uparAusw.get(), bdSignal.get()});
}

ExaminationTest::ExaminationTest() : owner_(MakeComponent<TComponent>())
{
    AddUpdateColumns(Db());
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
    patient_ = "QSPATIENT1";
    dm_ = NewComponent<TdmPat>(owner_.get());
}

ExaminationTest::~ExaminationTest() = default;

void ExaminationTest::AddUpdateColumns(TIBDatabase& db)
{
    Exec(db, "alter table tbUParAufn_ add vcGeraeteTyp_ DOSTRING255_, "
             "add vcGeraeteKennung_ DOSTRING255_, add blDivers_ DOSTANDARDBLOB_");
    std::string trend = "alter table tbUTrDat_ ";
    for (int i = 3; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        trend += (i > 3 ? ", " : "") + std::string("add nAnzahlFrei") + n + "_ DOINTEGER_, add blFrei" +
                 n + "_ DOSTANDARDBLOB_";
    }
    Exec(db, trend);
}

std::unique_ptr<TTestEKG> ExaminationTest::NewEKG()
{
    auto u = std::make_unique<TTestEKG>(patient_, dm_);
    u->edbProgress = &facade_;
    u->SetedbAkt(&facade_);
    for (TDBObject* child : u->lDBObjects) {
        child->EsName("SWName")->vWert = Variant("Test");
        child->EsName("SWVersion")->vWert = Variant("1.00.000");
    }
    return u;
}

std::unique_ptr<TTestEKG> ExaminationTest::FilledEKG()
{
    auto u = NewEKG();
    Fill(*u->EsName("Divers"), std::string("\1\0\0\0\x50\0\0\0\xb4\0\0\0", 12));
    TUParAufn& a = *u->uparAufn;
    a.EsName("UBeginn")->vWert = Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 0, 0, 0)));
    a.EsName("UEnde")->vWert = Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 1, 0, 0)));
    a.EsName("Abtastrate")->vWert = Variant(500.0);
    a.EsName("Intensität")->vWert = Variant(10.0);
    a.EsName("Flags")->vWert = Variant(int32_t(2));
    a.EsName("Gerätetyp")->vWert = Variant("Gerät Ä1");
    TUParAusw& b = *u->uparAusw;
    Fill(*b.EsName("Befund"), "{\\rtf1 Sinusrhythmus, \\b unauff\\'e4llig\\b0\\par}");
    Fill(*b.EsName("Diagnose"), "KHK");
    Fill(*b.EsName("Kommentar"), "Kontrolle in 6 Monaten");
    b.EsName("BefundetDurch")->vWert = Variant("Dr. Weiß");
    b.EsName("BefundetAm")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0)));
    b.EsName("Befundet")->vWert = Variant(true);
    b.EsName("Pathologisch")->vWert = Variant(true);
    Fill(*u->bdSignal->EsName("Inhalt"), std::string(3000, '\x7f'));
    return u;
}

void ExaminationTest::Exec(TIBDatabase& db, const std::string& sql)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SetParamCheck(false);
    q->SQL().SetText(sql);
    q->ExecQuery();
    q.reset();
    tr->Commit();
}

TIBDatabase& ExaminationTest::OtherConnection()
{
    TIBDatabase* db = qs_.NewConnection(owner_.get());
    db->Open();
    return *db;
}

std::string ExaminationTest::Seen(const std::string& sql)
{
    if (!observer_)
        observer_ = &OtherConnection();
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(observer_);
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(observer_);
    q->SetTransaction(tr.get());
    q->SQL().SetText(sql);
    q->ExecQuery();
    std::string value = q->Eof() ? "" : q->Fields(0)->AsString();
    q.reset();
    tr->Commit();
    return value;
}

std::string ExaminationTest::RowCounts()
{
    std::string out;
    for (const char* t : {"tbPatEreignis_", "tbUEreignis_", "tbUParAufn_", "tbUParAusw_", "tbBlobs_"})
        out += (out.empty() ? "" : " ") + Seen(std::string("select count(*) from ") + t);
    return out;
}

void ExaminationTest::Fill(TEigenschaft& e, const std::string& bytes)
{
    e.stmAktuell->SetPosition(0);
    e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
    e.stmAktuell->SetSize(int64_t(bytes.size()));
    e.stmAktuell->SetPosition(0);
}

std::string ExaminationTest::Content(TEigenschaft& e)
{
    e.stmAktuell->SetPosition(0);
    std::string s = e.stmAktuell->ReadBytes(e.stmAktuell->Size());
    e.stmAktuell->SetPosition(0);
    return s;
}
