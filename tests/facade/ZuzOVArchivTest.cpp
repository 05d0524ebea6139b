// Archived examinations made through the facade from a PDF print: the
// archive code of each kind, the source's key, period and findings, the
// document on the host's file, kinds that cannot be archived and missing
// or empty documents.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UntersuchungFixture.h"
#include "abpm_fitness/LBDMMesswert.h"
#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/RecordProbes.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "support/TempDir.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"

namespace {

// A TDateTime counts days, so kBeginn + 1 is the next day at 9:30 and kBeginn + 0.5 is 21:30 on
// the same day.
const TDateTime kBeginn = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0);

// A kind that can be archived: a new object of it, where its begin and
// findings are, and the archive's code.
struct ArchivFall {
    // Written into the new object's Ereignis before archiving. The class alone does not settle it:
    // TBelastungsEKG and TLaktatTest each serve two rows that differ only in this code.
    const char* code;
    std::function<std::unique_ptr<TUntersuchung>(TdmPat*)> neu;
    // Gives a pointer into the examination passed in. The examination keeps ownership, so the
    // result must not be deleted or outlive it.
    std::function<TDBObject*(TUntersuchung&)> aufn;
    // Property name of the begin in the recording part. It differs by kind: most rows use UBeginn,
    // the training uses Trainingsbeginn and TIPNTest uses UntersuchungsBeginn.
    const char* beginn;
    std::function<TDBObject*(TUntersuchung&)> ausw;
    // Expected Ereignis of the archive, written out in full instead of being derived from code, so
    // that a wrong mapping in the facade cannot be hidden by the same rule in the test.
    const char* archiv;
};

// T is named by the caller and Args are deduced. The arguments are captured by value because the
// factory lives on in the table after Neu has returned. Neu<TLangzeitEKG>(nullptr, false) later
// builds TLangzeitEKG("", dm, nullptr, false).
template <class T, class... Args>
std::function<std::unique_ptr<TUntersuchung>(TdmPat*)> Neu(Args... args)
{
    return [=](TdmPat* dm) -> std::unique_ptr<TUntersuchung> {
        return std::make_unique<T>("", dm, args...);
    };
}

// Wraps a pointer to a unique_ptr member, so that the table can reach parts of different classes
// through one function type. T and R are deduced from the member.
template <class T, class R>
std::function<TDBObject*(TUntersuchung&)> Kind(std::unique_ptr<R> T::*member)
{
    // The downcast is unchecked: the factory in the same row must build a T or a class derived
    // from it. The TRuheEKGNK row relies on this, as it uses members named through TRuheEKG.
    return [member](TUntersuchung& u) -> TDBObject* { return (static_cast<T&>(u).*member).get(); };
}

// One row for each code that the first test archives. A new kind needs a row here, with a factory
// and accessors that agree on the class.
const ArchivFall kFaelle[] = {
    {"UREKGNK", Neu<TRuheEKGNK>(), Kind(&TRuheEKG::uparAufn), "UBeginn", Kind(&TRuheEKG::uparAusw),
     "UAREKGNK"},
    {"UREKG", Neu<TRuheEKG>(), Kind(&TRuheEKG::uparAufn), "UBeginn", Kind(&TRuheEKG::uparAusw),
     "UAREKG"},
    {"URYEKG", Neu<TRhythmusEKG>(), Kind(&TRhythmusEKG::uparAufn), "UBeginn",
     Kind(&TRhythmusEKG::uparAusw), "UARYEKG"},
    {"UBEKG", Neu<TBelastungsEKG>(), Kind(&TBelastungsEKG::uparAufn), "UBeginn",
     Kind(&TBelastungsEKG::uparAusw), "UABEKG"},
    {"UBEKG_LAKTAT", Neu<TBelastungsEKG>(), Kind(&TBelastungsEKG::uparAufn), "UBeginn",
     Kind(&TBelastungsEKG::uparAusw), "UABEKG_LAKTAT"},
    {"URTRAIN", Neu<TRehaTraining>(), Kind(&TRehaTraining::TrKDaten), "Trainingsbeginn",
     Kind(&TRehaTraining::EditErgebnisDaten), "UARTRAIN"},
    {"ULZEKG", Neu<TLangzeitEKG>(nullptr, false), Kind(&TLangzeitEKG::lzekgParAufn), "UBeginn",
     Kind(&TLangzeitEKG::lzekgParAusw), "UALZEKG"},
    {"UIPN", Neu<TIPNTest>(), Kind(&TIPNTest::ipnParAufn), "UntersuchungsBeginn",
     Kind(&TIPNTest::ipnParAusw), "UAIPN"},
    {"ULAKTAT", Neu<TLaktatTest>(), Kind(&TLaktatTest::uparAufn), "UBeginn",
     Kind(&TLaktatTest::uparAusw), "UALAKTAT"},
    {"ULAKTATOEBHLT", Neu<TLaktatTest>(), Kind(&TLaktatTest::uparAufn), "UBeginn",
     Kind(&TLaktatTest::uparAusw), "UALAKTATOEBHLT"},
};

