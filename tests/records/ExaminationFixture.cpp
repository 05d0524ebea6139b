#include "ExaminationFixture.h"

#include "db/ZuzOVIntf.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"

ExaminationTest::ExaminationTest() : owner_(MakeComponent<TComponent>())
{
    AddChildUpdateColumns(Db());
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
    patient_ = "QSPATIENT1";
    dm_ = NewComponent<TdmPat>(owner_.get());
}

ExaminationTest::~ExaminationTest() = default;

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
    a.EsName("UBeginn")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 0, 0, 0)));
    a.EsName("UEnde")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 1, 0, 0)));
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
    for (const char* t :
         {"tbPatEreignis_", "tbUEreignis_", "tbUParAufn_", "tbUParAusw_", "tbBlobs_"})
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
