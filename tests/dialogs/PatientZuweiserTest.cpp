// The referrer of a patient in the patient dialog and frame: shown by its
// match code, chosen in the referrer book's dialog, read again for it, and
// the book saved through the facade when it changed.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "db/RecordProbes.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfrPatient.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/ZuweiserBlob.h"
#include "records/edfmZuweiser.h"

namespace {

class PatientZuweiser : public PatientDBTest {
protected:
    PatientZuweiser()
    {
        RegisterRecordDialogs();
        TZuweiserAdressen book(nullptr);
        for (auto [key, code] : {std::pair{"K1", "Cramer"}, {"K2", "Bauer"}}) {
            auto a = std::make_unique<TZuweiserAdresse>();
            a->Surrogat = key;
            a->MatchCode = code;
            a->Aktiv = true;
            book.AddZuweiserAdresse(std::move(a));
        }
        TMemoryStream s;
        EXPECT_TRUE(book.Write(&s, true));
        blob_.bytes = s.Bytes();
        blob_.Attach(*facade_, &Dm());
    }

    // The stored book's match code of a key, "" when there is none.
    std::string Gespeichert(const std::string& key)
    {
        TZuweiserAdressen book(nullptr);
        TMemoryStream s(blob_.bytes);
        book.Read(&s, false);
        const TZuweiserAdresse* a = book.GetZuweiserAdressenBySurrogat(key);
        return a ? a->MatchCode : "";
    }

    // Queues an answer of the referrer dialog: the row of key (none: as it
    // is), renamed when name is given, then chosen or not.
    void Zuweiser(std::string key, bool waehlen, std::string name = "")
    {
        dialogs_.On<TfmZuweiser>([=](TfmZuweiser& f) {
            TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
            if (!key.empty())
                t.Locate("Surrogat", Variant(key));
            if (!name.empty()) {
                t.Edit();
                t.FieldByName("MatchCode").SetAsString(name);
            }
            (waehlen ? f.BitBtn2 : f.BitBtn1)->click();
        });
    }

    ZuweiserBlob blob_;
    TModalRunner dialogs_;
};

}  // namespace

TEST_F(PatientZuweiser, DialogShowsChoosesAndClearsTheReferrerWritingTheBookWhenChanged)
{
    auto p = NewPatient();
    p->EsName("Zuweiser")->vWert = Variant("K2");
    dialogs_.On<TfmPatient>([this](TfmPatient& f) {
        EXPECT_EQ(f.cedZuweiser->Text(), "Bauer");
        EXPECT_EQ(f.edZwSur->Text(), "K2");
        EXPECT_FALSE(f.edZwSur->isVisible());
        f.cedZuweiser->OnButtonClick();
        EXPECT_EQ(f.edZwSur->Text(), "K1");
        EXPECT_EQ(f.cedZuweiser->Text(), "Neu");
        EXPECT_EQ(Gespeichert("K1"), "Neu");
        f.cedZuweiser->OnButtonClick();
        EXPECT_EQ(f.edZwSur->Text(), "");
        EXPECT_EQ(f.cedZuweiser->Text(), "");
        f.cedZuweiser->OnButtonClick();
        f.bbtnOK->click();
    });
    Zuweiser("K1", true, "Neu");
    Zuweiser("K1", false);
    Zuweiser("K2", true);
    EXPECT_EQ(p->Edit(), mrOk);
    EXPECT_EQ(blob_.saves, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(blob_.writes, 1);  // only the renaming changed the book
    EXPECT_EQ(blob_.loads, 4);   // the fill, and each dialog reads the book again
    EXPECT_EQ(VarToStr(p->EsName("Zuweiser")->vWert), "K2");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The patient names a referrer only once the book holding it is stored.
TEST_F(PatientZuweiser, BookThatIsNotStoredLeavesThePatientsReferrer)
{
    blob_.fails = true;
    boxes_.Answer(IDOK).Answer(IDNO);  // no further try
    const std::string vorher = blob_.bytes;
    auto p = NewPatient();
    p->EsName("Zuweiser")->vWert = Variant("K2");
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.cedZuweiser->OnButtonClick();
        EXPECT_EQ(f.edZwSur->Text(), "K2");
        EXPECT_EQ(f.cedZuweiser->Text(), "Bauer");
        f.bbtnOK->click();
    });
    Zuweiser("K1", true, "Neu");
    EXPECT_EQ(p->Edit(), mrOk);
    EXPECT_EQ(VarToStr(p->EsName("Zuweiser")->vWert), "K2");
    EXPECT_EQ(blob_.bytes, vorher);
    ASSERT_EQ(boxes_.Count(), 2u);  // the failed store's, and the question
    EXPECT_NE(boxes_.Last().Text.find("noch einmal versuchen"), std::string::npos)
        << boxes_.Last().Text;
    // The patient does not keep the book that was not stored.
    EXPECT_EQ(p->GetzalAkt()->GetZuweiserAdressenBySurrogat("K1")->MatchCode, "Cramer");
}

