#pragma once
// A facade on the suite's current database with a stored patient, a load
// profile and the helpers the tests of storing, loading and updating share;
// the kinds of examination as these tests see them.

#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "UArtFaelle.h"
#include "db/RecordProbes.h"
#include "facade/zuzov.h"
#include "facade/zuzovErstellung.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Cursor.h"
#include "records/edcPatient.h"
#include "training/edcLastprofil.h"

class TdmPat;

inline constexpr const char* kPatient = "QSPATSPEICHERN";

inline std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

// A class the facade does not know.
class TFremdeUntersuchung : public TUntersuchung {
public:
    using TUntersuchung::TUntersuchung;
};

class FacadeExaminationTest : public FacadeDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FacadeDatabaseTest::SetUpTestSuite();
        Exec(std::string("insert into tbPatient_ (vcSurrogat_, vcName_) values (") +
             Quoted(kPatient) + ", 'Muster')");
    }
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->asSoftwareName = "Speicherprogramm";
        facade->nMajorVersion = 1;
        facade->nMinorVersion = 0;
        facade->nBuild = 5;
        patient = std::make_unique<TPatient>(awKeine, nullptr, false);
        patient->ePK->vWert = Variant(kPatient);
        patient->EsName("AktGewicht")->vWert = Variant(81.0);
        patient->EsName("AktGroesse")->vWert = Variant(178.0);
        profil.EsName("Kuerzel")->vWert = Variant("PROFIL1");
    }
    TdmPat* Dm() { return facade->dmPat(); }
    // The emergency patient's key, asked of an active facade.
    static std::string Notfall()
    {
        auto other = NewFacade();
        other->SetbAktiv(true);
        return other->GetPKNotfall(nullptr);
    }
    static std::string Rows(const std::string& table, const std::string& where)
    {
        return Value("select count(*) from " + table + " where " + where);
    }
    static std::string Events()
    {
        return Rows("tbPatEreignis_", std::string("vcPatSur_ = ") + Quoted(kPatient));
    }
    // Code, program, version and patient of a stored child row.
    static std::string ChildRow(TDBObject& child)
    {
        return Value(
            "select vcEreignis_ || '|' || vcSoftwareName_ || '|' || vcSoftwareVersion_ || "
            "'|' || vcPatSur_ from " +
            child.asTabellenname + " where vcSurrogat_ = " + Quoted(VarToStr(child.ePK->vWert)));
    }
    // The examination row and every child row stored under the patient with
    // their codes and the storing program.
    static void ExpectStored(TUntersuchung& u, const std::string& key, const std::string& code,
                             const std::vector<std::string>& childCodes)
    {
        EXPECT_EQ(
            Value(
                "select vcEreignis_ || '|' || vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " +
                Quoted(key)),
            code + "|" + kPatient);
        ASSERT_EQ(u.lDBObjects.size(), childCodes.size());
        for (std::size_t i = 0; i < childCodes.size(); ++i)
            EXPECT_EQ(ChildRow(*u.lDBObjects[i]),
                      childCodes[i] + "|Speicherprogramm|1.00.005|" + kPatient);
        EXPECT_EQ(Rows("tbUEreignis_", "vcPatEreignisSur_ = " + Quoted(key)),
                  std::to_string(childCodes.size()));
    }
    // Creation data of another user and day on every row of the examination.
    static void AlteErstellung(TUntersuchung& u)
    {
        for (TDBObject* r : Datensaetze(u)) {
            r->VFName("CreateUser")->vWert = Variant("ALTNUTZER");
            r->VFName("CreateDatum")->vWert =
                Variant(TDateTime(EncodeDate(2015, 4, 1) + EncodeTime(9, 30, 0, 0)));
        }
    }
    static void ExpectAlteErstellung(TUntersuchung& u, bool kept)
    {
        for (TDBObject* r : Datensaetze(u))
            EXPECT_EQ(Rows(r->asTabellenname, "vcSurrogat_ = " + Quoted(VarToStr(r->ePK->vWert)) +
                                                  " and vcCreateUser_ = 'ALTNUTZER' and "
                                                  "dtCreateDatum_ = '2015-04-01 09:30:00'"),
                      kept ? "1" : "0")
                << r->asTabellenname << " " << kept;
    }
    void ExpectIdle(bool aktiv = false)
    {
        EXPECT_EQ(facade->bAktiv(), aktiv);
        EXPECT_FALSE(facade->DefaultTransaction()->Active());
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }

    std::unique_ptr<TZuzOV> facade;
    std::unique_ptr<TPatient> patient;
    TLastProfil profil;
};