// Gives the findings values that can be told from a blank record: texts derived from the argument,
// a date one day after kBeginn and three flags set to true. Diagnose is left out on purpose, so
// that a test can check that an unfilled text arrives empty.
void FuelleBefund(TDBObject& ausw, const std::string& text)
{
    Fill(*ausw.EsName("Befund"), text);
    Fill(*ausw.EsName("Kommentar"), text + " Kommentar");
    ausw.EsName("BefundetDurch")->vWert = Variant("Dr. Muster");
    ausw.EsName("BefundetAm")->vWert = Variant(TDateTime(kBeginn + 1));
    ausw.EsName("Befundet")->vWert = Variant(true);
    ausw.EsName("XDTExport")->vWert = Variant(true);
    ausw.EsName("Pathologisch")->vWert = Variant(true);
}

TDateTime Zeit(TDBObject& record, const char* name)
{
    return record.EsName(name)->vWert.AsDateTime();
}

class ZuzOVArchiv : public FacadeExaminationTest {
protected:
    // The base class comes first because it provides the facade used below. A failed ASSERT here
    // keeps the test body from running on an inactive facade.
    void SetUp() override
    {
        FacadeExaminationTest::SetUp();
        WriteFileAtomic(pdf, pdfBytes);
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv());
    }
    // The archive's document property.
    static TEigenschaft& Dokument(TArchivUntersuchung& a) { return *a.bdPDF->EsName("Inhalt"); }

    // Must stay declared before pdf, whose initializer calls host.File; members are initialized in
    // the order of their declaration.
    TempDir host;
    const std::string pdf = host.File("befund.pdf");
    const std::string pdfBytes = "%PDF-1.4 Befund des Tages %%EOF";
};