TEST_F(PatientZuweiser, FrameChoosesTheReferrerItSaves)
{
    auto p = NewPatient();
    QWidget host;
    IPatientFrame* frame = nullptr;
    ASSERT_TRUE(p->EditFrameAnzeigen(frame, &host, 0, 0));
    auto& f = dynamic_cast<TfrPatient&>(frame->Widget());
    p->FrameEditAndSaveToDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr, false);
    EXPECT_EQ(f.cedZuweiser->Text(), "");
    Zuweiser("K2", true);
    f.cedZuweiser->OnButtonClick();
    EXPECT_EQ(f.edZwSur->Text(), "K2");
    EXPECT_EQ(f.cedZuweiser->Text(), "Bauer");
    EXPECT_EQ(blob_.saves.size(), 1u);
    f.bbtnOK->click();
    EXPECT_EQ(Seen("select vcZuweiserSur_ from tbPatient_"), "K2");

    // A stored patient shows its referrer when the frame is filled again.
    auto gelesen = Read(Seen("select vcSurrogat_ from tbPatient_"));
    ASSERT_TRUE(gelesen->EditFrameAnzeigen(frame, &host, 0, 0));
    f.cedZuweiser->SetText("");
    gelesen->FrameEdit();
    EXPECT_EQ(f.cedZuweiser->Text(), "Bauer");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A stored book that cannot be read whole is no book: the referrer dialog
// does not open on it and nothing is written over it.
TEST_F(PatientZuweiser, BookWhoseReadFailedLeavesTheStoredBlobAsItWas)
{
    const std::string vorher = blob_.bytes.substr(0, blob_.bytes.size() - 30);
    blob_.bytes = vorher;
    auto p = NewPatient();
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.cedZuweiser->OnButtonClick();
        f.bbtnCancel->click();
    });
    p->Edit();
    EXPECT_EQ(dialogs_.Shown().size(), 1u);  // the patient dialog only
    EXPECT_TRUE(blob_.saves.empty());
    EXPECT_EQ(blob_.bytes, vorher);
    // The fill's and the button's load errors, one each.
    EXPECT_EQ(blob_.loads, 2);
    EXPECT_EQ(boxes_.Count(), 2u);
}

TEST_F(PatientZuweiser, NothingWithoutTheFacadeOwningTheDataModule)
{
    auto owner = MakeComponent<TComponent>();
    TdmPat* fremd = NewComponent<TdmPat>(owner.get());
    for (TdmPat* dm : {static_cast<TdmPat*>(nullptr), fremd}) {
        TPatient p(awEKG, dm, false);
        EXPECT_EQ(p.GetzalAkt(), nullptr);
        dialogs_.On<TfmPatient>([](TfmPatient& f) {
            f.cedZuweiser->OnButtonClick();
            f.bbtnCancel->click();
        });
        p.Edit();
    }
    EXPECT_EQ(dialogs_.Shown().size(), 2u);  // the patient dialogs only
    EXPECT_EQ(blob_.loads, 0);
    EXPECT_TRUE(blob_.saves.empty());
}
