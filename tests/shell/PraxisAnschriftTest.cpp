// The practice address in WIN.INI and its dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "shell/PraxisAnschriftDlg.h"
#include "shell/PraxisAnschriftKomp.h"
#include "support/SettingsFixture.h"

namespace {

class PraxisAnschriftTest : public SettingsFixture {
protected:
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);

    std::string IniPath() const { return SettingsDir() + "/WIN.INI"; }
    std::string Key(const char* key) const
    {
        // A reader made for each call sees what is stored, not what the component holds. The
        // default tells an absent key from an empty one.
        return TIniFile("WIN.INI").ReadString("kestrel", key, "<fehlt>");
    }
    std::vector<std::string> Values(const TPraxisAnschrift& a) const
    {
        // The same order as in StoredValues, so both can be held against one expected list.
        return {a.asName(), a.asStrasse(), a.asPLZ(), a.asOrt(), a.asTel()};
    }
    std::vector<std::string> StoredValues() const
    {
        return {Key("Name"), Key("Str"), Key("PLZ"), Key("Ort"), Key("Tel")};
    }
};

TEST_F(PraxisAnschriftTest, FreshWorkstationGivesEmptyValuesAndNoFile)
{
    auto* a = new TPraxisAnschrift(owner.get());
    EXPECT_EQ(Values(*a), std::vector<std::string>(5, ""));
    EXPECT_TRUE(a->bBitmapButtons);
    // Empty defaults are not written back: merely making and reading the component leaves no file
    // behind.
    EXPECT_FALSE(FileExists(IniPath()));
    EXPECT_EQ(a->GetasVersionString(), VersionLine("PraxisAnschrift", "1.05.002", "22.08.2002"));
}

TEST_F(PraxisAnschriftTest, SettingOneValueWritesAllFive)
{
    // The byte FC is ü in Latin-1 but not valid UTF-8, so the text has to be converted on reading.
    // PLZ and Ort are missing. The section is spelt with a capital K here and a small one in Key,
    // so the lookup has to ignore case.
    WriteFileAtomic(IniPath(),
                    "[Kestrel]\r\nName=Praxis Dr. M\xFC"
                    "ller\r\nStr=Hauptstr. 1\r\nTel=0221 123\r\n");
    auto* a = new TPraxisAnschrift(owner.get());
    EXPECT_EQ(a->asName(), "Praxis Dr. Müller");  // an old 8-bit file reads as text
    a->SetasOrt("Bonn");
    // PLZ reads as empty and not as "<fehlt>", which shows that the value nobody set was written
    // too.
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"Praxis Dr. Müller", "Hauptstr. 1", "",
                                                        "Bonn", "0221 123"}));
    EXPECT_EQ(TPraxisAnschrift(nullptr).asOrt(), "Bonn");
}

TEST_F(PraxisAnschriftTest, CancelledDialogWritesNothing)
{
    auto* a = new TPraxisAnschrift(owner.get());
    TModalRunner dialogs;
    // The handlers are used up in order, one for each Execute: first the button, then the Escape
    // key.
    dialogs.On<TfmPraxisAnschrift>([](TfmPraxisAnschrift& f) {
        f.edOrt->setText("Köln");
        f.bbtnCancel->click();
    });
    dialogs.On<TfmPraxisAnschrift>([](TfmPraxisAnschrift& f) {
        f.edOrt->setText("Köln");
        PressKey(f.edOrt, Qt::Key_Escape);
    });
    a->Execute();
    a->Execute();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Result, mrCancel);
    EXPECT_EQ(dialogs.Shown()[1].Result, mrCancel);
    EXPECT_EQ(a->asOrt(), "");
    EXPECT_FALSE(FileExists(IniPath()));
}

TEST_F(PraxisAnschriftTest, ConfirmedDialogWritesTheAddress)
{
    auto* a = new TPraxisAnschrift(owner.get());
    a->SetasName("Praxis am Dom");
    TModalRunner dialogs;
    dialogs.On<TfmPraxisAnschrift>([](TfmPraxisAnschrift& f) {
        EXPECT_EQ(f.Caption(), "Anschrift");
        EXPECT_EQ(f.size(), QSize(377, 201));
        EXPECT_EQ(f.edName->Text(), "Praxis am Dom");
        EXPECT_FALSE(f.bbtnOK->icon().isNull());
        f.edStrasse->setText("Straße 5");
        f.edOrt->setText("Köln");
        // Eleven digits are typed and nine kept: the edit drops the last two.
        TypeText(f.edPLZ, "50667123456");
        EXPECT_EQ(f.edPLZ->Text(), "506671234");
        // Return in an edit confirms the dialog as the OK button would; the result is checked
        // after Execute.
        PressKey(f.edTel, Qt::Key_Return);
    });
    a->Execute();
    EXPECT_EQ(dialogs.Shown().at(0).Result, mrOk);
    const std::vector<std::string> expected = {"Praxis am Dom", "Straße 5", "506671234", "Köln",
                                               ""};
    EXPECT_EQ(StoredValues(), expected);
    // A component made anew has only the file to read from, so this proves the way back as well.
    EXPECT_EQ(Values(TPraxisAnschrift(nullptr)), expected);
    EXPECT_NE(ReadFileBytes(IniPath()).find("Straße 5"), std::string::npos);  // written as UTF-8
}

TEST_F(PraxisAnschriftTest, EditsTakeNoMoreThanTheirMaximum)
{
    TfmPraxisAnschrift f;
    const std::pair<TEdit*, int> edits[] = {
        {f.edName, 49}, {f.edStrasse, 49}, {f.edPLZ, 9}, {f.edOrt, 49}, {f.edTel, 49}};
    for (const auto& [edit, max] : edits) {
        // Sixty characters exceed both limits, 9 and 49, so each edit has to cut.
        TypeText(edit, QString(60, QChar('x')));
        EXPECT_EQ(edit->text().size(), max) << edit->objectName().toStdString();
    }
}

TEST_F(PraxisAnschriftTest, ButtonsWithoutPictures)
{
    auto* a = new TPraxisAnschrift(owner.get());
    a->bBitmapButtons = false;
    TModalRunner dialogs;
    dialogs.On<TfmPraxisAnschrift>([](TfmPraxisAnschrift& f) {
        EXPECT_TRUE(f.bbtnOK->icon().isNull());
        EXPECT_TRUE(f.bbtnCancel->icon().isNull());
    });
    a->Execute();
    // Without this the test would pass even if no dialog opened and the checks in the handler did
    // not run.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(PraxisAnschriftTest, UnwritableSettingsKeepTheValuesInMemory)
{
    auto* a = new TPraxisAnschrift(owner.get());
    // A plain file where the settings path needs a folder: nothing can be created below it,
    // whatever rights the test runs with.
    const std::string blocker = SettingsDir() + "/datei";
    WriteFileAtomic(blocker, "");
    setenv("ORVANO_CONFIG_DIR", (blocker + "/unten").c_str(), 1);
    TMessageBoxRecorder boxes;
    a->SetasName("Praxis");
    TModalRunner dialogs;
    dialogs.On<TfmPraxisAnschrift>([](TfmPraxisAnschrift& f) {
        f.edTel->setText("0228 1");
        f.bbtnOK->click();
    });
    a->Execute();
    setenv("ORVANO_CONFIG_DIR", SettingsDir().c_str(), 1);
    // A failed write is silent, with no exception and no box, and both values stay: the one set
    // directly and the one from the dialog.
    EXPECT_EQ(a->asName(), "Praxis");
    EXPECT_EQ(a->asTel(), "0228 1");
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(FileExists(IniPath()));
}

}  // namespace
