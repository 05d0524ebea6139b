// Every form and frame of the library, opened as its creator opens it with
// the platform's default font and the fixture's rows, is readable in each
// view its own buttons switch to (LayoutCheck.h): it fits a laptop's
// screen, nothing lies outside its parent, on its group's frame or over a
// sibling, labels stand beside their fields, nothing needs scrolling, grids
// show a row, captions, spin values, grid titles and cells fit, no label
// shows a literal "&". A picture of each form and view goes into the build
// folder (layout-check/, layout-check/<font>/ for a run with another
// font). A new form is one line of kFormen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QStyle>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "LayoutCheck.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/setup/PassWord.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/edfConnect.h"
#include "db/edit/edfDBObject.h"
#include "db/update/edfmDBAkt.h"
#include "db/datamodule/eddmPatient.h"
#include "db/setup/fsfmDB.h"
#include "controls/QuickRep.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmAskAltDB.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "dialogs/edfmMiniMergeUsWarnung.h"
#include "dialogs/edfmParAusw.h"
#include "dialogs/edfmRepBefund.h"
#include "dialogs/edfmTextBausteine.h"
#include "dialogs/edfmTrEDat.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfmuAuswahl.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmPatADat.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfruauswahl.h"
#include "facade/zuzov.h"
#include "holter/edfmLZEKGAnParNeu.h"
#include "platform/rtl/Component.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientDialogs.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "records/edcUParAusw.h"
#include "records/edcZuweiserAdr.h"
#include "records/edfmZuweiser.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edfmRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"
#include "rehab/edfmTrGruppe.h"
#include "training/edflastprofil.h"
#include "rehab/edcTrGruppe.h"
#include "rehab/edfmBelegung.h"
#include "rehab/edfmRTAusw.h"
#include "rehab/edfmTrainingsBereiche.h"
#include "shell/EVIKomp.h"
#include "shell/PraxisAnschriftDlg.h"
#include "shell/SysInfoKomp.h"
#include "shell/fEVI.h"
#include "shell/fsabout.h"
#include "shell/fsysinfo.h"
#include "shell/fsmain.h"
#include "shell/msfmMemory.h"
#include "support/TempDir.h"
#include "training/edcUTrEDat.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfmHFCalc.h"
#include "training/edfmPTKSimple.h"

namespace {

class FormLayout;

// A view the form switches to with its own buttons: its name and the
// buttons (object names) a user presses to reach it from the view before.
struct TAnsicht {
    const char* name;
    std::vector<const char*> knoepfe;
};

struct TFormEintrag {
    const char* name;
    // Opens the form as its creator does and hands it to Pruefen.
    std::function<void(FormLayout&)> oeffnen;
    TLayoutAllowed erlaubt = {};
    std::vector<TAnsicht> ansichten = {};
};

void Schalter(const char* name, bool an)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteBool(name, an);
}

class FormLayout : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        RegisterRecordDialogs();
        // Every optional control shown.
        for (const char* s : {"DiagnostikButton", "RehaParameterButton", "ShowRhythmusInPatForm",
                              "Reha12KanalEKGButton", "RehaParameterExportButton"})
            Schalter(s, true);
        Exec(
            "update or insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, dtGebDatum_, vcIntID_, "
            "vcExtID_) values ('QSLAYOUT1', 'Mustermann', 'Erika', '1948-03-14', '1234567', '13004711') "
            "matching (vcSurrogat_)");
        // A row in each list a form shows: a training group with its member and a
        // long name (50 characters), two text modules whose names (30 characters
        // at most) differ only at their end.
        Exec(
            "update or insert into tbRTrainGruppe_ (vcSurrogat_, vcKuerzel_, vcName_, nWochentag_, tStartZeit_, "
            "tEndeZeit_, fGruppenLaufzeit_, nErgometerZahl_, blPatientenKeys_, blPatientenNamen_) values "
            "('QSLAYOUTG1', 'HSG-Mo', 'Herzsportgruppe Montag früh, Ergometer/Laufband 12', 1, '07:30', "
            "'08:15', 45, 12, 'QSLAYOUT1', 'Mustermann, Erika') matching (vcSurrogat_)");
        for (auto [key, name] : {std::pair{"QSLAYOUTT1", "Abbruch bei Angina pectoris I"},
                                 std::pair{"QSLAYOUTT2", "Abbruch bei Angina pectoris II"}})
            Exec(std::string(
                     "update or insert into tbSystem_ (vcSurrogat_, vcKey1_, vcKey2_, vcKey3_, "
                     "vcKey4_, vcKey5_, blInhalt_) values ('") +
                 key + "', 'TEXTBAUSTEIN', 'D', '" + name +
                 "', '*', '*', 'Abbruch wegen Angina pectoris') matching (vcSurrogat_)");
    }
    void TearDown() override
    {
        dialogs.reset();
        facade.reset();
        FacadeDatabaseTest::TearDown();
    }

