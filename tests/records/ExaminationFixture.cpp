/*
 * Sets up what examination tests share: one stored patient, a data module, and examinations that
 * are linked to the recording facade and can be filled with fixed values. The constructor stores
 * the patient first, since its key goes into each examination made later. Checks read through a
 * second connection, so they see committed rows and not what the storing connection still holds
 * open.
 */
#include "ExaminationFixture.h"

#include "db/record/object/ZuzOVIntf.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"

ExaminationTest::ExaminationTest() : owner_(MakeComponent<TComponent>())
{
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
    patient_ = "QSPATIENT1";
    dm_ = NewComponent<TdmPat>(owner_.get());
}

// Members go in reverse order of declaration: owner_ frees the data module and the further
// connections before qs_, the database they use, is destroyed.
ExaminationTest::~ExaminationTest() = default;

void ExaminationTest::Link(TTestEKG& u)
{
    u.edbProgress = &facade_;
    u.SetedbAkt(&facade_);
    for (TDBObject* child : u.lDBObjects) {
        child->EsName("SWName")->vWert = Variant("Test");
        child->EsName("SWVersion")->vWert = Variant("1.00.000");
    }
}

void ExaminationTest::FillValues(TTestEKG& u)
{
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first byte.
    Fill(*u.EsName("Divers"), std::string("\1\0\0\0\x50\0\0\0\xb4\0\0\0", 12));
    TUParAufn& a = *u.uparAufn;
    a.EsName("UBeginn")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 0, 0, 0)));
    a.EsName("UEnde")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 1, 0, 0)));
    a.EsName("Abtastrate")->vWert = Variant(500.0);
    a.EsName("Intensität")->vWert = Variant(10.0);
    a.EsName("Flags")->vWert = Variant(int32_t(2));
    a.EsName("Gerätetyp")->vWert = Variant("Gerät Ä1");
    TUParAusw& b = *u.uparAusw;
    Fill(*b.EsName("Befund"), "{\\rtf1 Sinusrhythmus, \\b unauff\\'e4llig\\b0\\par}");
    Fill(*b.EsName("Diagnose"), "KHK");
    Fill(*b.EsName("Kommentar"), "Kontrolle in 6 Monaten");
    b.EsName("BefundetDurch")->vWert = Variant("Dr. Weiß");
    b.EsName("BefundetAm")->vWert =
        Variant(TDateTime(EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0)));
    b.EsName("Befundet")->vWert = Variant(true);
    b.EsName("Pathologisch")->vWert = Variant(true);
    Fill(*u.bdSignal->EsName("Inhalt"), std::string(3000, '\x7f'));
}

TIBDatabase& ExaminationTest::OtherConnection()
{
    TIBDatabase* db = qs_.NewConnection(owner_.get());
    db->Open();
    return *db;
}

TIBDatabase& ExaminationTest::Observer()
{
    // Later calls reuse this connection, whereas each call of OtherConnection opens a new one.
    if (!observer_)
        observer_ = &OtherConnection();
    return *observer_;
}

std::string ExaminationTest::RowCounts()
{
    std::string out;
    // The order of the tables is the order of the numbers in the result.
    for (const char* t :
         {"tbPatEreignis_", "tbUEreignis_", "tbUParAufn_", "tbUParAusw_", "tbBlobs_"})
        out += (out.empty() ? "" : " ") + Seen(std::string("select count(*) from ") + t);
    return out;
}
