#include "KindsFixture.h"

#include "records/edcUTrDat.h"
#include "training/edcUlastprofil.h"

namespace {

// The load-profile columns that the schema update adds.
constexpr const char* kLastProfilSpalten[] = {
    "BAGVESAKTIV_ DOBOOL_", "BAGVTACHAKTIV_ DOBOOL_", "NAGVESMINUTE_ DOINTEGER_",
    "BLAKTATLASTSTUFE_ DOBOOL_", "BLAKTATLASTRAMPE_ DOBOOL_", "NLAKTATRAMPEMINUTE_ DOINTEGER_",
    "BLAKTATERHOLUNG_ DOBOOL_", "NLAKTATERHOLUNGMINUTE_ DOINTEGER_", "BLAKTATAUTO_ DOBOOL_",
    "BLFRLASTFREI_ DOSTANDARDBLOB_", "BLBDLFREI_ DOSTANDARDBLOB_", "BLBDEFREI_ DOSTANDARDBLOB_",
    "BLDIVERS1_ DOSTANDARDBLOB_", "BLDIVERS2_ DOSTANDARDBLOB_", "NTYP_ DOINTEGER_",
    "NLBPROTOKOLL_ DOINTEGER_", "DLBANFANGGESCHWINDIGKEIT_ DODOUBLEPRECISION_",
    "DLBANFANGSTEIGUNG_ DODOUBLEPRECISION_", "NLBANFANGDAUER_ DOINTEGER_",
    "DLBSTUFEGESCHWINDIGKEIT_ DODOUBLEPRECISION_", "DLBSTUFESTEIGUNG_ DODOUBLEPRECISION_",
    "NLBSTUFEDAUER_ DOINTEGER_", "DLBMAXGESCHWINDIGKEIT_ DODOUBLEPRECISION_",
    "DLBMAXSTEIGUNG_ DODOUBLEPRECISION_", "BLBE1TYP_ DOBOOL_",
    "DLBE1GESCHWINDIGKEITABSWERT_ DODOUBLEPRECISION_", "DLBE1STEIGUNGABSWERT_ DODOUBLEPRECISION_",
    "NLBE1GESCHWINDIGKEITRELWERT_ DOINTEGER_", "NLBE1STEIGUNGRELWERT_ DOINTEGER_",
    "NLBE1DAUER_ DOINTEGER_", "BLBE2TYP_ DOBOOL_",
    "DLBE2GESCHWINDIGKEITABSWERT_ DODOUBLEPRECISION_", "DLBE2STEIGUNGABSWERT_ DODOUBLEPRECISION_",
    "NLBE2GESCHWINDIGKEITRELWERT_ DOINTEGER_", "NLBE2STEIGUNGRELWERT_ DOINTEGER_",
    "NLBE2DAUER_ DOINTEGER_", "BLAKTATLBAUTOSTOP_ DOBOOL_"};

// A key-lookup procedure of the schema update: one output per child code.
std::string Lookup(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& outputs)
{
    std::string returns, body;
    for (const auto& [out, code] : outputs) {
        returns += (returns.empty() ? "" : ", ") + out + " VARCHAR(30)";
        body += out + " = FNGETCHILDSUR_(:VCPATEREIGNISSUR_, '" + code + "'); ";
    }
    return "CREATE OR ALTER PROCEDURE " + name + " (VCPATEREIGNISSUR_ VARCHAR(30)) RETURNS (" +
           returns + ") AS BEGIN " + body + "SUSPEND; END";
}

}  // namespace

KindsTest::KindsTest()
{
    std::string alter = "ALTER TABLE TBULASTPROFIL_ ";
    for (const char* c : kLastProfilSpalten)
        alter += std::string(alter.back() == ' ' ? "" : ", ") + "ADD " + c;
    Exec(alter);
    Exec(Lookup("SPGETUREKGNKSUR_", {{"VCUPARAUFNSUR_", "UREKGNKPARAUFN"},
                                     {"VCUPARAUSWSUR_", "UREKGNKPARAUSW"},
                                     {"VCSIGNALSUR_", "UREKGNKSIGN"},
                                     {"VCNKXMLSUR_", "UREKGNKXML"},
                                     {"VCNKVERMSUR_", "UREKGNKVERM"},
                                     {"VCNKBEFUNDSUR_", "UREKGNKBEF"}}));
    Exec(Lookup("SPGETLAKTSTSUR_", {{"VCLAKTSTPARAUFNSUR_", "ULAKTATPARAUFN"},
                                    {"VCLAKTSTPARAUSWSUR_", "ULAKTATPARAUSW"},
                                    {"VCLAKTSTDATSUR_", "ULAKTATROH"},
                                    {"VCLAKTSTTRENDSUR_", "ULAKTATTREND"},
                                    {"VCLAKTSTLPSUR_", "ULAKTATLP"}}));
}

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
    if (dynamic_cast<TBlobDaten*>(&r))
        Fill(*r.EsName("Inhalt"), tag);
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

std::string KindsTest::Marked(TDBObject& r)
{
    if (dynamic_cast<TBlobDaten*>(&r))
        return Content(*r.EsName("Inhalt"));
    if (dynamic_cast<TUParAufn*>(&r))
        return VarToStr(r.EsName("Gerätetyp")->vWert);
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

std::string KindsTest::ChildRows(const std::string& eventKey)
{
    std::string n = Seen("select count(*) from tbPatEreignis_ where vcSurrogat_ = '" + eventKey + "'");
    for (const char* t : {"tbUParAufn_", "tbUParAusw_", "tbBlobs_", "tbUTrDat_", "tbULastProfil_"})
        n += " " + Seen(std::string("select count(*) from ") + t + " where vcPatEreignisSur_ = '" +
                        eventKey + "'");
    return n;
}
