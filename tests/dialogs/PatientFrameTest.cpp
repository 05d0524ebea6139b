// The patient frame a host embeds: shown, bound and saved by the patient
// record, with OK and Cancel calling the record back.
#include <gtest/gtest.h>

#include <QToolButton>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/DecimalSeparatorGuard.h"
#include "db/RecordProbes.h"
#include "db/record/statement/RecordTransaction.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfrPatient.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"

namespace {

class PatientFrame : public PatientDBTest {
protected:
    PatientFrame() { RegisterRecordDialogs(); }

    // Shows a frame for p on the host; ends with the frame's results noted.
    TfrPatient& Show(TPatient& p, IPatientFrame*& frame)
    {
        EXPECT_TRUE(p.EditFrameAnzeigen(frame, &host_, 5, 7,
                                        [this](TObject*, int r) { finished_.push_back(r); }));
        return dynamic_cast<TfrPatient&>(frame->Widget());
    }

    // Shows a frame for p and starts its edit in the host's transaction tr,
    // which starts here.
    TfrPatient& EditInHostTransaction(TPatient& p, IPatientFrame*& frame, TIBTransaction& tr)
    {
        TfrPatient& f = Show(p, frame);
        tr.StartTransaction();
        p.FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), &tr, false);
        return f;
    }

    QWidget host_;
    std::vector<int> finished_;
    TModalRunner dialogs_;
};

}  // namespace

TEST_F(PatientFrame, ShownBoundAndSavedRefreshingTheList)
{
    Dm().ibquPatList->Open();
    EXPECT_EQ(Dm().ibquPatList->RecordCount(), 0);
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    EXPECT_EQ(f.parentWidget(), &host_);
    EXPECT_EQ(f.pos(), QPoint(5, 7));
    EXPECT_EQ(p->frPatient.data(), &f);
    EXPECT_EQ(f.windowTitle().toStdString(), "Neuer Patient");
    EXPECT_EQ(f.lblDateFormat->objectName(), "lblDateFormat");

    EXPECT_TRUE(p->FrameEditAndSaveToDB(&Db(), Dm().ibquPatList, nullptr, false));
    EXPECT_TRUE(p->bFrameModus);
    EXPECT_EQ(p->EsName("Name")->ctrlEdit, f.edName);
    EXPECT_EQ(p->EsName("Aufnahme")->ctrlEdit, f.jvdedAufnahme);
    EXPECT_EQ(f.edName->Text(), "Muster");
    f.edName->SetText("Rahmen");
    f.bbtnOK->click();
    EXPECT_EQ(finished_, std::vector<int>{1});
    EXPECT_FALSE(p->bFrameEdit);
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Rahmen");
    EXPECT_EQ(Dm().ibquPatList->RecordCount(), 1);
}

TEST_F(PatientFrame, RejectedFieldsOrAFailedSaveKeepTheEditPending)
{
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    p->FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
    f.cbxGeschlecht->SetItemIndex(0);
    f.bbtnOK->click();
    EXPECT_TRUE(p->bFrameEdit);
    EXPECT_EQ(boxes_.Count(), 1u);

    p->EsName("Name")->vWert = Variant(std::string(80, 'N'));  // longer than the column
    p->EditFelderFuellen();
    f.cbxGeschlecht->SetItemIndex(1);
    f.bbtnOK->click();
    EXPECT_TRUE(p->bFrameEdit);
    EXPECT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");

    f.edName->SetText("Kurz");
    f.bbtnOK->click();
    EXPECT_FALSE(p->bFrameEdit);
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Kurz");
    EXPECT_EQ(finished_, (std::vector<int>{1, 1, 1}));
}

// Refused for the telephone another workstation changed as well, the frame
// shows the street that workstation alone changed as its next OK stores it,
// and the telephone typed here.
TEST_F(PatientFrame, AfterTheBoxTheFrameShowsWhatItsOkStores)
{
    const std::string key = Stored();
    Exec("update tbPatient_ set vcStrasse_ = 'Hauptstraße 1' where vcSurrogat_ = '" + key + "'");
    auto p = Read(key);
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    p->FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
    f.edTelefon->SetText("111");
    TPatient b(awEKG, &Dm(), false);
    b.ePK->vWert = Variant(key);
    ASSERT_TRUE(b.ReadFromDB(&OtherConnection(), nullptr));
    b.EsName("Telefon")->vWert = Variant("222");
    b.EsName("Strasse")->vWert = Variant("Bahnhofstraße 9");
    ASSERT_TRUE(b.UpdateInDB(&OtherConnection(), nullptr, nullptr));
    const std::string zeile = "select vcTelefon_ || '|' || vcStrasse_ from tbPatient_";
    f.bbtnOK->click();
    EXPECT_TRUE(p->bFrameEdit);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(f.edTelefon->Text(), "111");
    EXPECT_EQ(f.edStrasse->Text(), "Bahnhofstraße 9");
    EXPECT_EQ(Seen(zeile), "222|Bahnhofstraße 9");
    f.bbtnOK->click();
    EXPECT_FALSE(p->bFrameEdit);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Seen(zeile), "111|Bahnhofstraße 9");
}

