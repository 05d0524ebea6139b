// The training editor keeps the quantities several programme pages show
// equal (under bSynchron), converts treadmill speeds between m/s and km/h
// (under bUmrechnen), ties the IDE check boxes together and gives every
// spin edit of the programme pages the common behaviour.

#include <QEvent>
#include <QKeyEvent>

#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/PatTrKDatGroessen.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfrLP.h"

namespace {

constexpr std::size_t kLB = 6, kLBPSS = 7;

// The speed pairs and the page each belongs to.
struct TUmrechnung {
    const char* Ms;
    const char* Kmh;
    std::size_t Seite;
};

constexpr TUmrechnung kUmrechnungen[] = {
    {"fseA1Vms", "fseA1Vkmh", kLB},
    {"fseA2dVms", "fseA2dVkmh", kLB},
    {"fseTPVms", "fseTPVkmh", kLB},
    {"fseLBPSSA1Vms", "fseLBPSSA1Vkmh", kLBPSS},
    {"fseLBPSSA2dVms", "fseLBPSSA2dVkmh", kLBPSS},
    {"fseLBPSSMaxVms", "fseLBPSSMaxVkmh", kLBPSS},
};

constexpr double kKmh = 3.6, kMs = 0.2777777777777778;

// Spin edits of a page that run its handler besides its quantities'.
constexpr const char* kWeitere[kProgrammSeiten][2] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {"fseTPM", nullptr},
    {"cseLBPSSHFMin", "cseLBPSSHFMax"},
    {},
    {"fseSTKGTPGang", "cseSTKGTPRelGRed"},
};

// A value of another control into this one; a text typed here that reads as
// no number of the edit stays as typed, for the dialog to tell.
void Angleichen(TJvSpinEdit* spin, double wert)
{
    if (spin->Typed().State == TTypedState::Number)
        spin->SetValue(wert);
}

}  // namespace

double TfmPatTrKDatNeu::Runden(int n, double x)
{
    return TfrLastprofil::Runden(n, x);
}

void TfmPatTrKDatNeu::Synchronisieren(std::size_t seite)
{
    if (!bSynchron)
        return;
    bSynchron = false;
    for (const TGroesse& g : kGroessen) {
        const char* quelle = g.Kontrollen[seite];
        if (!quelle)
            continue;
        const double wert = Spin(quelle)->Value();
        for (std::size_t p = 0; p < kProgrammSeiten; ++p)
            if (p != seite && g.Kontrollen[p])
                Angleichen(Spin(g.Kontrollen[p]), wert);
    }
    if (seite == kLB)
        edLBStrecke->SetText(
            FloatToText(fseTPVms->Value() * cseLBTPDauer->Value() * 60, DecimalSeparator()));
    bSynchron = true;
}

void TfmPatTrKDatNeu::Umrechnen(const char* von, const char* nach, double faktor, std::size_t seite)
{
    if (!bUmrechnen)
        return;
    bUmrechnen = false;
    Angleichen(Spin(nach), Runden(1, Spin(von)->Value() * faktor));
    bUmrechnen = true;
    Synchronisieren(seite);
}

void TfmPatTrKDatNeu::IDEClick(TCheckBox* box)
{
    for (const char* name : kIDEBoxen)
        if (auto* b = pcProgramme->findChild<TCheckBox*>(name); b && b != box)
            b->SetChecked(box->Checked());
    LBStreckeAnzeigen();
}

void TfmPatTrKDatNeu::cbxBDMLastStufeClick()
{
    const bool an = !cbxBDMLastStufe->Checked();
    for (const char* name : {"cseFRLPBD", "lbFLPBDM", "lbFLPBDMMin"})
        if (auto* w = pcProgramme->findChild<QWidget*>(name))
            w->setEnabled(an);
}

void TfmPatTrKDatNeu::SpinEditMarkieren(QObject* sender)
{
    if (auto* s = qobject_cast<QAbstractSpinBox*>(sender); s && isAncestorOf(s))
        s->selectAll();
}

