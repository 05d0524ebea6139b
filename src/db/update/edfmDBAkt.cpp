/*
 * Builds the update notice in code and turns the user's choice into a modal result. The
 * constructor stacks the labels, three radio buttons and a label that serves as the OK button in
 * one vertical layout. Showing the form preselects the retry. A mouse release on the OK label
 * reaches the form through an event filter, which calls Panel1Click to translate the checked
 * button into the result the caller reads.
 */
#include "db/update/edfmDBAkt.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/MLCBRB.h"

namespace {

// The suite's programs that work on the database.
constexpr const char* kProgramme =
    "\u2022 Ruhe-EKG\n\u2022 Belastungs-EKG\n\u2022 Langzeit-EKG\n\u2022 Langzeit-Blutdruck\n"
    "\u2022 Reha-Training\n\u2022 Spirometrie\n\u2022 Patientenverwaltung";

// The widget gets the form as its Qt parent, which deletes it, so the raw pointers kept in the
// form's fields must not be deleted separately.
QLabel* AddLabel(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

TMultiRadioButton* AddChoice(QVBoxLayout* layout, QWidget* parent, const char* name,
                             const char* text)
{
    auto* button = new TMultiRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

}  // namespace

TfmDBAkt::TfmDBAkt(QWidget* parent) : TForm(parent)
{
    setObjectName("fmDBAkt");
    SetCaption("Datenbankaktualisierung");
    resize(516, 485);
    QFont f("MS Sans Serif");
    f.setPointSize(8);
    setFont(f);
    // Without mouse tracking Qt delivers move events only while a button is held down, and
    // mouseMoveEvent would miss plain movement over the form.
    setMouseTracking(true);
    // The layout shows the widgets in the order they are added, so the order of the calls below is
    // the order on screen.
    auto* layout = new QVBoxLayout(this);
    lbKopf = AddLabel(
        layout, this, "lbKopf",
        QString::fromUtf8("Die Struktur der Datenbank muss aktualisiert werden. \n"
                          "Dazu benötigt diese Software exklusiven Zugriff auf die Datenbank."));
    // The bold font is a copy of the label's own, so family and size stay as they are and only the
    // weight changes.
    QFont bold = lbKopf->font();
    bold.setBold(true);
    lbKopf->setFont(bold);
    lbHinweis =
        AddLabel(layout, this, "lbHinweis",
                 QString::fromUtf8(
                     "Um dies zu gewährleisen muss laufende Software aus der Orvano-Suite, \n"
                     "die auf die Datenbank zugreift,  auf allen Arbeitsplätzen beendet werden:"));
    lbProgramme = AddLabel(layout, this, "lbProgramme", QString::fromUtf8(kProgramme));
    lbAusnahme =
        AddLabel(layout, this, "lbAusnahme",
                 "Ausnahme: diese Software, die auf diesem Arbeitsplatz gerade gestartet wurde.");
    lbFrage = AddLabel(layout, this, "lbFrage", QString::fromUtf8("Was möchten Sie tun?"));
    mrbAkt = AddChoice(layout, this, "mrbAkt",
                       "Exklusiven Zugriff wie oben beschrieben herstellen und Aktualisierung der "
                       "Datenbankstruktur erneut versuchen (empfohlen).");
    mrbKeineAkt =
        AddChoice(layout, this, "mrbKeineAkt",
                  "Ohne Aktualisierung weiterarbeiten. ACHTUNG: Dies kann Probleme verursachen. ");
    mrbEnde = AddChoice(layout, this, "mrbEnde", "Diese Software jetzt beenden.");
    Panel1 = new QLabel("OK", this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setMouseTracking(true);
    Panel1->setMinimumHeight(30);
    // A QLabel has no clicked signal. The filter lets the form see the label's mouse events before
    // the label does.
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);
    SetOkColour("black");
}

// The recommended retry is selected on showing, so confirming without a choice never means going
// on without the update. It also replaces a selection left from an earlier showing.
void TfmDBAkt::FormShow()
{
    mrbAkt->setChecked(true);
}

// If no button is checked, no modal result is set and the notice stays open.
void TfmDBAkt::Panel1Click()
{
    if (mrbAkt->isChecked())
        SetModalResult(mrYes);
    else if (mrbKeineAkt->isChecked())
        SetModalResult(mrNo);
    else if (mrbEnde->isChecked())
        SetModalResult(mrCancel);
}

bool TfmDBAkt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1) {
        if (event->type() == QEvent::MouseButtonRelease) {
            Panel1Click();
            // The release is consumed here. Move and enter events only change the colour below and
            // then continue through the normal handling.
            return true;
        }
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            SetOkColour("green");
    }
    return TForm::eventFilter(watched, event);
}

void TfmDBAkt::mouseMoveEvent(QMouseEvent* event)
{
    SetOkColour("black");
    TForm::mouseMoveEvent(event);
}

// The whole style sheet is replaced on each call, so background and border have to be repeated
// along with the colour.
void TfmDBAkt::SetOkColour(const char* colour)
{
    Panel1->setStyleSheet(
        QString("QLabel { background: white; border: none; color: %1; }").arg(colour));
}
