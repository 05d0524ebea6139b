/*
 * Sets up a database record in memory: its key property, three lists of properties, empty
 * statement lists and the lock retry settings. The adders and lookups pass straight to those
 * lists, which own the properties. CopyFrom moves values between two records by position in the
 * lists, so both must declare their properties in the same order. The facade set with SetedbAkt
 * spreads to the child records and receives what DBProgress reports.
 */
#include "db/record/object/edcDBObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "db/record/object/DBExceptions.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"

namespace {

// One administration field as the constructor declares it. muss goes unchanged to the TEigenschaft
// constructor; isDate picks the starting value, the current time or an empty string.
struct AdminField {
    const char* name;
    const char* column;
    bool muss;
    bool isDate;
};

// The constructor adds the fields in this order, so a lookup with VFNummer depends on it.
constexpr AdminField kAdminFields[] = {
    {"Status", "vcStatus_", false, false},         {"Archiv", "vcArchiv_", false, false},
    {"CreateUser", "vcCreateUser_", true, false},  {"UpdateUser", "vcUpdateUser_", false, false},
    {"CreateDatum", "dtCreateDatum_", true, true}, {"UpdateDatum", "dtUpdateDatum_", false, true},
};

}  // namespace

TDBObject::TDBObject(IKeySource* dm)
    : dmPat(dm),
      ePK(std::make_unique<TEigenschaft>()),
      elForeignKeys(std::make_unique<TEigenschaftsListe>()),
      elEigenschaften(std::make_unique<TEigenschaftsListe>()),
      elVerwaltungsfelder(std::make_unique<TEigenschaftsListe>())
{
    ePK->asName = "Surrogat";
    ePK->asFeldname = "vcSurrogat_";
    ePK->asParametername = "vcSurrogat_";
    // Stands in the key property until a real key replaces it, for example from CreatePK.
    // ReadFromDB would search for this text like any other key.
    ePK->vWert = Variant("NEWSUR");
    // Each list points back to the record that owns it. The record cannot be copied, so the
    // pointer stays right as long as the list lives.
    elEigenschaften->dbObjekt = this;
    elForeignKeys->dbObjekt = this;
    elVerwaltungsfelder->dbObjekt = this;
    bNeu = true;
    slUpdateSQL = std::make_unique<TStringList>();
    slReadSQL = std::make_unique<TStringList>();
    slInsertSQL = std::make_unique<TStringList>();
    slDeleteSQL = std::make_unique<TStringList>();
    slPKSQL = std::make_unique<TStringList>();
    slVFUpdateSQL = std::make_unique<TStringList>();

    // Taken once, so that CreateDatum and UpdateDatum of a new record start out equal.
    const TDateTime now = Now();
    for (const AdminField& f : kAdminFields) {
        auto e = std::make_unique<TEigenschaft>(f.name, f.column, "", f.muss, false, -1, 0, nullptr,
                                                nullptr, false);
        e->vWert = f.isDate ? Variant(now) : Variant("");
        // The list takes over the property. Called from a constructor, this runs TDBObject's own
        // version, even where a derived class overrides it.
        AddVerwaltungsFeld(e.release());
    }

    // The results come in the order of the names. If the key cannot be opened both are 0, not 10
    // and 15. The settings are read anew for each record made.
    const std::vector<int> retry =
        ReadZuzOVIntegers({{"nLockConflictRetrySleep", 10}, {"nLockConflictRetries", 15}});
    nLockConflictRetrySleep = retry[0];
    nLockConflictRetries = retry[1];
    nDlgLeft = nDlgTop = -999999;
}

// Defined here because the header only forward-declares TIBSQL, and the unique_ptr members need
// the complete type to delete it.
TDBObject::~TDBObject() = default;

int TDBObject::AddEigenschaft(TEigenschaft* e)
{
    return elEigenschaften->AddE(e);
}
int TDBObject::AddForeignKey(TEigenschaft* e)
{
    return elForeignKeys->AddE(e);
}
int TDBObject::AddVerwaltungsFeld(TEigenschaft* e)
{
    return elVerwaltungsfelder->AddE(e);
}