public:
    // Opens the form with a facade of its own and checks it.
    void Oeffnen(const TFormEintrag& eintrag)
    {
        aktuell_ = &eintrag;
        dialogs = std::make_unique<TModalRunner>();
        facade = NewFacade();
        facade->awTyp = awReha;
        facade->SetbAktiv(true);
        geprueft = 0;
        eintrag.oeffnen(*this);
        EXPECT_GE(geprueft, 1) << eintrag.name << " was not shown";
        dialogs.reset();
        facade.reset();
    }
    // Checks a shown window and then each of its views; problems fail the
    // test naming the form and the view.
    void Pruefen(QWidget& fenster)
    {
        ++geprueft;
        Ansicht(fenster, aktuell_->name);
        for (const TAnsicht& ansicht : aktuell_->ansichten) {
            const std::string name = std::string(aktuell_->name) + "-" + ansicht.name;
            for (const char* knopf : ansicht.knoepfe)
                if (!Druecken(fenster, knopf)) {
                    ADD_FAILURE() << name << ": no shown, enabled button " << knopf;
                    return;
                }
            Ansicht(fenster, name);
        }
    }
    // The next modal dialog of that class is checked (after `vorher`, a
    // user's step) and cancelled.
    template <class Form>
    void Modal(std::function<void(Form&)> vorher = {})
    {
        dialogs->On<Form>([this, vorher](Form& f) {
            if (vorher)
                vorher(f);
            Pruefen(f);
        });
    }
    // Shows a form made here and checks it; hidden again as after its use.
    void Zeigen(QWidget& fenster)
    {
        fenster.show();
        Pruefen(fenster);
        fenster.hide();
    }

    TdmPat& Dm() { return *facade->dmPat(); }
    // The next message box is answered "Ja".
    void Bejahen() { boxes.Answer(IDYES); }
    // Two stored examinations of the patient, listed for an ECG host.
    void Untersuchungen()
    {
        facade->awTyp = awEKG;
        for (auto [key, code] :
             {std::pair{"QSLAYOUTU1", "UREKG"}, std::pair{"QSLAYOUTU2", "UBEKG"}}) {
            Exec(
                std::string(
                    "update or insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('") +
                key + "', 'QSLAYOUT1', '" + code + "') matching (vcSurrogat_)");
            Exec(
                std::string(
                    "update tbPatEreignis_ set dtCreateDatum_ = '2024-03-01 10:15' where vcSurrogat_ = '") +
                key + "'");
        }
    }
    std::unique_ptr<TPatient> Patient()
    {
        auto p = std::make_unique<TPatient>(facade->awTyp, &Dm(), false);
        p->SetedbAkt(facade.get());
        return p;
    }

    std::unique_ptr<TZuzOV> facade;
    std::unique_ptr<TModalRunner> dialogs;
    int geprueft = 0;
    TempDir ordner;

private:
    void Ansicht(QWidget& fenster, const std::string& name)
    {
        QString ordner = QString::fromLocal8Bit(qgetenv("ORVANO_BINARY_DIR")) + "/layout-check";
        if (const QString schrift = qEnvironmentVariable("ORVANO_LAYOUT_FONT"); !schrift.isEmpty())
            ordner += "/" + QString(schrift).remove(' ');
        for (const std::string& p :
             LayoutProblems(fenster, aktuell_->erlaubt, ordner, QString::fromStdString(name)))
            ADD_FAILURE() << name << ": " << p;
    }
    // Presses the button as a user can: shown and enabled.
    static bool Druecken(QWidget& fenster, const char* name)
    {
        auto* knopf = fenster.findChild<QAbstractButton*>(name);
        if (!knopf || !knopf->isVisible() || !knopf->isEnabled())
            return false;
        knopf->click();
        return true;
    }

    const TFormEintrag* aktuell_ = nullptr;
};

