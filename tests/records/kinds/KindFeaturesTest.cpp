// What single kinds add: the stress ECG's flags, the resting ECG's findings
// texts from a host, the spirometry programmes and the lactate variant.

#include <gtest/gtest.h>

#include <algorithm>

#include "KindsFixture.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "records/edcUTrDat.h"
#include "records/edcUParAusw.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"
#include "platform/ui/rtf/Rtf.h"

namespace {

using StressECG = KindsTest;

// Walks both flags through their combinations on one object, so a setter has to build the code
// from the state of both flags and not just append a suffix. With both on, the code is
// UBEKG_SPIRO_LAKTAT. Clearing ergospirometry then has to take the suffix out of the middle and
// leave UBEKG_LAKTAT.
TEST_F(StressECG, FlagsFormTheEventCode)
{
    auto u = Neu<TBelastungsEKG>();
    EXPECT_FALSE(u->bErgospirometrie);
    EXPECT_FALSE(u->bLaktatUntersuchung);
    // The steps depend on their order: each starts from the flags the one before left behind, so a
    // reordered or added step changes the codes expected after it.
    const struct {
        void (TBelastungsEKG::*set)(bool);
        bool value;
        const char* code;
    } steps[] = {
        {&TBelastungsEKG::SetbErgospirometrie, true, "UBEKG_SPIRO"},
        {&TBelastungsEKG::SetbLaktatUntersuchung, true, "UBEKG_SPIRO_LAKTAT"},
        {&TBelastungsEKG::SetbErgospirometrie, false, "UBEKG_LAKTAT"},
        {&TBelastungsEKG::SetbLaktatUntersuchung, false, "UBEKG"},
    };
    for (const auto& s : steps) {
        (u.get()->*s.set)(s.value);
        EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), s.code);
    }
    // After the full cycle the child still has its plain code, so the setters left no suffix
    // behind on it.
    EXPECT_EQ(VarToStr(u->bdVerm->EsName("Ereignis")->vWert), "UBEKGVERM");
}

// The insert looks at the load form of the load profile child and turns ergospirometry on when it
// is a SPIRO form, in either case of letters. The lactate flag is independent of that:
// bframpe_spiro with lactate set is stored as UBEKG_SPIRO_LAKTAT. A form without SPIRO leaves the
// flag as the caller set it.
TEST_F(StressECG, SpiroLoadFormSetsErgospirometryOnInsert)
{
    const struct {
        const char* form;
        bool spiroBefore, laktat;
        const char* stored;
    } cases[] = {
        {"BFSTUFE_SPIRO", false, false, "UBEKG_SPIRO"},
        {"bframpe_spiro", false, true, "UBEKG_SPIRO_LAKTAT"},
        {"BFRAMPE", false, false, "UBEKG"},
        {"BFRAMPE", true, false, "UBEKG_SPIRO"},  // the check never clears the flag
    };
    for (const auto& c : cases) {
        // A fresh examination per case keeps flags and key of the previous case from carrying
        // over.
        auto u = Neu<TBelastungsEKG>();
        u->ulpLastProfil->EsName("Belastungsform")->vWert = Variant(c.form);
        u->SetbErgospirometrie(c.spiroBefore);
        u->SetbLaktatUntersuchung(c.laktat);
        const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty()) << c.form;
        // The code is checked in the stored row and not in the object, so the flag must be set
        // before the insert writes the event row. The key is needed in the query because the rows
        // of earlier cases stay in the table.
        EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = '" + key + "'"),
                  c.stored);
    }
}

// The read recognises the suffix without regard to case but takes over the code exactly as stored.
// Going through the setter would rebuild it as UBEKG_LAKTAT, which the last check would notice.
TEST_F(StressECG, ReadSetsFlagsFromTheStoredCodeAndKeepsIt)
{
    const std::string key = Neu<TBelastungsEKG>()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // The setters only produce upper-case codes, so the mixed spelling has to be patched into the
    // row directly.
    Exec("update tbPatEreignis_ set vcEreignis_ = 'UBEKG_laktat' where vcSurrogat_ = '" + key +
         "'");
    auto r = Neu<TBelastungsEKG>();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_TRUE(r->bLaktatUntersuchung);
    EXPECT_FALSE(r->bErgospirometrie);
    EXPECT_EQ(VarToStr(r->EsName("Ereignis")->vWert), "UBEKG_laktat");
}