// A weight that is no number, or none its column holds, keeps the frame's
// edit pending with the box naming the field by its label: the frame
// knows its columns after its setup call too. The decimal comma is read
// under a "." setting.
TEST_F(PatientFrame, WeightThatIsNoNumberKeepsTheEditPending)
{
    DecimalSeparatorGuard dot('.');
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    p->FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
    const std::pair<const char*, const char*> refused[] = {
        {"80 kg", "Akt. Gewicht: „80 kg“ ist keine Zahl."},
        {"1E39", "Akt. Gewicht: „1E39“ ist zu groß."},
    };
    for (const auto& [text, told] : refused) {
        SCOPED_TRACE(text);
        boxes_.Clear();
        f.edAktGewicht->SetText(text);
        f.bbtnOK->click();
        EXPECT_TRUE(p->bFrameEdit);
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Text, told);
        EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");
    }

    f.edAktGewicht->SetText("80,5");
    f.bbtnOK->click();
    EXPECT_FALSE(p->bFrameEdit);
    EXPECT_EQ(Read(VarToStr(p->ePK->vWert))->EsName("AktGewicht")->vWert.AsDouble(), 80.5);
}

// The frame's edits take no more characters than their columns hold.
TEST_F(PatientFrame, FieldsTakeNoMoreThanTheirColumnsHold)
{
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    p->FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
    f.edName->selectAll();
    TypeText(f.edName, QString(55, u'ö'));
    TypeText(f.memBemerkung, QString(260, u'b'));
    EXPECT_EQ(f.edName->text(), QString(50, u'ö'));
    EXPECT_EQ(f.memBemerkung->toPlainText(), QString(255, u'b'));
    f.bbtnOK->click();
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), QString(50, u'ö').toStdString());
}

// In the host's transaction a save the database refuses half-way (the
// anamnesis row) leaves nothing there: saved again after the correction,
// the patient is stored once.
TEST_F(PatientFrame, SaveRefusedHalfWayInTheHostsTransactionStoresOnceWhenSavedAgain)
{
    TIBDatabase& ddl = OtherConnection();
    ExecSql(ddl, "create exception QSVERWEIGERT 'Anamnese verweigert'");
    ExecSql(ddl,
            "create trigger QSVERWEIGERT for tbPatTrADat_ before insert as begin "
            "if (exists(select 1 from tbPatient_ where vcSurrogat_ = new.vcPatSur_ "
            "and vcVorname_ = 'Falsch')) then exception QSVERWEIGERT; end");
    ExecSql(ddl, "grant usage on exception QSVERWEIGERT to trigger QSVERWEIGERT");
    ExecSql(ddl, "grant select on tbPatient_ to trigger QSVERWEIGERT");
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    auto tr = NewRecordTransaction(Db());
    TfrPatient& f = EditInHostTransaction(*p, frame, *tr);
    f.edVorname->SetText("Falsch");
    f.bbtnOK->click();
    EXPECT_TRUE(p->bFrameEdit);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("verweigert"), std::string::npos) << boxes_.Last().Text;

    f.edVorname->SetText("Richtig");
    f.bbtnOK->click();
    EXPECT_FALSE(p->bFrameEdit) << boxes_.Last().Text;
    tr->Commit();
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "1");
    EXPECT_EQ(Seen("select vcVorname_ from tbPatient_"), "Richtig");
}

// The connection lost with the host's transaction, as the save's savepoint
// is released after the rows went through or while the edit is open: OK
// tells it in one box and keeps the edit pending with what was typed;
// nothing is stored and the patient is new again. The next OK stores the
// patient once, in a transaction of its own: not in the host's, also when
// the host has started it again (its rollback keeps the patient).
TEST_F(PatientFrame, ConnectionLostWithTheHostsTransactionKeepsTheEditAndTheNextOkStores)
{
    const struct {
        const char* wann;
        const char* worte;
    } cases[] = {{"release savepoint", "nicht gespeichert"}, {"select", "unterbrochen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wann);
        boxes_.Clear();
        finished_.clear();
        Exec("delete from tbPatTrADat_");
        Exec("delete from tbPatTrKDat_");
        Exec("delete from tbPatient_");
        auto p = NewPatient();
        IPatientFrame* frame = nullptr;
        auto tr = NewRecordTransaction(Db());
        TfrPatient& f = EditInHostTransaction(*p, frame, *tr);
        f.edName->SetText("Getippt");
        {
            TVerbindungBricht bricht(c.wann);
            if (std::string(c.wann) == "select")
                EXPECT_THROW(FirstValue(Db(), "select 1 from rdb$database"), EIBError);
            f.bbtnOK->click();
        }
        EXPECT_TRUE(p->bFrameEdit);
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find(c.worte), std::string::npos) << boxes_.Last().Text;
        EXPECT_EQ(f.edName->Text(), "Getippt");
        EXPECT_TRUE(p->bNeu);
        EXPECT_EQ(VarToStr(p->ePK->vWert), "NEWSUR");
        EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");

        tr->StartTransaction();
        f.bbtnOK->click();
        EXPECT_FALSE(p->bFrameEdit);
        EXPECT_EQ(boxes_.Count(), 1u) << boxes_.Last().Text;
        tr->Rollback();
        EXPECT_EQ(Seen("select count(*) from tbPatient_"), "1");
        EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Getippt");
        EXPECT_EQ(finished_, (std::vector<int>{1, 1}));
        p->EditFrameLoeschen(frame);
    }
}