// Sends each row of the table through the overload that takes an examination, then compares the
// archive's code, recording part, findings and document with what was put in.
TEST_F(ZuzOVArchiv, EveryKindGivesItsArchiveWithKeyBeginAndFindings)
{
    for (const ArchivFall& f : kFaelle) {
        SCOPED_TRACE(f.code);
        std::unique_ptr<TUntersuchung> u = f.neu(Dm());
        u->EsName("Ereignis")->vWert = Variant(f.code);
        // The key is set by hand and nothing is stored, so the test can look for a known value in
        // OrgUSur.
        u->ePK->vWert = Variant("QSQUELLE");
        // Only the begin is set. The check of UEnde below therefore expects 0.0 for a source
        // without an end.
        f.aufn(*u)->EsName(f.beginn)->vWert = Variant(kBeginn);
        FuelleBefund(*f.ausw(*u), f.code);

        // The facade returns a raw pointer that the caller owns, hence the unique_ptr.
        std::unique_ptr<TArchivUntersuchung> a(facade->ErzeugeArchivUntersuchung(u.get(), pdf));
        // The failure text shows the last message box, and asks for it only if there is one.
        ASSERT_TRUE(a) << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_EQ(VarToStr(a->EsName("Ereignis")->vWert), f.archiv);
        EXPECT_EQ(VarToStr(a->aparAufn->EsName("OrgUSur")->vWert), "QSQUELLE");
        EXPECT_EQ(Zeit(*a->aparAufn, "UBeginn"), kBeginn);
        EXPECT_EQ(Zeit(*a->aparAufn, "UEnde"), 0.0);
        TDBObject& ausw = *a->aparAusw;
        EXPECT_EQ(Content(*ausw.EsName("Befund")), f.code);
        EXPECT_EQ(Content(*ausw.EsName("Kommentar")), std::string(f.code) + " Kommentar");
        EXPECT_EQ(Content(*ausw.EsName("Diagnose")), "");
        EXPECT_EQ(VarToStr(ausw.EsName("BefundetDurch")->vWert), "Dr. Muster");
        EXPECT_EQ(Zeit(ausw, "BefundetAm"), kBeginn + 1);
        for (const char* flag : {"Befundet", "XDTExport", "Pathologisch"})
            EXPECT_TRUE(ausw.EsName(flag)->vWert.AsBool()) << flag;
        EXPECT_TRUE(Dokument(*a).bKomprimiert);
        EXPECT_TRUE(Dokument(*a).bReadOnly);
        // Although the property is marked as compressed, Content has to give the plain bytes of
        // the file.
        EXPECT_EQ(Content(Dokument(*a)), pdfBytes);
        // The source is left as it was.
        EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), f.code);
    }
    // The boxes are not cleared inside the loop, so a notice raised for any row is caught here.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVArchiv, BloodPressureTakesItsFirstAndLastValidMeasurement)
{
    TLangzeitBlutdruckMessung m("", Dm());
    m.ePK->vWert = Variant("QSLBDM");
    m.Messwerte.resize(4);
    const double zeiten[] = {kBeginn, kBeginn + 0.1, kBeginn + 0.2, kBeginn + 0.3};
    for (std::size_t i = 0; i < 4; ++i) {
        // Resets every field first, so that only the time, the pressure and the exclusion flag
        // differ from an empty measurement.
        m.Messwerte[i] = TLBDMMesswert{};
        m.Messwerte[i].dtZeitpunkt = zeiten[i];
        m.Messwerte[i].nSys = 120;
    }
    // With the first and last measurements excluded, the period must run from index 1 to index 2:
    // kBeginn + 0.1 is 11:54 and kBeginn + 0.2 is 14:18. Taking the outer entries would give 9:30
    // and 16:42.
    m.Messwerte[0].bAusgeschlossen = 1;
    m.Messwerte[3].bAusgeschlossen = 1;
    // The count is a field of its own and is set here to match the resized list.
    m.AnzahlRoh = 4;
    FuelleBefund(*m.lbdmParAusw, "Blutdruck");
    std::unique_ptr<TArchivUntersuchung> a(facade->ErzeugeArchivUntersuchung(&m, pdf));
    ASSERT_TRUE(a) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_EQ(VarToStr(a->EsName("Ereignis")->vWert), "UALBDM");
    EXPECT_EQ(Zeit(*a->aparAufn, "UBeginn"), TDateTime(zeiten[1]));
    EXPECT_EQ(Zeit(*a->aparAufn, "UEnde"), TDateTime(zeiten[2]));
    EXPECT_EQ(Content(*a->aparAusw->EsName("Befund")), "Blutdruck");
}