// The creator change works through the children in list order and ends at the first that fails.
// What was changed before that point stays changed: UBIKGSIGN comes before the trend and has the
// new creator, while the load profile and UBEKGVERM come after it and keep the old one.
TEST_F(StressECG, CreatorChangeStopsAtAFailingTrend)
{
    const std::string key = Neu<TBelastungsEKG>()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Neu<TBelastungsEKG>();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    // The object still holds the trend's key, so its change now finds no row to work on.
    Exec("delete from tbUTrDat_");
    r->VFName("CreateUser")->vWert = Variant("QUELLE");
    // Every record gets the new creator in memory, including those behind the trend. A SYSDBA left
    // in the database can therefore only mean that the record was not reached.
    for (TDBObject* x : r->lDBObjects)
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    EXPECT_FALSE(r->ChangeCreateUserDate(&Db(), nullptr));
    // The blob table holds several children of this examination, so each is picked by its own
    // event code.
    const auto blob = [&](const char* code) {
        return Seen(std::string("select vcCreateUser_ from tbBlobs_ where vcEreignis_ = '") + code +
                    "'");
    };
    EXPECT_EQ(blob("UBIKGSIGN"), "QUELLE");
    EXPECT_EQ(blob("UBEKGVERM"), "SYSDBA");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbULastProfil_"), "SYSDBA");
}

using RestingECG = KindsTest;

// The arguments of FuelleBefund are findings, comment, medication and diagnosis, in that order. An
// empty one means that the text already there is kept, so a host can deliver its texts one by one.
TEST_F(RestingECG, HostFindingsReplaceOnlyTheTextsGiven)
{
    // The imported kind is held through its base type, so one body of checks covers both kinds.
    for (bool nk : {false, true}) {
        std::unique_ptr<TRuheEKG> u = nk ? Neu<TRuheEKGNK>() : Neu<TRuheEKG>();
        TUParAusw& b = *u->uparAusw;
        Fill(*b.EsName("Befund"), "alt");
        // The old diagnosis is longer than its replacement, so a write that failed to cut off the
        // rest would leave a visible tail.
        Fill(*b.EsName("Diagnose"), "alte Diagnose, länger");
        u->FuelleBefund("", "", "", "Herzinsuffizienz");
        EXPECT_EQ(Content(*b.EsName("Diagnose")), "Herzinsuffizienz");
        EXPECT_EQ(Content(*b.EsName("Befund")), "alt");
        u->FuelleBefund("Sinusrhythmus, unauffällig", "K", "M", "");
        // A text that fits CP1252 is stored as it is and not as RTF. The two UTF-8 bytes of ä
        // become the single byte 0xE4.
        EXPECT_EQ(Content(*b.EsName("Befund")), "Sinusrhythmus, unauff\xe4llig");  // 8-bit text
        EXPECT_EQ(Content(*b.EsName("Kommentar")), "K");
        EXPECT_EQ(Content(*b.EsName("Medikation")), "M");
        EXPECT_EQ(Content(*b.EsName("Diagnose")), "Herzinsuffizienz");

        b.EsName("Befundet")->vWert = Variant(true);  // confirmed findings stay
        // None of the four texts is empty here, so only the Befundet flag can hold them back.
        u->FuelleBefund("neu", "neu", "neu", "neu");
        EXPECT_EQ(Content(*b.EsName("Befund")), "Sinusrhythmus, unauff\xe4llig");
        EXPECT_EQ(Content(*b.EsName("Diagnose")), "Herzinsuffizienz");
    }
}

