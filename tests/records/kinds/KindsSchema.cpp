/*
 * Runs up to three statements in a fixed order: one ALTER TABLE built from the column array, then
 * two procedures whose text Lookup generates from pairs of output name and child code. A single
 * column, NTYP_, decides whether the whole sequence runs or none of it. Column entries and pairs
 * are pasted into the SQL as they stand, so each column entry must carry both its name and its
 * type.
 */
#include "KindsSchema.h"

#include <string>
#include <utility>
#include <vector>

#include "records/TestEKG.h"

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
    // Both strings grow from the same pair in the same pass, so an output that is declared is also
    // assigned. For VCSIGNALSUR_ and UREKGNKSIGN the body gains "VCSIGNALSUR_ =
    // FNGETCHILDSUR_(:VCPATEREIGNISSUR_, 'UREKGNKSIGN'); ".
    std::string returns, body;
    for (const auto& [out, code] : outputs) {
        returns += (returns.empty() ? "" : ", ") + out + " VARCHAR(30)";
        body += out + " = FNGETCHILDSUR_(:VCPATEREIGNISSUR_, '" + code + "'); ";
    }
    // SUSPEND hands the filled outputs to the caller as one row; a SELECT from the procedure would
    // return no row without it.
    return "CREATE OR ALTER PROCEDURE " + name + " (VCPATEREIGNISSUR_ VARCHAR(30)) RETURNS (" +
           returns + ") AS BEGIN " + body + "SUSPEND; END";
}

}  // namespace

void AddKindsUpdateObjects(TIBDatabase& db)
{
    // NTYP_ is itself one of the added columns and stands for the procedures too: once it exists,
    // neither they nor a column later added to the array reach that database.
    if (ColumnExists(db, "TBULASTPROFIL_", "NTYP_"))
        return;
    std::string alter = "ALTER TABLE TBULASTPROFIL_ ";
    // The opening text ends in a space and a column entry ends in its type, so the last character
    // tells whether a comma is due: "ADD BAGVESAKTIV_ DOBOOL_, ADD BAGVTACHAKTIV_ DOBOOL_" and so
    // on.
    for (const char* c : kLastProfilSpalten)
        alter += std::string(alter.back() == ' ' ? "" : ", ") + "ADD " + c;
    ExecSql(db, alter);
    ExecSql(db, Lookup("SPGETUREKGNKSUR_", {{"VCUPARAUFNSUR_", "UREKGNKPARAUFN"},
                                            {"VCUPARAUSWSUR_", "UREKGNKPARAUSW"},
                                            {"VCSIGNALSUR_", "UREKGNKSIGN"},
                                            {"VCNKXMLSUR_", "UREKGNKXML"},
                                            {"VCNKVERMSUR_", "UREKGNKVERM"},
                                            {"VCNKBEFUNDSUR_", "UREKGNKBEF"}}));
    ExecSql(db, Lookup("SPGETLAKTSTSUR_", {{"VCLAKTSTPARAUFNSUR_", "ULAKTATPARAUFN"},
                                           {"VCLAKTSTPARAUSWSUR_", "ULAKTATPARAUSW"},
                                           {"VCLAKTSTDATSUR_", "ULAKTATROH"},
                                           {"VCLAKTSTTRENDSUR_", "ULAKTATTREND"},
                                           {"VCLAKTSTLPSUR_", "ULAKTATLP"}}));
}