TEST_F(ZuzOVArchiv, KindsThatCannotBeArchivedGiveTheNoticeWithTheirShortText)
{
    // The same class can be archived under UBEKG. Here the code UBEKG_SPIRO is what rules it out.
    TBelastungsEKG spiroBelastung("", Dm());
    spiroBelastung.EsName("Ereignis")->vWert = Variant("UBEKG_SPIRO");
    TSpirometrie spirometrie("", Dm(), pcpSpirometrie);
    const struct {
        TUntersuchung* u;
        const char* text;
    } faelle[] = {{&spiroBelastung, "Ergospirometrie"}, {&spirometrie, "Spirometrie"}};
    for (const auto& f : faelle) {
        boxes.Clear();
        EXPECT_EQ(facade->ErzeugeArchivUntersuchung(f.u, pdf), nullptr);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Caption, "Hinweis");
        EXPECT_EQ(boxes.Last().Text, std::string("Eine Untersuchung vom Typ \"") + f.text +
                                         "\" kann nicht archiviert werden!");
        // Tests just the icon bit, so other flags may be set as well.
        EXPECT_TRUE(boxes.Last().Flags & MB_ICONINFORMATION);
    }
    // Codes compare exactly.
    boxes.Clear();
    // In lower case the known code UREKG does not match, and the call ends with a notice as for an
    // unknown kind.
    EXPECT_EQ(facade->ErzeugeArchivUntersuchung("urekg", pdf, kBeginn, 0.0), nullptr);
    EXPECT_EQ(boxes.Count(), 1u);
    boxes.Clear();
    // A null examination and an empty code return null silently, unlike a kind that is refused.
    EXPECT_EQ(facade->ErzeugeArchivUntersuchung(nullptr, pdf), nullptr);
    EXPECT_EQ(facade->ErzeugeArchivUntersuchung("", pdf, kBeginn, 0.0), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
}

// The overload with a code has no examination to copy from: the period comes from the arguments,
// while the source key and the findings stay blank.
TEST_F(ZuzOVArchiv, FromACodeTakesTheGivenPeriodAndNoSource)
{
    std::unique_ptr<TArchivUntersuchung> a(
        facade->ErzeugeArchivUntersuchung("URTRAIN", pdf, kBeginn, kBeginn + 0.5));
    ASSERT_TRUE(a) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_EQ(VarToStr(a->EsName("Ereignis")->vWert), "UARTRAIN");
    EXPECT_EQ(Zeit(*a->aparAufn, "UBeginn"), kBeginn);
    EXPECT_EQ(Zeit(*a->aparAufn, "UEnde"), kBeginn + 0.5);
    EXPECT_EQ(VarToStr(a->aparAufn->EsName("OrgUSur")->vWert), "");
    EXPECT_EQ(Content(*a->aparAusw->EsName("Befund")), "");
    EXPECT_FALSE(a->aparAusw->EsName("Befundet")->vWert.AsBool());
    // A freshly built archive serves as the reference, so the check says that this overload leaves
    // the compression flag at its default, whatever that is.
    TArchivUntersuchung neu("", nullptr, "");
    EXPECT_EQ(Dokument(*a).bKomprimiert, Dokument(neu).bKomprimiert);
    EXPECT_EQ(Content(Dokument(*a)), pdfBytes);
}

TEST_F(ZuzOVArchiv, MissingOrEmptyDocumentGivesNullAndCreatesNoFile)
{
    TRuheEKG u("", Dm());
    u.ePK->vWert = Variant("QSQUELLE");
    const std::string fehlt = host.File("fehlt.pdf");
    const std::string leer = host.File("leer.pdf");
    WriteFileAtomic(leer, "");
    for (const std::string& datei : {fehlt, leer}) {
        // Both overloads run against both paths, four calls in all, and each must show exactly one
        // box that names the path.
        for (bool ausCode : {false, true}) {
            boxes.Clear();
            TArchivUntersuchung* a =
                ausCode ? facade->ErzeugeArchivUntersuchung("UREKG", datei, kBeginn, 0.0)
                        : facade->ErzeugeArchivUntersuchung(&u, datei);
            EXPECT_EQ(a, nullptr) << datei;
            // Normally deletes null, which does nothing. It frees the archive if the check above
            // has failed, since EXPECT lets the test go on.
            delete a;
            ASSERT_EQ(boxes.Count(), 1u) << datei;
            EXPECT_EQ(boxes.Last().Caption, "Fehler");
            EXPECT_NE(boxes.Last().Text.find(datei), std::string::npos) << boxes.Last().Text;
        }
    }
    // The failed attempt must not have created the missing file, nor written to the empty one.
    EXPECT_FALSE(FileExists(fehlt));
    EXPECT_EQ(ReadFileBytes(leer), "");
}