TEigenschaft* TDBObject::EsName(const AnsiString& name)
{
    return elEigenschaften->EigenschaftPerName(name);
}
TEigenschaft* TDBObject::EsNummer(int n)
{
    return elEigenschaften->EigenschaftPerNummer(n);
}
TEigenschaft* TDBObject::FKName(const AnsiString& name)
{
    return elForeignKeys->EigenschaftPerName(name);
}
TEigenschaft* TDBObject::FKNummer(int n)
{
    return elForeignKeys->EigenschaftPerNummer(n);
}
TEigenschaft* TDBObject::VFName(const AnsiString& name)
{
    return elVerwaltungsfelder->EigenschaftPerName(name);
}
TEigenschaft* TDBObject::VFNummer(int n)
{
    return elVerwaltungsfelder->EigenschaftPerNummer(n);
}

void CopyBlob(TEigenschaft& target, TEigenschaft& source)
{
    // The copy starts at the current positions, so both streams are rewound first. The source is
    // not rewound again afterwards.
    source.stmAktuell->SetPosition(0);
    target.stmAktuell->SetPosition(0);
    const int64_t size = source.stmAktuell->Size();
    if (size > 0)
        target.stmAktuell->CopyFrom(*source.stmAktuell, size);
    // Cuts off what is left of a longer old content: 40 bytes copied over 100 leave 40. An empty
    // source skips the copy and empties the target here.
    target.stmAktuell->SetSize(size);
    target.stmAktuell->SetPosition(0);
}

// The key and the administration fields are not copied. A source of another class, without
// bAnyClass, skips the properties but still gives its foreign keys when bFK is set. After an
// error, values already copied stay.
bool TDBObject::CopyFrom(TDBObject* src, bool bFK, bool bAnyClass)
{
    try {
        if (src && (bAnyClass || src->ClassName() == ClassName())) {
            // With bAnyClass the lists may differ in length: 5 properties against 3 copy the first
            // 3.
            const int n = std::min(elEigenschaften->Count(), src->elEigenschaften->Count());
            for (int i = 0; i < n; ++i) {
                TEigenschaft* mine = elEigenschaften->EigenschaftAt(i);
                TEigenschaft* theirs = src->elEigenschaften->EigenschaftAt(i);
                if (mine->bBlob)
                    CopyBlob(*mine, *theirs);
                else
                    mine->vWert = theirs->vWert;
            }
        }
        if (bFK) {
            // Thrown inside the try, so the user sees the error box and the caller gets false.
            // Without bFK a null source copies nothing and gives true.
            if (!src)
                throw Exception("Kein Quelldatensatz zum Kopieren der Fremdschlüssel");
            for (int j = 0; j < elForeignKeys->Count(); ++j)
                elForeignKeys->EigenschaftAt(j)->vWert =
                    src->elForeignKeys->EigenschaftAt(j)->vWert;
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

// Null takes the facade away again. The children must not form a cycle, or the recursion would not
// end.
void TDBObject::SetedbAkt(IZuzOV* facade)
{
    edbAkt = facade;
    for (TDBObject* child : lDBObjects)
        if (child)
            child->SetedbAkt(facade);
}

void TDBObject::DBProgress(const AnsiString& s1, const AnsiString& s2, const AnsiString& s3,
                           int nProzent)
{
    if (edbAkt)
        edbAkt->DBProgress(s1, s2, s3, nProzent);
    // Runs with or without a facade. Message handlers can therefore run in the middle of a read
    // that reports its progress.
    ProcessMessages();
}

AnsiString TDBObject::ClassName() const
{
    // typeid sees the object's real class, so a derived record gives its own name; inside the
    // TDBObject constructor it would still be TDBObject. The demangled text is allocated with
    // malloc, hence std::free.
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? AnsiString(demangled.get()) : AnsiString(mangled);
}
