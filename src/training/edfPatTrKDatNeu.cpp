#include "training/edfPatTrKDatNeu.h"

#include <QLabel>

#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/FormBau.h"
#include "training/FreiTabellen.h"
#include "training/FreiesProfil.h"
#include "training/edcpattrkdat.h"
#include "training/edfrLP.h"

using namespace formbau;

namespace {

constexpr int kBreite = 1055, kHoehe = 678, kLeiste = 190;

// Controls of one page, one row each, below the page's title.
class TSeite {
public:
    TSeite(TPageControl& pc, const char* name, const char* titel)
        : sheet_(pc.AddSheet(name, titel))
    {
        sheet_->SetTabVisible(false);
        auto* t = Label(sheet_, titel, 16, 8);
        QFont f = t->font();
        f.setBold(true);
        f.setPointSize(14);
        t->setFont(f);
        t->adjustSize();
    }
    TTabSheet* Sheet() const { return sheet_; }
    TJvSpinEdit* Zahl(const char* caption, const char* name, double min, double max, double step = 1,
                      const char* einheit = nullptr)
    {
        return Feld(caption, name, false, min, max, step, einheit);
    }
    TJvSpinEdit* Dezimal(const char* caption, const char* name, double min, double max,
                         const char* einheit = nullptr)
    {
        return Feld(caption, name, true, min, max, 0.1, einheit);
    }
    TCheckBox* Box(const char* name, const char* caption)
    {
        TCheckBox* b = CheckBox(sheet_, name, caption, 16, Zeile(), 300);
        return b;
    }
    int Zeile()
    {
        const int y = y_;
        y_ += 28;
        return y;
    }

private:
    TJvSpinEdit* Feld(const char* caption, const char* name, bool dezimal, double min, double max,
                      double step, const char* einheit)
    {
        const int y = Zeile();
        Label(sheet_, caption, 16, y);
        TJvSpinEdit* s = JvSpin(sheet_, name, 260, y, dezimal, min, max, step);
        if (einheit)
            Label(sheet_, einheit, 332, y);
        return s;
    }

    TTabSheet* sheet_;
    int y_ = 50;
};

}  // namespace

TfmPatTrKDatNeu::TfmPatTrKDatNeu(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPatTrKDatNeu");
    SetCaption("Trainingskenndaten");
    setFixedSize(kBreite, kHoehe);
    CategoryButtons1 = Named(new QWidget(this), "CategoryButtons1");
    CategoryButtons1->setGeometry(0, 0, kLeiste, kHoehe - 45);
    pcProgramme = Named(new TPageControl(this), "pcProgramme");
    pcProgramme->setGeometry(kLeiste, 0, kBreite - kLeiste, kHoehe - 45);
    CreateTabelle();
    CreatePulsSeiten();
    CreateLastSeiten();
    CreateLaufbandSeiten();
    CreateErgometrie();
    bbtnSave = NewButton(this, "bbtnSave", "&Speichern", {kBreite - 360, kHoehe - 35, 110, 25});
    bbtnSave->SetModalResult(mrAll);
    bbtnSave->setToolTip("Daten für aktuelles und künftige Trainings übernehmen");
    bbtnOK = NewButton(this, "bbtnOK", "&Übernehmen", {kBreite - 240, kHoehe - 35, 110, 25});
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->setToolTip("Daten für aktuelles Training übernehmen");
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {kBreite - 120, kHoehe - 35, 110, 25});
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);
    pcProgramme->SetActivePage(tsPulsSteadyState);
    frLastprofil->SetbAllgemeinAnzeigen(false);
    bSynchron = true;
    bUmrechnen = true;
}

TfmPatTrKDatNeu::~TfmPatTrKDatNeu() = default;