// The load-profile frame shows either the treadmill protocol's grids or, for
// a free protocol, a reference to the free pages, in the same place.
const std::vector<TOverlap> kProtokollOderVerweis = {{"sgLBBelastung", "lbLBFreiBelastung"},
                                                     {"sgLBErholung", "lbLBFreiErholung"}};

// A patient list in a box narrower than its columns: it scrolls sideways.
const TLayoutAllowed kPatientenSchmal = {.scrolling = {"dbgPatList"}};

// The group list cuts a long group name short; the group's own dialog
// shows it whole.
const TCutColumn kGruppenNamen = {"dbgTrGrList", "Name"};

// The "Details" button shows more and hides it again.
const std::vector<TAnsicht> kDetails = {{"Details", {"sbtnErweitert"}},
                                        {"OhneDetails", {"sbtnErweitert"}}};

// Record dialogs through their records, the facade's dialogs through the
// facade, everything else as its component makes it.
const TFormEintrag kFormen[] = {
    {"TfmPatient",
     [](FormLayout& t) {
         t.Modal<TfmPatient>();
         t.Patient()->Edit();
     },
     {},
     {{"Erweitert", {"sbtnErweitert"}}, {"Kompakt", {"sbtnErweitert"}}}},
    {"TfmPatientErweitert",
     [](FormLayout& t) {
         t.facade->SetSysParInt("Dlg", "Patient", "Erweitert", "", "", 1);
         t.Modal<TfmPatient>();
         t.Patient()->Edit();
     }},
    {"TfmPatADat",
     [](FormLayout& t) {
         t.Modal<TfmPatADat>();
         t.Patient()->padAkt->Edit();
     }},
    {"TfmParAusw",
     [](FormLayout& t) {
         TRuheEKG ekg("QSLAYOUT1", &t.Dm());
         ekg.SetedbAkt(t.facade.get());
         t.Modal<TfmParAusw>();
         ekg.uparAusw->Edit();
     }},
    {"TfmTrEDat",
     [](FormLayout& t) {
         TUntersuchung training("QSLAYOUT1", &t.Dm());
         training.edbAkt = t.facade.get();
         TUTrEDat ergebnis;
         ergebnis.usUntersuchung = &training;
         t.Modal<TfmTrEDat>();
         ergebnis.Edit();
     }},
    {"TfmPatTrKDatNeu",
     [](FormLayout& t) {
         auto p = t.Patient();
         t.Modal<TfmPatTrKDatNeu>();
         PatTrKDatVon(*p)->Edit();
     },
     // The bar of programme kinds scrolls by design.
     {.overlaps = kProtokollOderVerweis, .scrolling = {"sbKategorien"}}},
    {"TfmZuweiser",
     [](FormLayout& t) {
         auto p = t.Patient();
         t.Modal<TfmZuweiser>();
         p->GetzalAkt()->Edit();
     },
     // The address book's many columns scroll sideways.
     {.scrolling = {"dbgZuweiser"}}},
    {"TfrPatient",
     [](FormLayout& t) {
         t.facade->SetSysParInt("Frame", "Patient", "Erweitert", "", "", 1);
         auto p = t.Patient();
         QWidget host;
         host.resize(900, 600);
         IPatientFrame* frame = nullptr;
         p->EditFrameAnzeigen(frame, &host, 0, 0);
         p->FrameEdit();
         t.Zeigen(host);
         p->EditFrameLoeschen(frame);
     },
     {},
     {{"Kompakt", {"sbtnErweitert"}}, {"Erweitert", {"sbtnErweitert"}}}},
    {"TfmPatVer",
     [](FormLayout& t) {
         t.Modal<TfmPatVer>();
         delete t.facade->PatientAuswaehlen();
     }},
    {"TfrPatVerw",
     [](FormLayout& t) {
         QWidget host;
         host.resize(880, 320);
         TfrPatVerw* frame = nullptr;
         t.facade->PatAuswahlFrameAnzeigen(frame, &host, 0, 0, true, true, true, true, true, true,
                                           true, false, {}, {});
         t.Zeigen(host);
         t.facade->PatAuswahlFrameLoeschen(frame);
     },
     kPatientenSchmal},
    {"TfmTrGrAuswahl",
     [](FormLayout& t) {
         t.Modal<TfmTrGrAuswahl>();
         delete t.facade->TrGruppeAuswaehlen(12);
     },
     {.cutColumns = {kGruppenNamen}},
     kDetails},
    {"TfmBelegung",
     [](FormLayout& t) {
         t.Modal<TfmBelegung>();
         t.facade->REBelegung(12, 0, 0);
     },
     {.scrolling = kPatientenSchmal.scrolling, .cutColumns = {kGruppenNamen}},
     {{"Gruppen", {"sbtnGruppen"}},
      {"GruppenDetails", {"sbtnErweitert"}},
      {"GruppenOhneDetails", {"sbtnErweitert"}},
      {"GruppeBelegt", {"bbtnGruppenBelegung"}},
      {"Patienten", {"sbtnPatienten"}}}},
    {"TfmLastProfile",
     [](FormLayout& t) {
         t.Modal<TfmLastProfile>();
         t.facade->EditLastProfile(20, 1);
     },
     {.overlaps = kProtokollOderVerweis}},
    {"TfmTrainingsGruppe",
     [](FormLayout& t) {
         TTrGruppe gruppe(&t.Dm(), t.facade.get(), awReha);
         t.Modal<TfmTrainingsGruppe>();
         gruppe.Edit();
     },
     kPatientenSchmal},
    {"TfmUAusw",
     [](FormLayout& t) {
         t.Untersuchungen();
         t.Modal<TfmUAusw>();
         delete t.facade->UntersuchungAuswaehlen("QSLAYOUT1", "Mustermann, Erika", "", false);
     },
     {},
     kDetails},
    {"TfrUAusw",
     [](FormLayout& t) {
         t.Untersuchungen();
         QWidget host;
         host.resize(960, 300);
         TfrUAusw* frame = nullptr;
         t.facade->UAuswahlFrameAnzeigen(frame, &host, 0, 0, "QSLAYOUT1", false, true, true, false,
                                         {}, {});
         t.Zeigen(host);
         t.facade->UAuswahlFrameLoeschen(frame);
     },
     {},
     kDetails},
    {"TfmRTAuswPar",
     [](FormLayout& t) {
         TRTAuswPar r(nullptr, "Mustermann, Erika");
         t.Modal<TfmRTAuswPar>();
         r.Edit();
     }},
    {"TfrRTAuswPar",
     [](FormLayout& t) {
         TRTAuswPar r(nullptr, "Mustermann, Erika");
         QWidget host;
         host.resize(700, 500);
         TRTAuswPar::TFrameRef frame;
         r.EditFrameAnzeigen(frame, &host, 4, 6);
         r.FrameEditAndSaveToDB(nullptr, nullptr, false, nullptr);
         t.Zeigen(host);
         r.EditFrameLoeschen(frame);
     }},
    // With the default zones, as the form's own button enters them.
    {"TfmTrainingsBereiche",
     [](FormLayout& t) {
         TfmTrainingsBereiche f(t.facade.get(), "D", &t.Dm());
         f.show();
         t.Bejahen();
         f.BitBtn3->click();
         t.Zeigen(f);
     }},
    // Both modules picked, the second one current.
    {"TfmTextBausteine",
     [](FormLayout& t) {
         TfmTextBausteine f("D", &t.Dm());
         f.show();
         f.bbtnInsertClick();
         f.dbnavTBSt->BtnClick(TNavigateBtn::Next);
         f.bbtnInsertClick();
         t.Zeigen(f);
     }},
    {"TfmLZEKGAnParNeu",
     [](FormLayout& t) {
         TfmLZEKGAnParNeu f;
         f.SetzeAnalyseParameter(3, 1, 2, 10, 10, 120, 40, 130, 140, 2.0, 2.5, 3.0, false, 25, 25,
                                 true, Now(), false, true);
         f.SetzeVorgabe(false, true);
         t.Zeigen(f);
     }},
    {"TfmHFCalc",
     [](FormLayout& t) {
         TfmHFCalc f;
         t.Zeigen(f);
     }},
    {"TfmPatTrKDatSimple",
     [](FormLayout& t) {
         TfmPatTrKDatSimple f;
         t.Zeigen(f);
     }},
    {"TfmRTAusw",
     [](FormLayout& t) {
         TfmRTAusw f;
         t.Zeigen(f);
     }},
    {"TfmRepBefund",
     [](FormLayout& t) {
         TfmRepBefund f;
         t.Zeigen(f);
     }},
    {"TfmMiniMergeUsWarnung",
     [](FormLayout& t) {
         TfmMiniMergeUsWarnung f;
         t.Zeigen(f);
     }},
    {"TfmMergePatWarnung",
     [](FormLayout& t) {
         auto alt = t.Patient(), neu = t.Patient();
         TfmMergePatWarnung f(nullptr, alt.get(), neu.get());
         t.Zeigen(f);
     }},
    {"TfmAskAltDB",
     [](FormLayout& t) {
         TfmAskAltDB f;
         t.Zeigen(f);
     }},
    {"TfmPasswordDlg",
     [](FormLayout& t) {
         TfmPasswordDlg f;
         t.Zeigen(f);
     }},
    // The plain edits lie beneath the file-name edits on purpose.
    {"TfmDB",
     [](FormLayout& t) {
         TfmDB f;
         t.Zeigen(f);
     },
     {.overlaps = {{"edDBFile1", "fnedDBFile"}, {"edUNCDBName1", "fnedUNCDBName"}}}},
    {"TfmDBAkt",
     [](FormLayout& t) {
         TfmDBAkt f;
         t.Zeigen(f);
     }},
    {"TfmConnect",
     [](FormLayout& t) {
         TfmConnect f(&t.Dm(), false, false);
         t.Zeigen(f);
     }},
    {"TfmDBOObject",
     [](FormLayout& t) {
         TfmDBOObject f;
         t.Zeigen(f);
     }},
    {"TQRPreview",
     [](FormLayout& t) {
         std::vector<QImage> seiten(2, QImage(595, 842, QImage::Format_RGB32));
         for (QImage& seite : seiten)
             seite.fill(Qt::white);
         TQRPreview f(seiten);
         t.Zeigen(f);
     },
     {.scrolling = {"sbSeiten"}}},
    {"TfmMain",
     [](FormLayout& t) {
         TfmMain f({}, t.ordner.File("orvano"));
         t.Zeigen(f);
     }},
    {"TfmFSInfo",
     [](FormLayout& t) {
         QWidget owner;
         TfmFSInfo f(&owner);
         t.Zeigen(f);
     }},
    {"TfmEVI",
     [](FormLayout& t) {
         auto owner = MakeComponent<TComponent>();
         TfmEVI f(new TEVI(owner.get(), t.ordner.File("orvano")));
         t.Zeigen(f);
     }},
    {"TfmSysInfo",
     [](FormLayout& t) {
         auto owner = MakeComponent<TComponent>();
         t.Modal<TfmSysInfo>();
         (new TMHSysInf(owner.get()))->Execute();
     }},
    {"TfmMemory",
     [](FormLayout& t) {
         TfmMemory f;
         t.Zeigen(f);
     }},
    {"TfmPraxisAnschrift",
     [](FormLayout& t) {
         TfmPraxisAnschrift f;
         t.Zeigen(f);
     }},
};

// One process for all forms: each form costs little next to starting one.
TEST_F(FormLayout, EveryFormIsReadable)
{
    for (const TFormEintrag& eintrag : kFormen)
        Oeffnen(eintrag);
}

// The check means something only with the fonts of a real display: the
// platform's default font is the installed font the run names (fontconfig;
// DejaVu Sans unless ORVANO_LAYOUT_FONT names another).
TEST(FormLayoutFonts, DefaultFontIsTheInstalledFontOfTheRun)
{
    const QFontInfo info(QApplication::font());
    EXPECT_TRUE(QFontDatabase::families().contains(info.family())) << info.family().toStdString();
    // A family some foundries share is named with its foundry ("Nimbus Sans [urw]").
    EXPECT_EQ(info.family().section(" [", 0, 0).toStdString(),
              qEnvironmentVariable("ORVANO_LAYOUT_FONT", "DejaVu Sans").toStdString());
    EXPECT_GT(QFontMetrics(QApplication::font()).horizontalAdvance("Letzte Untersuchung"), 50);
    EXPECT_EQ(QApplication::style()->name(), "fusion");
}

}  // namespace
