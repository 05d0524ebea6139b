// Which record class an examination row becomes, and the xDT identifier
// tables: without a database.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "facade/UntersuchungsKlassen.h"
#include "facade/XDTKuerzel.h"
#include "holter/edcLZEKG.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswertung.h"
#include "support/SettingsFixture.h"
#include "training/edcRehaTraining.h"

namespace {

// Checks which record class an event code leads to under each kind of host, and how xDT test
// identifiers and event codes translate into each other. The class tests run over a shared table
// of expected results: a helper asks for a factory, lets it build a record and reports the
// record's actual class, or void when there is no factory. The translation tests need no records
// and compare plain pairs of text, where an empty text means that no counterpart exists.
struct KlassenFall {
    const char* code;
    std::type_index klasse;  // typeid(void): no class
};

// The rows from "ulbdm" on are near misses that must give no class: lower case, a trailing space,
// a code cut short, a suffix without underscore. USPIRO is still a spirometry, for instance, while
// USPIR is nothing.
const KlassenFall kDiagnostik[] = {
    {"UREKGNK", typeid(TRuheEKGNK)},
    {"UREKG", typeid(TRuheEKG)},
    {"UBEKG", typeid(TBelastungsEKG)},
    {"UBEKG_SPIRO", typeid(TBelastungsEKG)},
    {"UBEKG_LAKTAT", typeid(TBelastungsEKG)},
    {"UBEKG_SPIRO_LAKTAT", typeid(TBelastungsEKG)},
    {"URYEKG", typeid(TRhythmusEKG)},
    {"URTRAIN", typeid(TRehaTraining)},
    {"URTRAINAUSW", typeid(TRTAuswertung)},
    {"ULBDM", typeid(TLangzeitBlutdruckMessung)},
    {"ULZEKG", typeid(TLangzeitEKG)},
    {"USPIROMETRIE", typeid(TSpirometrie)},
    {"USPIROMVV", typeid(TSpirometrie)},
    {"USPIRO", typeid(TSpirometrie)},
    {"UIPN", typeid(TIPNTest)},
    {"ULAKTAT", typeid(TLaktatTest)},
    {"ULAKTATSTUFE", typeid(TLaktatTest)},
    {"UAREKG", typeid(TArchivUntersuchung)},
    {"UARCHIV", typeid(TArchivUntersuchung)},
    {"ulbdm", typeid(void)},
    {"UREKG ", typeid(void)},
    {"USPIR", typeid(void)},
    {"UBEKGX", typeid(void)},
    {"U", typeid(void)},
    {"", typeid(void)},
    {"INFOALLG", typeid(void)},
};

// Builds the record to learn its class, since the factory alone does not reveal it. The typeid of
// a dereferenced pointer gives the dynamic type because the records are polymorphic. The context
// defaults to an empty one, which is enough where only the class matters.
std::type_index Erzeugt(TAnwendung aw, const std::string& code, TUntersuchungsKontext k = {})
{
    const TUntersuchungsFabrik fabrik = UntersuchungsKlasse(aw, code);
    if (!fabrik)
        return typeid(void);
    const std::unique_ptr<TUntersuchung> u = fabrik(k);
    return typeid(*u);
}

// The records write their settings defaults when they are made.
class UntersuchungsKlassen : public SettingsFixture {};

TEST_F(UntersuchungsKlassen, DiagnosticHostsChooseByCodeExactOrByPrefix)
{
    const std::type_index keine = typeid(void);
    for (const KlassenFall& fall : kDiagnostik) {
        EXPECT_EQ(Erzeugt(awEKG, fall.code), fall.klasse) << fall.code;
        // The other diagnostic hosts share the table.
        for (TAnwendung aw : {awVetEKG, awEKGHL7})
            EXPECT_EQ(static_cast<bool>(UntersuchungsKlasse(aw, fall.code)), fall.klasse != keine)
                << aw << " " << fall.code;
    }
}

TEST_F(UntersuchungsKlassen, RehabilitationHostLoadsTrainingsOnly)
{
    for (const KlassenFall& fall : kDiagnostik) {
        const std::string code = fall.code;
        // Reuses the diagnostic table, so each code known there, apart from the two training
        // codes, is shown to be refused here.
        const bool training = code == "URTRAIN" || code == "URTRAINAUSW";
        EXPECT_EQ(Erzeugt(awReha, code), training ? fall.klasse : std::type_index(typeid(void)))
            << code;
    }
    // Longer, shorter and lower-case variants: the rehabilitation host accepts no prefix.
    for (const char* code : {"URTRAINX", "URTRA", "urtrain", "URTRAINKDAT"})
        EXPECT_EQ(Erzeugt(awReha, code), std::type_index(typeid(void))) << code;
}

TEST_F(UntersuchungsKlassen, WithoutHostKindEveryCodeGivesTheBaseRecord)
{
    // A known code, a lower-case one and an empty one all lead to the same plain record, so the
    // code plays no part without a host kind. The factory is called unchecked because one must
    // exist for every code here.
    for (const char* code : {"UREKG", "ulbdm", ""}) {
        const std::unique_ptr<TUntersuchung> u = UntersuchungsKlasse(awKeine, code)({});
        EXPECT_EQ(std::type_index(typeid(*u)), std::type_index(typeid(TUntersuchung)));
        // The base record is made for patient "0" and without a data module.
        EXPECT_EQ(VarToStr(u->FKName("FKPatient")->vWert), "0");
        EXPECT_EQ(u->dmUntersuchung, nullptr);
    }
}

TEST_F(UntersuchungsKlassen, RecordsTakeTheFacadesSettings)
{
    // The two flags differ on purpose: if they were swapped on the way into the Holter record,
    // both checks below would fail.
    const TUntersuchungsKontext k{nullptr, true, false};
    auto lz = UntersuchungsKlasse(awEKG, "ULZEKG")(k);
    auto& holter = dynamic_cast<TLangzeitEKG&>(*lz);
    EXPECT_TRUE(holter.bStatOrgSave);
    EXPECT_FALSE(holter.bEStatOrgSave);
    EXPECT_EQ(holter.patLZEKGAkt, nullptr);
    auto sp = UntersuchungsKlasse(awEKG, "USPIROMVV")(k);
    EXPECT_EQ(dynamic_cast<TSpirometrie&>(*sp).pcpPowerCubeProgramm, pcpSpirometrie);
    auto ar = UntersuchungsKlasse(awEKG, "UAREKG")(k);
    // The record carries UARCHIV even though it was requested as UAREKG.
    EXPECT_EQ(VarToStr(ar->EsName("Ereignis")->vWert), "UARCHIV");
}

TEST(XDTKuerzel, TestIdentifiersToEventCodes)
{
    // Several identifiers may share one code, as EKG00 and EKG01 both give UREKG. The comparison
    // is exact, so "ekg01" gives nothing, and neither does SWUPD00, although SWUP00 is known.
    const std::pair<const char*, const char*> rows[] = {
        {"REHA01", "URTRAIN"},
        {"REHA02", "PATTRKDAT"},
        {"INFO00", "INFOALLG"},
        {"INFO01", "INFOAKT"},
        {"SWUP00", "SWUPDALLG"},
        {"EKG00", "UREKG"},
        {"EKG01", "UREKG"},
        {"EKG02", "URYEKG"},
        {"EKG04", "ULZEKG"},
        {"ERGO00", "UBEKG"},
        {"ERGO01", "UBEKG"},
        {"ERGO05", "UBEKG_SPIRO"},
        {"LUFU00", "USPIROMETRIE"},
        {"LUFU01", "USPIROMETRIE"},
        {"LUFU03", "USPIROMVV"},
        {"BDM00", "ULBDM"},
        {"BDM01", "ULBDM"},
        {"ekg01", ""},
        {"SWUPD00", ""},
        {"EKG03", ""},
        {"", ""},
    };
    for (const auto& [gvk, code] : rows)
        EXPECT_EQ(XDTGVKNachUKuerzel(gvk), code) << gvk;
}

TEST(XDTKuerzel, EventCodesToTestIdentifiers)
{
    // UBEKG_LAKTAT and UIPN have record classes of their own in the table above but no identifier,
    // so they translate to an empty text.
    const std::pair<const char*, const char*> rows[] = {
        {"URTRAIN", "REHA01"},
        {"PATTRKDAT", "REHA02"},
        {"INFOALLG", "INFO00"},
        {"INFOAKT", "INFO01"},
        {"SWUPDALLG", "SWUPD00"},
        {"UREKGNK", "EKG01"},
        {"UREKG", "EKG01"},
        {"URYEKG", "EKG02"},
        {"UBEKG", "ERGO01"},
        {"ULZEKG", "EKG04"},
        {"UBEKG_SPIRO", "ERGO05"},
        {"USPIROMETRIE", "LUFU01"},
        {"USPIROBGA", "LUFU00"},
        {"USPIROSMOKER", "LUFU00"},
        {"USPIROMVV", "LUFU03"},
        {"ULBDM", "BDM01"},
        {"UBEKG_LAKTAT", ""},
        {"urekg", ""},
        {"UIPN", ""},
        {"", ""},
    };
    for (const auto& [code, gvk] : rows)
        EXPECT_EQ(UKuerzelNachXDTGVK(code), gvk) << code;
}

TEST(XDTKuerzel, TheDirectionsAreNotInverse)
{
    // EKG00 becomes UREKG, and UREKG becomes EKG01: the first identifier is not recovered.
    EXPECT_EQ(UKuerzelNachXDTGVK(XDTGVKNachUKuerzel("EKG00")), "EKG01");
    // Kept as coupled practice systems receive it.
    EXPECT_EQ(UKuerzelNachXDTGVK(XDTGVKNachUKuerzel("SWUP00")), "SWUPD00");
    // UREKGNK becomes EKG01, which leads back to UREKG, so the distinction between the two codes
    // is lost on the way.
    EXPECT_EQ(XDTGVKNachUKuerzel(UKuerzelNachXDTGVK("UREKGNK")), "UREKG");
}

}  // namespace