void TfmPatTrKDatNeu::CreatePulsSeiten()
{
    TSeite pss(*pcProgramme, "tsPulsSteadyState", "Puls Steady State");
    tsPulsSteadyState = pss.Sheet();
    cbxPSSIDE = pss.Box("cbxPSSIDE", "Abbruch nach Verbrauch von");
    fsePSSIDE = pss.Dezimal("IDE", "fsePSSIDE", 1, 10000);
    csePSSAP1Last = pss.Zahl("Aufwärmphase 1 - Last:", "csePSSAP1Last", 0, 900, 1, "W");
    csePSSAP2LastAnstieg = pss.Zahl("Aufwärmphase 2 - Lastanstieg:", "csePSSAP2LastAnstieg", 1, 100, 1, "W/min");
    csePSSTPDauer = pss.Zahl("Trainingsdauer:", "csePSSTPDauer", 0, 990, 1, "min");
    csePSSTPHF = pss.Zahl("Trainingsherzfrequenz:", "csePSSTPHF", 0, 300, 1, "1 / min");
    csePSSTPRampe = pss.Zahl("relative Lastreduzierung:", "csePSSTPRampe", 0, 100, 1, "%");
    csePSSBD = pss.Zahl("Blutdruckmessung alle", "csePSSBD", 0, 60, 1, "min");
    csePSSAGHF = pss.Zahl("Alarmgrenze Herzfrequenz:", "csePSSAGHF", 0, 300, 1, "1 / min");
    csePSSAGSys = pss.Zahl("Alarmgrenze Blutdruck systolisch:", "csePSSAGSys", 0, 300, 1, "mm Hg");
    csePSSAGDia = pss.Zahl("Alarmgrenze Blutdruck diastolisch:", "csePSSAGDia", 0, 300, 1, "mm Hg");
    csePSSLGLast = pss.Zahl("Maximale Last:", "csePSSLGLast", 0, 900, 1, "W");
    const int y = pss.Zeile();
    Label(tsPulsSteadyState, "Herzfrequenz von", 16, y);
    cbxHFBest = Named(new TComboBox(tsPulsSteadyState), "cbxHFBest");
    cbxHFBest->addItems({"EKG", "Trainingsgerät", "Trainingsgerät, kein EKG"});
    cbxHFBest->setGeometry(260, y, 200, 21);
    cbxHFBest->SetItemIndex(2);

    TSeite pi(*pcProgramme, "tsPulsImpuls", "Impuls (pulsgesteuert)");
    tsPulsImpuls = pi.Sheet();
    csePITPIntervall1 = pi.Zahl("Mindestzeit (oberes Lastniveau):", "csePITPIntervall1", 1, 300, 1, "s");
    csePITPIntervall2 = pi.Zahl("Zeit (unteres Lastniveau):", "csePITPIntervall2", 1, 300, 1, "s");

    TSeite pri(*pcProgramme, "tsPulsRampeIntervall", "Rampen-Intervall \r\n(pulsgesteuert)");
    tsPulsRampeIntervall = pri.Sheet();
    csePRITPLastAnstieg = pri.Zahl("Anstiegsrate (steigende Flanke):", "csePRITPLastAnstieg", 0, 100, 1, "W/min");
}

void TfmPatTrKDatNeu::CreateLastSeiten()
{
    TSeite lk(*pcProgramme, "tsLastKonstant", "Konstantlast");
    tsLastKonstant = lk.Sheet();
    cseLKTPLast = lk.Zahl("Trainingslast:", "cseLKTPLast", 0, 900, 1, "W");
    tsLastImpuls = TSeite(*pcProgramme, "tsLastImpuls", "Impuls (lastgesteuert)").Sheet();
    tsLastRampeIntervall =
        TSeite(*pcProgramme, "tsLastRampeIntervall", "Rampen-Intervall \r\n(lastgesteuert)").Sheet();
    TSeite frei(*pcProgramme, "tsLastFrei", "Freies Lastprofil");
    tsLastFrei = frei.Sheet();
    cbxBDMLastStufe = frei.Box("cbxBDMLastStufe", "gegen Ende jeder Stufe");
    TSeite stair(*pcProgramme, "tsStairKonstant", "Stair Konstantgang");
    tsStairKonstant = stair.Sheet();
    fseSTKGAP1Gang = stair.Dezimal("Gang:", "fseSTKGAP1Gang", 0, 0, "m/min");
    fseSTKGAP2GangAnstieg = stair.Dezimal("Lastanstieg:", "fseSTKGAP2GangAnstieg", 0, 0, "m/min²");
    fseSTKGTPGang = stair.Dezimal("Trainingsgang:", "fseSTKGTPGang", 0, 0, "m/min");
    cseSTKGTPRelGRed = stair.Zahl("relative Gangreduzierung:", "cseSTKGTPRelGRed", 0, 0, 1, "%");
    TSeite idea(*pcProgramme, "tsIDEA", "IDE-Bestimmungstest A");
    tsIDEA = idea.Sheet();
    Label(tsIDEA, "Für diesen Test gibt es keine\nParameter!", 16, idea.Zeile());
    TSeite ideb(*pcProgramme, "tsIDEB", "IDE-Bestimmungstest B");
    tsIDEB = ideb.Sheet();
    Label(tsIDEB, "Für diesen Test gibt es keine\nParameter!", 16, ideb.Zeile());
    TSeite ekg(*pcProgramme, "tsFreiEKG", "Freies Training mit EKG-Überwachung");
    tsFreiEKG = ekg.Sheet();
    cseFreiEKGTPDauer = ekg.Zahl("Trainingsdauer:", "cseFreiEKGTPDauer", 0, 0, 1, "min");
}

