/*
 * Stores a spirometry examination as an event row without children. One table links programme,
 * event code and display name: setting a programme writes the code into the row, and AfterRead
 * goes back from the stored code to the programme. Programme, code and name therefore have to be
 * changed together, through SetpcpPowerCubeProgramm.
 */
#include "records/edcSpirometrie.h"

#include "db/record/messages/ErrorBox.h"
#include "platform/rtl/Resources.h"
#include "records/UntersuchungsArt.h"

namespace {

struct TProgramm {
    _TPowerCubeProgramm programm;
    const char* code;
    const char* kurzCode;  // what older databases may hold
    int name;
};

// Both lookups take the first match, so each programme and each code may stand for one row only.
// Spirometry has no separate short code and repeats its long one.
constexpr TProgramm kProgramme[] = {
    {pcpSpirometrie, "USPIROMETRIE", "USPIROMETRIE", kTextSpirometrie},
    {pcpMVV, "USPIROMVV", "UMVV", kTextMVV},
    {pcpBGA, "USPIROBGA", "UBGA", kTextBGA},
    {pcpSmoker, "USPIROSMOKER", "USMOKER", kTextSmoker},
};

}  // namespace

_TPowerCubeProgramm SpiroProgrammAusCode(const AnsiString& code)
{
    for (const TProgramm& p : kProgramme)
        if (code == p.code || code == p.kurzCode)
            return p.programm;
    // Unknown and empty codes end here, including the "USPIRO" that the setter writes for a
    // programme outside the table.
    return pcpSpirometrie;
}

TSpirometrie::TSpirometrie(const AnsiString& patientKey, TdmPat* dm, _TPowerCubeProgramm programm)
    : TUntersuchung(patientKey, dm)
{
    SetpcpPowerCubeProgramm(programm);
}

void TSpirometrie::SetpcpPowerCubeProgramm(_TPowerCubeProgramm programm)
{
    for (const TProgramm& p : kProgramme) {
        if (p.programm == programm) {
            pcpPowerCubeProgramm = p.programm;
            EsName("Ereignis")->vWert = Variant(p.code);
            asProgrammName = ArtName(p.name);
            return;
        }
    }
    // A value outside the table, say 5, is stored as pcpSpirometrie but keeps the distinct code
    // "USPIRO".
    pcpPowerCubeProgramm = pcpSpirometrie;
    EsName("Ereignis")->vWert = Variant("USPIRO");
    asProgrammName = ArtName(kTextSpirometrie);
}

bool TSpirometrie::AfterRead(TIBDatabase*, TIBTransaction*)
{
    // Also normalises the code in memory: a row read with "UMVV" gives pcpMVV, and the setter then
    // puts "USPIROMVV" into Ereignis.
    SetpcpPowerCubeProgramm(SpiroProgrammAusCode(VarToStr(EsName("Ereignis")->vWert)));
    return true;
}

AnsiString TSpirometrie::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                         TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 33;
    p.nNachEigenemStart = 7;
    // A single mark, since the event row is the only row.
    p.nNachZeile = {67};
    p.nNachEigenemCommit = 95;
    return CompositeInsert(db, datasets, tr, asProgrammName, p);
}

bool TSpirometrie::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TSpirometrie::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    const AnsiString action = LoadStr(15136);
    bool ok = false;
    if (db) {
        DBProgress(action, asProgrammName, "", 33);
        const bool warNeu = bNeu;
        bNeu = true;  // the base read clears it when it finds the row
        ok = TDBObject::ReadFromDB(db, tr);
        // A read can succeed without finding a row; bNeu still being true is what tells the two
        // apart.
        if (ok && bNeu) {
            ShowErrorBox("Die Untersuchung " + VarToStr(ePK->vWert) +
                         " ist in der Datenbank nicht vorhanden.");
            ok = false;
        }
        // A failed read puts the old flag back, so an object that counted as stored does not turn
        // into a new one.
        if (ok)
            DBProgress(action, asProgrammName, "", 95);
        else
            bNeu = warNeu;
    }
    DBProgress(action, asProgrammName, "", 100);
    return ok;
}

bool TSpirometrie::UpdateInDB(TIBDatabase*, TDataSetList*, TIBTransaction*)
{
    return true;
}

bool TSpirometrie::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, asProgrammName);
}

bool TSpirometrie::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    // Without children the base class's change of the one row is enough.
    return TDBObject::ChangeCreateUserDate(db, tr);
}
