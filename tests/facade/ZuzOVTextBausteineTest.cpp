// The facade's text-module picker: language, and what it answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmTextBausteine.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Drives the facade's modal text picker against a real database holding one module for language
// "E". A handler registered with the modal runner plays the user, so it must be in place before
// GetTextBausteine is called. The tests compare the returned text and the language the dialog
// received.
class ZuzOVTextBausteine : public SettingsFixture {
protected:
    ZuzOVTextBausteine()
    {
        // EXPECT instead of ASSERT, since gtest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(facade->dmPat()->Connect(db.Path(), "EKG", "x", false, false, false, nullptr));
        TdmPatTexte& texte = *facade->dmPat()->dmTexte;
        texte.TextBausteineOeffnen("E");
        TIBDataSet& ds = *texte.ibdsTextBausteine;
        ds.Append();
        ds.FieldByName("VCKEY3_")->SetAsString("Hello");
        ds.FieldByName("BLINHALT_")->SetAsString("Dear colleague");
        ds.Post();
        texte.TextBausteineSchliessen();
    }

    // The language the picker was opened with; it is answered by the button.
    std::string Language(TBitBtn* TfmTextBausteine::*button)
    {
        std::string language;
        dialogs.On<TfmTextBausteine>([&](TfmTextBausteine& f) {
            language = f.asSprache;
            (f.*button)->click();
        });
        // The empty second argument is what triggers the language fallback.
        facade->GetTextBausteine("", "");
        return language;
    }

    // Declared before the facade, so the database exists first and is destroyed after it.
    testdb::QuillstoreDatabase db;
    std::unique_ptr<TZuzOV> facade = MakeComponent<TZuzOV>();
    TModalRunner dialogs;
    TMessageBoxRecorder boxes;
};

TEST_F(ZuzOVTextBausteine, CancelGivesTheStartTextAndOkTheResult)
{
    dialogs.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        EXPECT_EQ(f.memResult->Text(), "Anfang\nzweite Zeile");
        // Changes the memo before cancelling, so the answer must come from the start text and not
        // from the memo.
        f.bbtnInsert->click();
        f.bbtnCancel->click();
    });
    // The memo shows plain "\n", while the answer keeps "\r\n".
    EXPECT_EQ(facade->GetTextBausteine("Anfang\r\nzweite Zeile", "E"), "Anfang\r\nzweite Zeile");

    dialogs.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        f.bbtnInsert->click();
        f.bbtnInsert->click();
        f.bbtnOK->click();
    });
    // "Anfang" is gone: the inserted module replaces the start text, and the second one follows on
    // a new line.
    EXPECT_EQ(facade->GetTextBausteine("Anfang", "E"), "Dear colleague\r\nDear colleague");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVTextBausteine, LanguageFallsBackToTheFacadesThenGerman)
{
    EXPECT_EQ(Language(&TfmTextBausteine::bbtnCancel), "D");
    facade->asTxtSprache = "E";
    EXPECT_EQ(Language(&TfmTextBausteine::bbtnOK), "E");
    dialogs.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        // An explicit language wins over the facade's "E".
        EXPECT_EQ(f.asSprache, "F");
        f.bbtnCancel->click();
    });
    facade->GetTextBausteine("", "F");
}

}  // namespace