void TfmPatTrKDatNeu::CreateLaufbandSeiten()
{
    TSeite lb(*pcProgramme, "tsLaufband", "Laufband Konstant");
    tsLaufband = lb.Sheet();
    fseA1Vms = lb.Dezimal("Aufwärmphase 1 - Geschwindigkeit:", "fseA1Vms", 0, 10, "m/s");
    fseA1Vkmh = lb.Dezimal("", "fseA1Vkmh", 0, 36, "km/h");
    fseA1M = lb.Dezimal("Steigung:", "fseA1M", 0, 24, "%");
    fseA2dVms = lb.Dezimal("Aufwärmphase 2 - Erhöhung pro min", "fseA2dVms", 0, 10, "m/s");
    fseA2dVkmh = lb.Dezimal("", "fseA2dVkmh", 0, 36, "km/h");
    fseA2dM = lb.Dezimal("Steigung:", "fseA2dM", 0, 24, "%");
    fseTPVms = lb.Dezimal("Trainingsphase - Geschwindigkeit:", "fseTPVms", 0, 10, "m/s");
    fseTPVkmh = lb.Dezimal("", "fseTPVkmh", 0, 36, "km/h");
    fseTPM = lb.Dezimal("Steigung:", "fseTPM", 0, 24, "%");
    TSeite pss(*pcProgramme, "tsLBPSS", "Laufband Puls Steady State");
    tsLBPSS = pss.Sheet();
    fseLBPSSA1Vkmh = pss.Dezimal("Aufwärmphase 1 - Geschwindigkeit:", "fseLBPSSA1Vkmh", 0, 36, "km/h");
    fseLBPSSA2dVkmh = pss.Dezimal("Aufwärmphase 2 - Erhöhung pro min", "fseLBPSSA2dVkmh", 0, 36, "km/h");
    fseLBPSSMaxVms = pss.Dezimal("Max. Geschwindigkeit:", "fseLBPSSMaxVms", 0, 10, "m/s");
    fseLBPSSMaxVkmh = pss.Dezimal("", "fseLBPSSMaxVkmh", 0, 36, "km/h");
    cseLBPSSHFMin = pss.Zahl("Ziel-Herzfrequenz-Korridor Min.", "cseLBPSSHFMin", 0, 300, 1, "1 / min");
    cseLBPSSHFMax = pss.Zahl("Max", "cseLBPSSHFMax", 0, 300, 1, "1 / min");
}

void TfmPatTrKDatNeu::CreateErgometrie()
{
    TSeite ergo(*pcProgramme, "tsErgometrie", "Ergometrie");
    tsErgometrie = ergo.Sheet();
    const auto titel = [&](const char* img, const char* lb, const char* text, QLabel*& bild, TLabel*& label) {
        bild = Named(new QLabel(tsErgometrie), img);
        bild->setGeometry(16, 40, 32, 32);
        label = Label(tsErgometrie, text, 60, 44, lb);
    };
    titel("imgFRErgo", "lbFRErgo", "Fahrrad-Ergometrie", imgFRErgo, lbFRErgo);
    titel("imgLBErgo", "lbLBErgo", "Laufband-Ergometrie", imgLBErgo, lbLBErgo);
    titel("imgIPN", "lbIPN", "Fitness-Test", imgIPN, lbIPN);
    titel("imgOeBHLT", "lbOeBHLT", "Leistungstest (österr. Bundesheer)", imgOeBHLT, lbOeBHLT);
    pnOEBH = Named(new QWidget(tsErgometrie), "pnOEBH");
    pnOEBH->setGeometry(16, 90, 400, 200);
    Label(pnOEBH, "Anfangslast", 0, 0);
    csedALW = CSpin(pnOEBH, "csedALW", 150, 0, 0, 900, 5);
    Label(pnOEBH, "W", 220, 0);
    Label(pnOEBH, "Stufenhöhe", 0, 30);
    csedStufenhoehe = CSpin(pnOEBH, "csedStufenhoehe", 150, 30, 0, 900, 5);
    Label(pnOEBH, "W", 220, 30);
    Label(pnOEBH, "Stufendauer", 0, 60);
    csedStufenDauer = CSpin(pnOEBH, "csedStufenDauer", 150, 60, 0, 60, 1);
    Label(pnOEBH, "min", 220, 60);
    Label(pnOEBH, "max. Last", 0, 90);
    csedMaxLast = CSpin(pnOEBH, "csedMaxLast", 150, 90, 0, 900, 5);
    Label(pnOEBH, "W", 220, 90);
    cbxAGHF = CheckBox(pnOEBH, "cbxAGHF", "Herzfrequenz", 0, 120, 140);
    csedAGHF = CSpin(pnOEBH, "csedAGHF", 150, 120, 0, 900, 5);
    Label(pnOEBH, "1 / min", 220, 120);
    frLastprofil = new TfrLastprofil(tsErgometrie);
    frLastprofil->move(16, 90);
    ErgometrieZeigen(TErgometrieArt::Fahrrad);
}