void TfmPatTrKDatNeu::JvSpinEditKeyUp(TJvSpinEdit* spin, int key)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        spin->selectAll();
    if (spin->Value() <= 0) {
        spin->SetValue(0);
        spin->selectAll();
    }
}

void TfmPatTrKDatNeu::JvSpinEditArrowClick(TJvSpinEdit* spin)
{
    if (spin->Value() <= 0)
        spin->SetValue(0);
    spin->selectAll();
}

bool TfmPatTrKDatNeu::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* spin = qobject_cast<TJvSpinEdit*>(watched)) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonRelease: SpinEditMarkieren(spin); break;
        case QEvent::KeyRelease:
            JvSpinEditKeyUp(spin, static_cast<QKeyEvent*>(event)->key());
            break;
        default: break;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TfmPatTrKDatNeu::SynchronisationVerdrahten()
{
    // Page handlers: the quantities' edits and the page's further ones; the
    // speeds reach them through their conversion.
    const auto istGeschwindigkeit = [](const char* name) {
        for (const TUmrechnung& u : kUmrechnungen)
            if (std::string_view(name) == u.Ms || std::string_view(name) == u.Kmh)
                return true;
        return false;
    };
    for (std::size_t p = 0; p < kProgrammSeiten; ++p) {
        const auto verbinden = [&](const char* name) {
            if (name && !istGeschwindigkeit(name))
                connect(Spin(name), &TJvSpinEdit::valueChanged, this,
                        [this, p] { Synchronisieren(p); });
        };
        for (const TGroesse& g : kGroessen)
            verbinden(g.Kontrollen[p]);
        for (const char* name : kWeitere[p])
            verbinden(name);
    }
    for (const TUmrechnung& u : kUmrechnungen) {
        connect(Spin(u.Ms), &TJvSpinEdit::valueChanged, this,
                [this, u] { Umrechnen(u.Ms, u.Kmh, kKmh, u.Seite); });
        connect(Spin(u.Kmh), &TJvSpinEdit::valueChanged, this,
                [this, u] { Umrechnen(u.Kmh, u.Ms, kMs, u.Seite); });
    }
    for (const char* name : kIDEBoxen) {
        auto* box = pcProgramme->findChild<TCheckBox*>(name);
        connect(box, &QCheckBox::toggled, this, [this, box] { IDEClick(box); });
    }
    connect(cbxBDMLastStufe, &QCheckBox::toggled, this, [this] { cbxBDMLastStufeClick(); });
    // The common behaviour of the spin edits of the pages (not the panel's).
    for (TJvSpinEdit* spin : pcProgramme->findChildren<TJvSpinEdit*>()) {
        spin->installEventFilter(this);
        spin->OnArrowClick = [this, spin] { JvSpinEditArrowClick(spin); };
    }
}

void TfmPatTrKDatNeu::csePSSChange()
{
    Synchronisieren(0);
}
void TfmPatTrKDatNeu::csePIChange()
{
    Synchronisieren(1);
}
void TfmPatTrKDatNeu::csePRIChange()
{
    Synchronisieren(2);
}
void TfmPatTrKDatNeu::cseLKChange()
{
    Synchronisieren(3);
}
void TfmPatTrKDatNeu::cseLIChange()
{
    Synchronisieren(4);
}
void TfmPatTrKDatNeu::cseLRIChange()
{
    Synchronisieren(5);
}
void TfmPatTrKDatNeu::cseLBChange()
{
    Synchronisieren(6);
}
void TfmPatTrKDatNeu::cseLBPSSChange()
{
    Synchronisieren(7);
}
void TfmPatTrKDatNeu::cseFRLPBDChange()
{
    Synchronisieren(8);
}
void TfmPatTrKDatNeu::tsStairKonstantChange()
{
    Synchronisieren(9);
}
