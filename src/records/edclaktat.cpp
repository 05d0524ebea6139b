/*
 * Stores an examination made up of its own row and five child records. The constructor registers
 * the children with the base class; the database methods mostly fill in a plan or list and leave
 * the work to the inherited Composite functions. The test variant is held twice, as bOeBHLT and as
 * the code in "Ereignis": AfterRead takes the flag from the code, while SetbOeBHLT and BeforeWrite
 * carry it the other way.
 */
#include "records/edclaktat.h"

#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "records/UntersuchungsArt.h"

namespace {

constexpr const char* kCode = "ULAKTAT";
constexpr const char* kCodeOeBHLT = "ULAKTATOEBHLT";

AnsiString Name()
{
    return ArtName(kTextLaktatTest);
}

}  // namespace

TLaktatTest::TLaktatTest(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdRohdaten(std::make_unique<TBlobDaten>()),
      utrTrend(std::make_unique<TUTrDat>()),
      ulpLastProfil(std::make_unique<TULastProfil>())
{
    EsName("Ereignis")->vWert = Variant(kCode);
    // The base gets plain pointers while the unique_ptr members stay the owners, so a child must
    // not be replaced by another object later.
    AddChild(uparAufn.get(), "ULAKTATPARAUFN");
    AddChild(uparAusw.get(), "ULAKTATPARAUSW");
    AddChild(bdRohdaten.get(), "ULAKTATROH");
    AddChild(utrTrend.get(), "ULAKTATTREND");
    AddChild(ulpLastProfil.get(), "ULAKTATLP");
}

TLaktatTest::~TLaktatTest()
{
    // Frees the children in declaration order; left to the members themselves it would be the
    // reverse.
    uparAufn.reset();
    uparAusw.reset();
    bdRohdaten.reset();
    utrTrend.reset();
    ulpLastProfil.reset();
}

void TLaktatTest::SetbOeBHLT(bool value)
{
    bOeBHLT = value;
    EsName("Ereignis")->vWert = Variant(value ? kCodeOeBHLT : kCode);
}

bool TLaktatTest::AfterRead(TIBDatabase*, TIBTransaction*)
{
    bOeBHLT = VarToStr(EsName("Ereignis")->vWert) == kCodeOeBHLT;
    return true;
}

bool TLaktatTest::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    // Covers a flag that was set directly on the member. A false flag leaves the code as it is, so
    // going back to the plain code takes SetbOeBHLT(false).
    if (bOeBHLT)
        EsName("Ereignis")->vWert = Variant(kCodeOeBHLT);
    return true;
}

AnsiString TLaktatTest::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nErster = 0;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nVorEreignis = 10;
    p.nNachZeile = {25, 35, 45, 55, 75, 85};
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TLaktatTest::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // The key doubles as the sign of success: an empty one means that the insert failed.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TLaktatTest::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetLaktatSur : nullptr;
    p.nErster = 0;
    p.nNachStart = 5;
    p.nVorEreignis = 10;
    p.nNachEreignis = 25;
    // Each child is paired with its own name in the key procedure's result, so the two must stay
    // together when entries are moved.
    p.schritte = {{uparAufn.get(), "VCLAKTSTPARAUFNSUR_", false, 35, 55, false},
                  {bdRohdaten.get(), "VCLAKTSTDATSUR_", true, 45, kKeinSchritt, false},
                  {utrTrend.get(), "VCLAKTSTTRENDSUR_", false, 65, 65, false},
                  {ulpLastProfil.get(), "VCLAKTSTLPSUR_", true, 75, kKeinSchritt, false},
                  {uparAusw.get(), "VCLAKTSTPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TLaktatTest::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    p.schritte = {{nullptr, 15}, {uparAusw.get(), kKeinSchritt},
                  {nullptr, 45}, {bdRohdaten.get(), kKeinSchritt},
                  {nullptr, 65}, {utrTrend.get(), kKeinSchritt},
                  {nullptr, 95}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TLaktatTest::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TLaktatTest::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    // A further child has to be added here by hand, as AddChild does not feed this list.
    return CompositeChangeCreateUserDate(
        db, tr,
        {uparAufn.get(), uparAusw.get(), bdRohdaten.get(), utrTrend.get(), ulpLastProfil.get()});
}