// Texts CP1252 cannot hold: Polish, Greek, Chinese, emoji. Stored, they are
// RTF documents with \uN? escapes, and read back they are the same texts.
TEST_F(RestingECG, HostFindingsOutsideCp1252ComeBackIntact)
{
    const std::string texts[] = {
        "Migotanie przedsionków, częstość 72/min, łagodne zmiany ST",
        "Κολπική μαρμαρυγή, καρδιακή συχνότητα 72",
        "窦性心律，心率72次/分",
        "Befund 😀 unauffällig 🫀",
    };
    // Braces and backslashes are markup in RTF and the line break needs a control word. Unescaped,
    // \Backslash would be read as a command and vanish from the text.
    const std::string mixed = "Zeile 1: łódź\nZeile 2: {Klammern} und \\Backslash\\";
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        auto u = Neu<TRuheEKG>();
        u->FuelleBefund(text, "Kommentar – ż", mixed, "Diagnose: 心");
        TUParAusw& b = *u->uparAusw;
        const std::string stored = Content(*b.EsName("Befund"));
        EXPECT_TRUE(IsRtf(stored)) << stored;
        // Where char is signed, bytes from 0x80 up are negative, so this admits 7-bit characters
        // only and no NUL.
        EXPECT_TRUE(std::all_of(stored.begin(), stored.end(),
                                [](char c) { return c > 0; }));  // escapes only
        // Checked before the insert as well as after the read, so a failure tells whether the
        // conversion or the storage lost the text.
        EXPECT_EQ(RtfToPlainText(stored).toStdString(), text);

        const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        // A second object does the reading, so the texts compared below come from the database and
        // not from memory.
        auto r = Neu<TRuheEKG>();
        r->ePK->vWert = Variant(key);
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
        TUParAusw& a = *r->uparAusw;
        EXPECT_EQ(RtfToPlainText(Content(*a.EsName("Befund"))).toStdString(), text);
        EXPECT_EQ(RtfToPlainText(Content(*a.EsName("Kommentar"))).toStdString(), "Kommentar – ż");
        EXPECT_EQ(RtfToPlainText(Content(*a.EsName("Medikation"))).toStdString(), mixed);
        EXPECT_EQ(RtfToPlainText(Content(*a.EsName("Diagnose"))).toStdString(), "Diagnose: 心");
    }
    // A host's RTF document keeps its markup; only the escapes are added.
    auto u = Neu<TRuheEKG>();
    u->FuelleBefund("{\\rtf1\\ansi\\uc0 {\\b Wynik:} łagodny \\'e4}", "", "", "");
    const std::string stored = Content(*u->uparAusw->EsName("Befund"));
    EXPECT_EQ(stored, "{\\rtf1\\ansi\\uc0 {\\b Wynik:} {\\uc1\\u322?}agodny \\'e4}");
    EXPECT_EQ(RtfToPlainText(stored).toStdString(), "Wynik: łagodny ä");
}

// The child list starts with the three children inherited from the resting ECG, which carry
// UREKGNK codes here instead of UREKG ones, followed by the three that the imported kind adds. The
// order matters, as the comparison is by position.
TEST_F(RestingECG, ImportedKindRenamesTheInheritedChildren)
{
    auto u = Neu<TRuheEKGNK>();
    std::vector<std::string> codes;
    for (TDBObject* c : u->lDBObjects)
        codes.push_back(VarToStr(c->EsName("Ereignis")->vWert));
    EXPECT_EQ(codes, (std::vector<std::string>{"UREKGNKPARAUFN", "UREKGNKPARAUSW", "UREKGNKSIGN",
                                               "UREKGNKXML", "UREKGNKVERM", "UREKGNKBEF"}));
    // The update names the resting ECG, insert and delete the imported kind.
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Neu<TRuheEKGNK>();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    // Insert and read have already reported to the facade, so the list is emptied to leave only
    // the reports of the update.
    facade_.progress.clear();
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Objects(), std::vector<std::string>(10, "Ruhe-EKG"));
    facade_.progress.clear();
    ASSERT_TRUE(r->DeleteFromDB(&Db(), nullptr, nullptr));
    // The imported kind's delete wraps the inherited one: the outer names frame the two reports
    // that the resting ECG makes under its own name.
    EXPECT_EQ(Objects(), (std::vector<std::string>{"Ruhe-EKG (Nihon Kohden)", "Ruhe-EKG",
                                                   "Ruhe-EKG", "Ruhe-EKG (Nihon Kohden)"}));
}

// An update that fails halfway has to take back what it has already written. The findings row is
// removed behind the object's back, so the update gets past the event row and the recording
// parameters and fails at the findings.
TEST_F(RestingECG, ImportedKindUpdateIsAllOrNothing)
{
    auto w = Neu<TRuheEKGNK>();
    Mark(*w, "alt");
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Neu<TRuheEKGNK>();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    Exec("delete from tbUParAusw_");
    // The event row and the recording parameters get new values because they are written before
    // the findings. If they were left unchanged, a missing rollback would not show.
    Mark(*r, "neu");
    Mark(*r->uparAufn, "neu");
    EXPECT_FALSE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(boxes_.Count(), 1u);  // the findings' own box
    // The event row and the recording parameters written before the failure went back.
    EXPECT_EQ(
        Seen("select count(*) from tbPatEreignis_ where cast(blDivers_ as varchar(10)) = 'alt'"),
        "1");
    // Mark puts the tag of a recording into its Gerätetyp, which this column holds.
    EXPECT_EQ(Seen("select count(*) from tbUParAufn_ where vcGeraeteTyp_ = 'neu'"), "0");
}