TEST_F(PatientFrame, CancelReadsThePatientAgain)
{
    auto p = Read(Stored());
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    EXPECT_EQ(f.windowTitle().toStdString(), "Patientendaten bearbeiten");
    p->FrameEditAndSaveToDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr, true);
    f.edName->SetText("Verworfen");
    f.bbtnCancel->click();
    EXPECT_EQ(finished_, std::vector<int>{2});
    EXPECT_EQ(f.edName->Text(), "Muster");
    EXPECT_FALSE(p->bFrameEdit);
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Muster");
}

TEST_F(PatientFrame, ReusedForAnotherPatientItIsEmptiedFirst)
{
    auto erster = NewPatient(awEKG, "Erster");
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*erster, frame);
    erster->FrameEdit();
    f.memBemerkung->SetText("nur für den ersten");
    auto zweiter = Read(Stored(awEKG, "Zweiter"));
    ASSERT_TRUE(zweiter->EditFrameAnzeigen(frame, &host_, 0, 0));
    EXPECT_EQ(&frame->Widget(), &f);
    EXPECT_EQ(f.memBemerkung->Text(), "");
    EXPECT_EQ(f.edName->Text(), "");
    EXPECT_EQ(f.windowTitle().toStdString(), "Neuer Patient");  // the show step ran once
    EXPECT_EQ(zweiter->frPatient.data(), &f);
    zweiter->FrameEdit();
    EXPECT_EQ(f.edName->Text(), "Zweiter");
}

TEST_F(PatientFrame, RemovedByEditFrameLoeschenOrByEdit)
{
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    Show(*p, frame);
    p->FrameEdit();
    p->EditFrameLoeschen(frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(p->frPatient, nullptr);
    EXPECT_FALSE(p->bFrameModus);
    EXPECT_TRUE(host_.findChildren<TfrPatient*>().isEmpty());

    Show(*p, frame);
    p->FrameEditAndSaveToDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr, false);
    dialogs_.On<TfmPatient>([](TfmPatient& d) { d.bbtnCancel->click(); });
    p->Edit();
    EXPECT_TRUE(host_.findChildren<TfrPatient*>().isEmpty());
    EXPECT_FALSE(p->bFrameModus);
    EXPECT_FALSE(p->bFrameEdit);
}

TEST_F(PatientFrame, ExtendedViewIsStoredUnderFrame)
{
    auto p = NewPatient();
    IPatientFrame* frame = nullptr;
    TfrPatient& f = Show(*p, frame);
    EXPECT_EQ(f.width(), 420);
    f.sbtnErweitert->click();
    EXPECT_EQ(f.width(), 894);
    EXPECT_EQ(facade_->sysParInt.at("Frame|Patient|Erweitert||"), 1);
    EXPECT_EQ(facade_->sysParInt.count("Dlg|Patient|Erweitert||"), 0u);
    auto q = NewPatient();
    IPatientFrame* zweiter = nullptr;
    TfrPatient& g = Show(*q, zweiter);
    EXPECT_TRUE(g.sbtnErweitert->isChecked());
    EXPECT_EQ(g.width(), 894);
}

TEST_F(PatientFrame, WithoutFacadeTheDesignLayoutShowsCompact)
{
    TPatient p(awVetEKG, nullptr, false);
    TfrPatient f(&host_, &p);
    EXPECT_EQ(f.width(), 420);
    for (QWidget* w : {static_cast<QWidget*>(f.lbName), static_cast<QWidget*>(f.lbHName),
                       static_cast<QWidget*>(f.lbTiername), static_cast<QWidget*>(f.lbGeburtsname),
                       static_cast<QWidget*>(f.lbExtID), static_cast<QWidget*>(f.lbFallNr)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(facade_->sysParIntWrites, 0);
}