void TfmPatTrKDatNeu::CreateTabelle()
{
    rxmdFreiLast = std::make_unique<TMemoryTable>();
    const auto feld = [&](const char* name, const char* label) {
        TMemoryField& f = rxmdFreiLast->AddField(name, TMemFieldType::Integer);
        f.SetDisplayLabel(label);
        return &f;
    };
    rxmdFreiLastStufenNr = feld("StufenNr", "Nr.");
    rxmdFreiLastAnstiegszeit = feld("Anstiegszeit", "Anstiegszeit (s)");
    rxmdFreiLastLast = feld("Last", "Last (W)");
    rxmdFreiLastDauer = feld("Dauer", "Dauer (s)");
    rxmdFreiLastStufenArt = feld("StufenArt", "Art");
    dsFreiLast = std::make_unique<TDataSource>(*rxmdFreiLast);
    rxmdFreiLast->Open();
    rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
}

void TfmPatTrKDatNeu::ErgometrieZeigen(TErgometrieArt art)
{
    const bool fr = art == TErgometrieArt::Fahrrad, lb = art == TErgometrieArt::Laufband;
    const bool ipn = art == TErgometrieArt::IPN, oebh = art == TErgometrieArt::OeBH;
    imgFRErgo->setVisible(fr);
    lbFRErgo->setVisible(fr);
    imgLBErgo->setVisible(lb);
    lbLBErgo->setVisible(lb);
    imgIPN->setVisible(ipn);
    lbIPN->setVisible(ipn);
    imgOeBHLT->setVisible(oebh);
    lbOeBHLT->setVisible(oebh);
    pnOEBH->setVisible(oebh);
    frLastprofil->setVisible(fr || lb);
    if (fr || lb) {
        frLastprofil->SetbAllgemeinAnzeigen(true);
        (fr ? frLastprofil->rbFahrradErgo : frLastprofil->rbLaufbandErgo)->SetChecked(true);
        frLastprofil->pcLP->SetActivePage(fr ? frLastprofil->tsProfil : frLastprofil->tsLBProfil);
    } else {
        frLastprofil->rbIPNTest->SetChecked(true);
    }
    frLastprofil->SetbAllgemeinAnzeigen(false);
    pcProgramme->SetActivePage(tsErgometrie);
}

void TfmPatTrKDatNeu::FreiesProfilAusStream(TStream* stream)
{
    if (!stream)
        return;
    const TFreiesProfil profil = ReadFreiesProfil(*stream);
    {
        TNeueZeilenPause pause(*rxmdFreiLast);
        TabelleLeeren(*rxmdFreiLast, int(profil.Stufen.size()));
        for (const TFreiesProfilStufe& s : profil.Stufen)
            ZeileAnhaengen(*rxmdFreiLast, {s.StufenNr, s.Anstiegszeit, s.Last, s.Dauer, s.StufenArt});
        rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
        rxmdFreiLast->First();
    }
    stream->SetPosition(0);
    const int vorgabe = PatTrKDat ? PatTrKDat->nFreiEKGDauer : 15;
    cseFreiEKGTPDauer->SetValue(profil.EKGDauer ? *profil.EKGDauer : vorgabe);
}

void TfmPatTrKDatNeu::FreiesProfilBereinigen()
{
    StufenBereinigen(*rxmdFreiLast, *rxmdFreiLastStufenNr,
                     {rxmdFreiLastAnstiegszeit, rxmdFreiLastLast, rxmdFreiLastDauer});
}

void TfmPatTrKDatNeu::FreiesProfilInStream(TStream* stream)
{
    if (!stream)
        return;
    FreiesProfilBereinigen();
    std::vector<TFreiesProfilStufe> stufen;
    JedeZeile(*rxmdFreiLast, [&] {
        stufen.push_back({rxmdFreiLastStufenNr->AsInteger(), rxmdFreiLastAnstiegszeit->AsInteger(),
                          rxmdFreiLastLast->AsInteger(), rxmdFreiLastDauer->AsInteger(),
                          rxmdFreiLastStufenArt->AsInteger()});
    });
    WriteFreiesProfil(*stream, stufen, int16_t(int32_t(cseFreiEKGTPDauer->Value())));
}