using Spirometry = KindsTest;

// The constructor derives code, programme and name from the number it is given. A number without a
// code of its own, here 5, yields the bare USPIRO, while programme and name fall back to
// spirometry.
TEST_F(Spirometry, ProgrammeGivesCodeAndName)
{
    const struct {
        int programme;
        const char* code;
        _TPowerCubeProgramm stored;
        const char* name;
    } cases[] = {
        {3, "USPIROMETRIE", pcpSpirometrie, "Spirometrie"},
        {4, "USPIROMVV", pcpMVV, "MVV-Untersuchung"},
        {8, "USPIROBGA", pcpBGA, "BGA-Untersuchung"},
        {9, "USPIROSMOKER", pcpSmoker, "SMOKER-Untersuchung"},
        {5, "USPIRO", pcpSpirometrie, "Spirometrie"},
    };
    for (const auto& c : cases) {
        // The cast lets a plain number reach the constructor, including one that it does not map
        // to a programme.
        auto u = Neu<TSpirometrie>(static_cast<_TPowerCubeProgramm>(c.programme));
        EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), c.code);
        EXPECT_EQ(u->pcpPowerCubeProgramm, c.stored);
        EXPECT_EQ(u->asProgrammName, c.name);
    }
}

// Several stored spellings lead to one programme, and the read replaces the code in memory by the
// current one. UMVV, for example, becomes pcpMVV with USPIROMVV in memory, while the row still
// says UMVV after an update.
TEST_F(Spirometry, ReadMapsStoredCodesBackToTheirProgramme)
{
    const struct {
        const char* stored;
        _TPowerCubeProgramm programme;
        const char* code;  // in memory after the read
    } cases[] = {
        {"USPIROMETRIE", pcpSpirometrie, "USPIROMETRIE"},
        {"USPIRO", pcpSpirometrie, "USPIROMETRIE"},
        {"USPIROMVV", pcpMVV, "USPIROMVV"},
        {"UMVV", pcpMVV, "USPIROMVV"},  // older databases
        {"UBGA", pcpBGA, "USPIROBGA"},
        {"USPIROSMOKER", pcpSmoker, "USPIROSMOKER"},
        {"USMOKER", pcpSmoker, "USPIROSMOKER"},
    };
    const std::string key =
        Neu<TSpirometrie>(pcpSpirometrie)->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    for (const auto& c : cases) {
        // The table holds just this one examination, so the update needs no condition. The same
        // row is recoded for each case.
        Exec(std::string("update tbPatEreignis_ set vcEreignis_ = '") + c.stored + "'");
        // Each object starts out as plain spirometry, so another programme after the read can only
        // stem from the stored code.
        auto r = Neu<TSpirometrie>(pcpSpirometrie);
        r->ePK->vWert = Variant(key);
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr)) << c.stored;
        EXPECT_EQ(r->pcpPowerCubeProgramm, c.programme) << c.stored;
        EXPECT_EQ(VarToStr(r->EsName("Ereignis")->vWert), c.code);
        // The examination counts as stored even though its code in memory may now differ from the
        // one in the row.
        EXPECT_FALSE(r->bNeu);
        // The stored row keeps its code: updates write nothing.
        EXPECT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
        EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_"), c.stored);
    }
}

// A failed read leaves the object marked as new and shows one message box.
TEST_F(Spirometry, ReadingAMissingExaminationFails)
{
    auto r = Neu<TSpirometrie>(pcpMVV);
    r->ePK->vWert = Variant("QSNICHTDA");
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_TRUE(r->bNeu);
    EXPECT_EQ(boxes_.Count(), 1u);
    // Nothing was read, so the name reported must come from the programme passed to the
    // constructor.
    EXPECT_EQ(Objects().back(), "MVV-Untersuchung");
}

TEST_F(Spirometry, BothDeleteFormsReportTheProgrammeName)
{
    for (bool list : {true, false}) {
        auto u = Neu<TSpirometrie>(pcpBGA);
        const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        facade_.progress.clear();
        // A bare nullptr would fit both overloads, so the casts select which delete runs.
        const bool ok =
            list ? u->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr)
                 : u->DeleteFromDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Objects(), (std::vector<std::string>{"BGA-Untersuchung", "BGA-Untersuchung"}));
        // The count covers the whole table, which also shows that the second round starts without
        // leftovers from the first.
        EXPECT_EQ(Seen("select count(*) from tbPatEreignis_"), "0");
    }
}

