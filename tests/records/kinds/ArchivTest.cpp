// What the archived examination adds to the common kind behaviour: its
// event codes, a document held as a read-only file and the owner-only copy
// each read makes of it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "KindsFixture.h"
#include "platform/sys/Files.h"
#include "platform/sys/TempFiles.h"
#include "records/edcArchivUntersuchung.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class Archive : public KindsTest {
protected:
    std::unique_ptr<TArchivUntersuchung> New(const AnsiString& code = "")
    {
        return Neu<TArchivUntersuchung>(code);
    }

    // Stores an archive of the 2 MB document the way the facade makes one:
    // the host's file, read-only and compressed.
    std::string StoreDocument(const AnsiString& code = "")
    {
        WriteFileAtomic(document_, bytes_);
        auto u = New(code);
        TEigenschaft& inhalt = *u->bdPDF->EsName("Inhalt");
        inhalt.SetbReadOnly(true);
        inhalt.SetasFileName(document_);
        inhalt.SetbKomprimiert(true);
        Fill(*u->aparAusw->EsName("Diagnose"), "KHK");
        const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
        return key;
    }

    std::unique_ptr<TArchivUntersuchung> Read(const std::string& key, bool findingsOnly = false)
    {
        return ReadBack(New(), key, findingsOnly);
    }

    // The copies of documents in the temporary folder.
    std::vector<std::string> Copies() const
    {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(TempDirectory()))
            if (f.path().filename().string().rfind("AUP", 0) == 0)
                out.push_back(f.path().string());
        return out;
    }

    static std::string Bytes(std::size_t n)
    {
        std::mt19937 gen(7);
        std::string s(n, '\0');
        for (char& c : s)
            c = char(gen());
        return s;
    }

    TempDir tmp_;
    ScopedTmpDir useTmp_{tmp_.Path()};
    TempDir host_;
    std::string document_ = host_.File("befund.pdf");
    std::string bytes_ = Bytes(2 * 1024 * 1024);
};

TEST_F(Archive, EventCodeAndChildDeclarations)
{
    const struct {
        const char* given;
        const char* code;
    } cases[] = {{"", "UARCHIV"}, {"UAREKG", "UAREKG"}};
    for (const auto& c : cases) {
        auto u = New(c.given);
        EXPECT_EQ(VarToStr(u->EsName("Ereignis")->vWert), c.code);
        const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = '" + key + "'"),
                  c.code);
        EXPECT_EQ(Seen("select list(vcEreignis_) from (select vcEreignis_ from tbUEreignis_ "
                       "where vcPatEreignisSur_ = '" +
                       key + "' order by vcSurrogat_)"),
                  "UARCHIVPARAUFN,UARCHIVPARAUSW,UARCHIVPDF");
    }
    auto u = New();
    EXPECT_EQ(u->asPDFDatei, "");
    EXPECT_TRUE(u->bdPDF->EsName("Inhalt")->bForceFileStream);
    EXPECT_EQ(u->bdPDF->usUntersuchung, u.get());
    EXPECT_EQ(u->aparAusw->usUntersuchung, u.get());
    // "Befundet" starts as an integer, the other flags as flags.
    EXPECT_EQ(u->aparAusw->EsName("Befundet")->vWert.VarType(), varInteger);
    EXPECT_EQ(u->aparAusw->EsName("Pathologisch")->vWert.VarType(), varBoolean);
    EXPECT_EQ(u->aparAusw->EsName("BefundetAm")->asFormat, "dd/mm/yyyy hh:nn");
}

TEST_F(Archive, DocumentIsStoredReadUpdatedAroundAndDeleted)
{
    const std::string key = StoreDocument("UAREKG");
    EXPECT_TRUE(ReadFileBytes(document_) == bytes_);  // the host's file is left as it was

    auto r = Read(key);
    TEigenschaft& inhalt = *r->bdPDF->EsName("Inhalt");
    EXPECT_TRUE(inhalt.bReadOnly);
    EXPECT_NE(inhalt.asFileName, document_);
    EXPECT_TRUE(Content(inhalt) == bytes_);
    // The copy for the host: "AUP....PDF" in the temporary folder, the
    // document's bytes, readable by its owner only.
    const std::string copy = r->asPDFDatei;
    EXPECT_EQ(ExtractFilePath(copy), TempDirectory());
    EXPECT_EQ(ExtractFileName(copy).substr(0, 3), "AUP");
    EXPECT_EQ(ExtractFileExt(copy), ".PDF");
    EXPECT_TRUE(ReadFileBytes(copy) == bytes_);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An update writes recording data and findings, not the event row
    // and not the document, though both changed in memory.
    Fill(*r->EsName("Divers"), "neu");
    inhalt.SetbReadOnly(false);
    Fill(inhalt, "kein PDF");
    Fill(*r->aparAusw->EsName("Diagnose"), "KHK, Zustand nach PTCA");
    r->aparAufn->EsName("UEnde")->vWert = Variant(TDateTime(42000.5));
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    auto again = Read(key);
    EXPECT_EQ(Content(*again->EsName("Divers")), "");
    EXPECT_TRUE(Content(*again->bdPDF->EsName("Inhalt")) == bytes_);
    EXPECT_EQ(Content(*again->aparAusw->EsName("Diagnose")), "KHK, Zustand nach PTCA");
    EXPECT_EQ(again->aparAufn->EsName("UEnde")->vWert.AsDateTime(), TDateTime(42000.5));

    ASSERT_TRUE(again->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    EXPECT_EQ(ChildRows(key), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(Archive, EachReadReplacesTheCopyAndTheLastGoesWithTheExamination)
{
    const std::string key = StoreDocument();
    {
        auto r = Read(key);
        const std::string first = r->asPDFDatei;
        ASSERT_TRUE(FileExists(first));
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
        EXPECT_FALSE(FileExists(first));
        EXPECT_EQ(Copies(), std::vector<std::string>{r->asPDFDatei});
        // A findings-only read brings no document: no copy, no name.
        r->bNurBefund = true;
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
        EXPECT_EQ(r->asPDFDatei, "");
        EXPECT_TRUE(Copies().empty());
        r->bNurBefund = false;
        ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
        EXPECT_EQ(Copies().size(), 1u);
    }
    EXPECT_TRUE(Copies().empty());
}

TEST_F(Archive, FailedCopyLeavesNoNameAndNoEarlierCopy)
{
    const std::string key = StoreDocument();
    auto r = Read(key);
    const std::string first = r->asPDFDatei;
    ASSERT_TRUE(FileExists(first));
    {
        const ScopedTmpDir missing(tmp_.File("fehlt"));
        EXPECT_TRUE(r->ReadFromDB(&Db(), nullptr));
    }
    EXPECT_EQ(r->asPDFDatei, "");
    EXPECT_FALSE(FileExists(first));
    // Without a database there is no read and no copy.
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_FALSE(r->ReadFromDB(nullptr, nullptr));
    EXPECT_TRUE(Copies().size() == 1 && FileExists(r->asPDFDatei));
}

TEST_F(Archive, CreatorChangeStopsAtTheFirstFailure)
{
    const std::string key = StoreDocument();
    auto r = Read(key);
    Exec("delete from tbArchivParAusw_");
    r->VFName("CreateUser")->vWert = Variant("QUELLE");
    for (TDBObject* x : r->lDBObjects)
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    EXPECT_FALSE(r->ChangeCreateUserDate(&Db(), nullptr));
    EXPECT_EQ(Seen("select vcCreateUser_ from tbPatEreignis_"), "QUELLE");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbArchivParAufn_"), "QUELLE");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbBlobs_"), "SYSDBA");
}

}  // namespace