TEST_F(ZuzOVArchiv, DocumentThatCannotBeOpenedGivesNull)
{
    // Holds the document open without sharing until the test ends, so the facade's own attempt to
    // open it fails although the file exists and has content.
    TFileStream gesperrt(pdf, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(facade->ErzeugeArchivUntersuchung("UREKG", pdf, kBeginn, 0.0), nullptr);
    // The document's property has shown why.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
}

TEST_F(ZuzOVArchiv, StoredArchiveOfAStoredExaminationReadsBackTheDocument)
{
    TLaktatTest u("", Dm());
    FuelleBefund(*u.uparAusw, "Laktat");
    u.uparAufn->EsName("UBeginn")->vWert = Variant(kBeginn);
    // The source is stored first so that it has a real key. That key must turn up in the archive's
    // recording row, which links the two records.
    const std::string quelle = facade->SpeichereUntersuchung(&u, patient.get(), &profil);
    ASSERT_FALSE(quelle.empty()) << (boxes.Count() ? boxes.Last().Text : "");

    std::unique_ptr<TArchivUntersuchung> a(facade->ErzeugeArchivUntersuchung(&u, pdf));
    ASSERT_TRUE(a) << (boxes.Count() ? boxes.Last().Text : "");
    const std::string key = facade->SpeichereArchivUntersuchung(a.get(), patient.get());
    ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_EQ(Value("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)),
              "UALAKTAT");
    EXPECT_EQ(Value("select vcOrgPatEreignisSur_ from tbArchivParAufn_ where vcSurrogat_ = " +
                    Quoted(VarToStr(a->aparAufn->ePK->vWert))),
              quelle);

    std::unique_ptr<TArchivUntersuchung> gelesen(facade->LadeArchivUntersuchung(key, nullptr));
    ASSERT_TRUE(gelesen);
    ASSERT_FALSE(gelesen->asPDFDatei.empty());
    // Loading puts the document into a file and its path into asPDFDatei, so the bytes are
    // compared through that file.
    EXPECT_EQ(ReadFileBytes(gelesen->asPDFDatei), pdfBytes);
    EXPECT_EQ(Content(*gelesen->aparAusw->EsName("Befund")), "Laktat");
    EXPECT_EQ(Zeit(*gelesen->aparAufn, "UBeginn"), kBeginn);
    // The host's document is untouched.
    EXPECT_EQ(ReadFileBytes(pdf), pdfBytes);
}

// A temporary folder that takes no archive: the document is stored as it
// is, the examination with it, and nothing is told of the archive.
TEST_F(ZuzOVArchiv, ArchiveThatCannotBeWrittenStoresTheDocumentAsItIs)
{
    TRuheEKG u("", Dm());
    std::unique_ptr<TArchivUntersuchung> a(facade->ErzeugeArchivUntersuchung(&u, pdf));
    ASSERT_TRUE(a) << (boxes.Count() ? boxes.Last().Text : "");
    // Without this flag the store would have nothing to compress, and the case tested here would
    // not arise.
    ASSERT_TRUE(Dokument(*a).bKomprimiert);
    const std::string events = Events();
    std::string key;
    {
        // No folder can be made below a file.
        ScopedTmpDir voll(pdf + "/tmp");
        key = facade->SpeichereArchivUntersuchung(a.get(), patient.get());
    }
    ASSERT_FALSE(key.empty());
    // The streamed text is evaluated only when the check fails, so Last is not asked of an empty
    // list.
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    // Exactly one event row is added, so the fallback neither loses the examination nor stores it
    // twice.
    EXPECT_EQ(std::stoi(Events()), std::stoi(events) + 1);
    // The unusable temporary folder is in force for the store alone; its scope has ended before
    // this load.
    std::unique_ptr<TArchivUntersuchung> gelesen(facade->LadeArchivUntersuchung(key, nullptr));
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(ReadFileBytes(gelesen->asPDFDatei), pdfBytes);
}

}  // namespace