using LactateTest = KindsTest;

TEST_F(LactateTest, VariantFlagChoosesTheEventCode)
{
    auto u = Neu<TLaktatTest>();
    EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), "ULAKTAT");
    u->SetbOeBHLT(true);
    EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), "ULAKTATOEBHLT");
    // Switching the variant off has to restore the plain code, so the setter writes it in both
    // directions.
    u->SetbOeBHLT(false);
    EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), "ULAKTAT");
}

// The comparison is case-sensitive, unlike the stress ECG's reading of its suffixes: ulaktatOEBHLT
// is read without error but does not set the variant.
TEST_F(LactateTest, ReadSetsTheVariantOnlyForItsExactCode)
{
    auto w = Neu<TLaktatTest>();
    w->SetbOeBHLT(true);
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    for (const char* stored : {"ULAKTATOEBHLT", "ulaktatOEBHLT"}) {
        Exec(std::string("update tbPatEreignis_ set vcEreignis_ = '") + stored + "'");
        auto r = Neu<TLaktatTest>();
        r->ePK->vWert = Variant(key);
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
        // The std::string makes this a comparison of the characters; two const char pointers would
        // be compared by address.
        EXPECT_EQ(r->bOeBHLT, std::string(stored) == "ULAKTATOEBHLT");
    }
}

// The update succeeds but leaves the event code in the row alone, so a variant changed after
// reading exists only in memory. It reaches the database when the examination is made new and
// inserted again.
TEST_F(LactateTest, AChangedVariantReachesTheDatabaseOnlyWithAnInsert)
{
    const std::string key = Neu<TLaktatTest>()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Neu<TLaktatTest>();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    r->SetbOeBHLT(true);
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_"), "ULAKTAT");
    // From here on there are two examinations in the table, the original and the copy, so the
    // queries below select by the copy's key.
    r->MakeNew();
    const std::string copy = r->InsertIntoDBSur(&Db(), nullptr, nullptr);
    EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = '" + copy + "'"),
              "ULAKTATOEBHLT");
    // The child's code does not take part in the variant: it stays ULAKTATLP and gets no OEBHLT.
    EXPECT_EQ(Seen("select vcEreignis_ from tbUEreignis_ where vcPatEreignisSur_ = '" + copy +
                   "' and vcEreignis_ = 'ULAKTATLP'"),
              "ULAKTATLP");
}

// Per child: "u" when its back reference names u, "?" when it names another
// examination, "-" for a child without one.
template <class... Kinds>
std::string BackReferences(TUntersuchung& u)
{
    std::string out;
    for (TDBObject* c : u.lDBObjects) {
        TUntersuchung* back = nullptr;
        // Kept apart from the pointer, so that a child whose back reference is null shows as "?"
        // and is not mistaken for one without a reference.
        bool has = false;
        (..., [&] {
            // The member is read through the concrete type, so each type passed in Kinds must have
            // a usUntersuchung. A child that matches none of them ends up as "-".
            if (auto* k = dynamic_cast<Kinds*>(c)) {
                has = true;
                back = k->usUntersuchung;
            }
        }());
        out += !has ? '-' : back == &u ? 'u' : '?';
    }
    return out;
}

TEST_F(KindsTest, EveryChildWithABackReferenceNamesItsExamination)
{
    // TULastProfil is not in this list, which is why the load profile shows as "-": sixth child of
    // the stress ECG, fifth of the lactate test.
    const auto Refs = [](TUntersuchung& u) {
        return BackReferences<TUParAufn, TUParAusw, TBlobDaten, TUTrDat>(u);
    };
    // The temporary examination lives until the end of the full expression, and Refs returns its
    // string by value, so nothing dangles in the comparison.
    EXPECT_EQ(Refs(*Neu<TRuheEKG>()), "uuu");
    EXPECT_EQ(Refs(*Neu<TRuheEKGNK>()), "uuuuuu");
    EXPECT_EQ(Refs(*Neu<TBelastungsEKG>()), "uuuuu-u");
    EXPECT_EQ(Refs(*Neu<TRhythmusEKG>()), "uuuuuu");
    EXPECT_EQ(Refs(*Neu<TLaktatTest>()), "uuuu-");
}

}  // namespace
