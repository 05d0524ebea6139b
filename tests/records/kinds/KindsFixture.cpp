/*
 * Gives the kind tests one way to prepare an examination, put a recognisable text into its records
 * and look at what was reported and stored. Link ties in the facade whose progress list Percents
 * and Objects read later. Mark and Marked pick the same field for a record type, so a tag written
 * before an insert or update can be compared after a read. ChildRows looks past the objects and
 * counts the rows themselves.
 */
#include "KindsFixture.h"

#include "records/edcArchivParAufn.h"
#include "records/edcArchivParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUlastprofil.h"

void KindsTest::Link(TUntersuchung& u)
{
    u.edbProgress = &facade_;
    u.SetedbAkt(&facade_);
    for (TDBObject* child : u.lDBObjects) {
        child->EsName("SWName")->vWert = Variant("Test");
        child->EsName("SWVersion")->vWert = Variant("1.00.000");
    }
}

void KindsTest::Mark(TDBObject& r, const std::string& tag)
{
    if (dynamic_cast<TBlobDaten*>(&r)) {
        // An archived document is read-only once read.
        TEigenschaft& inhalt = *r.EsName("Inhalt");
        if (inhalt.bReadOnly)
            inhalt.SetbReadOnly(false);
        Fill(inhalt, tag);
    } else if (dynamic_cast<TArchivParAufn*>(&r))
        r.EsName("OrgUSur")->vWert = Variant(tag);
    else if (dynamic_cast<TArchivParAusw*>(&r))
        Fill(*r.EsName("Diagnose"), tag);
    else if (dynamic_cast<TUParAufn*>(&r))
        r.EsName("Gerätetyp")->vWert = Variant(tag);
    else if (dynamic_cast<TUParAusw*>(&r))
        Fill(*r.EsName("Diagnose"), tag);
    else if (dynamic_cast<TUTrDat*>(&r))
        Fill(*r.EsName("Pulskurve"), tag);
    else if (dynamic_cast<TULastProfil*>(&r))
        r.EsName("Beschreibung")->vWert = Variant(tag);
    else
        Fill(*r.EsName("Divers"), tag);
}

// Has to name the same field per type as Mark does, or round trips compare unrelated values. A
// record that matches no cast, such as the examination itself, uses Divers.
std::string KindsTest::Marked(TDBObject& r)
{
    if (dynamic_cast<TBlobDaten*>(&r))
        return Content(*r.EsName("Inhalt"));
    if (dynamic_cast<TUParAufn*>(&r))
        return VarToStr(r.EsName("Gerätetyp")->vWert);
    if (dynamic_cast<TArchivParAufn*>(&r))
        return VarToStr(r.EsName("OrgUSur")->vWert);
    if (dynamic_cast<TArchivParAusw*>(&r))
        return Content(*r.EsName("Diagnose"));
    if (dynamic_cast<TUParAusw*>(&r))
        return Content(*r.EsName("Diagnose"));
    if (dynamic_cast<TUTrDat*>(&r))
        return Content(*r.EsName("Pulskurve"));
    if (dynamic_cast<TULastProfil*>(&r))
        return VarToStr(r.EsName("Beschreibung")->vWert);
    return Content(*r.EsName("Divers"));
}

std::vector<int> KindsTest::Percents()
{
    std::vector<int> out;
    for (const auto& p : facade_.progress)
        out.push_back(p.percent);
    return out;
}

std::vector<std::string> KindsTest::Objects() const
{
    std::vector<std::string> out;
    for (const auto& p : facade_.progress)
        out.push_back(p.object);
    return out;
}

// The event row's count comes first, then one count per entry of kChildTables in that order, so a
// fully deleted examination gives eight zeros.
std::string KindsTest::ChildRows(const std::string& eventKey)
{
    std::string n =
        Seen("select count(*) from tbPatEreignis_ where vcSurrogat_ = '" + eventKey + "'");
    for (const char* t : kChildTables)
        n += " " + Seen(std::string("select count(*) from ") + t + " where vcPatEreignisSur_ = '" +
                        eventKey + "'");
    return n;
}
