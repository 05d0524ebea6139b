/*
 * Builds the anamnesis form and keeps its controls and the field state felder_ in step. Make
 * creates the control of one state entry, files it in a map under the entry's address and connects
 * its change signal. A user's change is written into felder_; after a tick or a number,
 * FelderAnzeigen copies the whole state back, so that whatever the state changed elsewhere shows
 * too. The flag anzeigen_ marks this copying, so that the signals it raises are not taken for
 * input. The Create methods lay the controls out by hand and collect in breite_ the width they
 * need.
 */
#include "dialogs/edfmPatADat.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "platform/rtl/Strings.h"
#include "platform/ui/CaptionPanel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "db/record/object/edcDBObject.h"

namespace {

// The least size of the form; the final width is the larger of kBreite and breite_.
constexpr int kBreite = 1001, kHoehe = 706;
// kSpalte is the distance between columns and leaves a gap of 8 beside controls 156 wide. kZeile
// is the distance between rows: controls 19 high plus 1 free.
constexpr int kSpalte = 164, kZeile = 20, kMemoHoehe = 44;

// Places the widgets of one row from the cursor on; each with its width,
// a caption or a spin edit at least as wide as it needs. rechts: the right
// edge of the widest row.
struct Fluss {
    // The left edge of the column. Rows start from it, and Daneben measures the next column from
    // it.
    int x0;
    int y;
    int rechts = 0;
    void Zeile(std::initializer_list<std::pair<QWidget*, int>> items, int einzug = 0,
               int hoehe = kZeile - 1)
    {
        // Example: widths 50 and 45 in a column at 8 put the first widget at 8 and the second at 8
        // + 50 + 4 = 62, provided neither needs more room.
        int x = x0 + einzug;
        for (const auto& [w, breite] : items) {
            const bool text = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                              qobject_cast<QAbstractSpinBox*>(w);
            // A memo keeps the width asked for. A widened caption or spin edit pushes the rest of
            // its row to the right, so later positions are taken from the actual width and not
            // from the list.
            w->setGeometry(x, y, text ? std::max(breite, w->sizeHint().width()) : breite, hoehe);
            rechts = std::max(rechts, x + w->width());
            x += w->width() + 4;
        }
        y += hoehe + 1;
    }
    // The cursor of the column right of this one.
    Fluss Daneben() const { return {std::max(x0 + kSpalte, rechts + 8), 6}; }
};

// The words a spin edit is known by in messages, as its row reads.
constexpr std::pair<const char*, const char*> kSpinWorte[] = {
    {"jvseGE", "GE"},
    {"jvseAVBlock", "AV-Block (Grad)"},
    {"jvseNYHA", "NYHA"},
    {"jvseEF", "EF (%)"},
    {"jvsePE", "PE"},
    {"jvsePLE", "PLE"},
    {"jvseBERuheHF", "Ruhe-HF (1/min)"},
    {"jvseBEMaxHF", "max. HF (1/min)"},
    {"jvseBEMaxLast", "max. Last (W)"},
    {"jvseBESys", "Max. BD systolisch (mmHg)"},
    {"jvseBEDia", "Max. BD diastolisch (mmHg)"},
};

}  // namespace

// The controls have to exist before FelderAnzeigen and the focus callback are used, because both
// go through the maps that Make fills.
TfmPatADat::TfmPatADat(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPatADat");
    resize(kBreite, kHoehe);
    CreateControls();
    // The state can ask for the cursor to go into a memo. While the form is not visible the
    // request is dropped, and the first focus is left to FormShow.
    felder_.OnMemoFokus = [this](TFeldMemo& m) {
        if (isVisible())
            memos_.at(&m)->setFocus();
    };
    // The controls were made with captions only; their ticks, ranges, texts and enabled states
    // come from this first display.
    FelderAnzeigen();
    CenterOnScreen();
}

TfmPatADat::~TfmPatADat() = default;

// An entry with a group number above 0 becomes a radio button, otherwise a check box. The handlers
// keep a reference to the entry, which is valid because the entries are part of felder_.
QWidget* TfmPatADat::Make(TFeldCheck& c, QWidget* parent)
{
    QAbstractButton* b = nullptr;
    if (c.group > 0) {
        auto* radio = new TRadioButton(QString::fromUtf8(c.caption), parent);
        // The state decides which button of a group is checked. Left on, Qt would treat the radio
        // buttons of one parent as a single group and refuse to uncheck its checked button, so a
        // group could not be shown empty.
        radio->setAutoExclusive(false);
        b = radio;
    } else {
        b = new TCheckBox(QString::fromUtf8(c.caption), parent);
    }
    b->setObjectName(c.name);
    checks_[&c] = b;
    connect(b, &QAbstractButton::toggled, this, [this, &c](bool checked) {
        if (anzeigen_)
            return;
        // Clicking a checked radio button toggles it off here. The state is then left alone, and
        // the display that follows checks the button again.
        RunShowingErrors([&] {
            // A radio button is unchecked only by another of its group.
            if (c.group == 0 || checked)
                felder_.SetChecked(c, checked);
            FelderAnzeigen();
        });
    });
    return b;
}

QWidget* TfmPatADat::Make(TFeldSpin& s, QWidget* parent)
{
    auto* spin = Named(new TSpinEdit(parent), s.name);
    // Comparing as std::string compares the characters, not the pointers. A new spin edit needs a
    // row in kSpinWorte as well, or it gets no accessible name.
    for (const auto& [name, worte] : kSpinWorte)
        if (std::string(name) == s.name)
            spin->setAccessibleName(QString::fromUtf8(worte));
    spins_[&s] = spin;
    // Mouse events reach the line edit inside the spin edit and not the spin edit itself, so the
    // filter has to sit there.
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->installEventFilter(this);
    connect(spin, &TIntSpinEdit::valueChanged, this, [this, &s](int value) {
        if (anzeigen_)
            return;
        felder_.SetWert(s, value);
        FelderAnzeigen();
    });
    return spin;
}

// Typing goes into the state without a new display, unlike ticks and numbers. The state holds the
// text with CR LF line ends, and FelderAnzeigen turns them back for the control.
QWidget* TfmPatADat::Make(TFeldMemo& m, QWidget* parent)
{
    auto* memo = Named(new QPlainTextEdit(parent), m.name);
    memos_[&m] = memo;
    connect(memo, &QPlainTextEdit::textChanged, this, [this, &m, memo] {
        if (!anzeigen_)
            felder_.SetText(m, CrLfLines(memo->toPlainText().toStdString()));
    });
    return memo;
}

// Labels send nothing back; they are filed only so that FelderAnzeigen can enable or disable them.
QWidget* TfmPatADat::Make(TFeldLabel& l, QWidget* parent)
{
    auto* label = Named(new TLabel(QString::fromUtf8(l.caption), parent), l.name);
    labels_[&l] = label;
    return label;
}

void TfmPatADat::CreateControls()
{
    jvcpnDiagnosen = Named(new TCaptionPanel("Diagnosen", this), "jvcpnDiagnosen");
    jvcpMedikamente = Named(new TCaptionPanel("Medikamente", this), "jvcpMedikamente");
    jvcpUntersuchungen = Named(new TCaptionPanel("Untersuchungen", this), "jvcpUntersuchungen");
    pnButtons = Named(new QWidget(this), "pnButtons");
    // The three fixed heights take 635 of the 706, and with no margins or spacing the remaining 71
    // go to the buttons. A panel made higher takes its room from there.
    jvcpnDiagnosen->setFixedHeight(400);
    jvcpMedikamente->setFixedHeight(100);
    jvcpUntersuchungen->setFixedHeight(135);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* w : std::initializer_list<QWidget*>{jvcpnDiagnosen, jvcpMedikamente,
                                                      jvcpUntersuchungen, pnButtons})
        layout->addWidget(w);
    // Each of these three calls may raise breite_, so the form gets its width only after them.
    CreateDiagnosen(jvcpnDiagnosen->Content());
    CreateMedikamente(jvcpMedikamente->Content());
    CreateUntersuchungen(jvcpUntersuchungen->Content());
    CreateButtons();
    // Wider than designed where the captions need it.
    resize(std::max(kBreite, breite_), height());
}

// The columns are built from left to right, and each must be complete before Daneben is called on
// it, since its right edge is known only then. Widgets are made in reading order, which is also
// Qt's default tab order.
void TfmPatADat::CreateDiagnosen(QWidget* p)
{
    TPatADatFelder& f = felder_;
    const int w = kSpalte - 8, memo = kMemoHoehe;
    Fluss khk{8, 6};
    khk.Zeile({{Make(f.jvlbKHK, p), w}});
    khk.Zeile({{Make(f.jvcbAP, p), w}});
    khk.Zeile({{Make(f.jvcbGE, p), 50}, {Make(f.jvseGE, p), 45}});
    khk.Zeile({{Make(f.jvcbZNHI, p), w}});
    // Indented by 16 and narrower by the same amount, so the right edge stays that of the column.
    khk.Zeile({{Make(f.jvcbVWI, p), w - 16}}, 16);
    khk.Zeile({{Make(f.jvcbHWI, p), w - 16}}, 16);
    khk.Zeile({{Make(f.jvcbKHKSonstige, p), w}});
    khk.Zeile({{Make(f.jvmemKHKSonstige, p), w}}, 0, memo);
    // Leaves one row free below the memo.
    khk.y += kZeile;
    khk.Zeile({{Make(f.jvcbNYHA, p), 55}, {Make(f.jvseNYHA, p), 45}});

    Fluss rh = khk.Daneben();
    rh.Zeile({{Make(f.jblbRhSt, p), w}});
    for (TFeldCheck* c : {&f.jvcbRhythmusStoerungen, &f.jvcbVArrhythmien, &f.jvcbSVArrhythmien,
                          &f.jvcbVorhofflimmern})
        rh.Zeile({{Make(*c, p), w}});
    // At these widths the row takes 70 + 4 + 40 + 4 + 40 = 158, which is 2 more than w. It ends at
    // 172 + 158 = 330, so the next column starts at 338 and not at 336.
    rh.Zeile(
        {{Make(f.jvcbAVB, p), 70}, {Make(f.jvseAVBlock, p), 40}, {Make(f.jvlbAVBGrad, p), 40}});
    for (TFeldCheck* c : {&f.jvcbAA, &f.jvcbPM, &f.jvcbICD, &f.jvcbRhStSonstige})
        rh.Zeile({{Make(*c, p), w}});
    rh.Zeile({{Make(f.jvmemRhStSonstige, p), w}}, 0, memo);

    Fluss ein = rh.Daneben();
    ein.Zeile({{Make(f.jvlbEingriffe, p), w}});
    for (TFeldCheck* c : {&f.jvcbPCI, &f.jvcbPCIStent, &f.jvcbACB, &f.jvcbIMA, &f.jvcbMKE,
                          &f.jvcbAKE, &f.jvcbTKE, &f.jvcbPKE, &f.jvcbEingriffeSonstige})
        ein.Zeile({{Make(*c, p), w}});
    ein.Zeile({{Make(f.jvmemEingriffeSonstige, p), w}}, 0, memo);

    Fluss cm = ein.Daneben();
    cm.Zeile({{Make(f.jvlbCM, p), w}});
    for (TFeldCheck* c : {&f.jvcbDCM, &f.jvcbHCM, &f.jvcbRCM, &f.jvcbARVC, &f.jvcbNKCM})
        cm.Zeile({{Make(*c, p), w}});
    cm.Zeile({{Make(f.jvcbSpezCM, p), w}});
    cm.Zeile({{Make(f.jvmemSpezCM, p), w}}, 0, memo);
    cm.Zeile({{Make(f.jvcbCMSonstige, p), w}});
    cm.Zeile({{Make(f.jvmemCMSonstige, p), w}}, 0, memo);

    Fluss shk = cm.Daneben();
    shk.Zeile({{Make(f.jvlbSHK, p), w}});
    shk.Zeile({{Make(f.jvcbVitien, p), w}});
    shk.Zeile({{Make(f.jvmemVitienText, p), w}}, 0, memo);
    shk.Zeile({{Make(f.jvcbSHKSonstige, p), w}});
    shk.Zeile({{Make(f.jvmemSHKSonstige, p), w}}, 0, memo);

    Fluss so = shk.Daneben();
    so.Zeile({{Make(f.jvlbSonstigeK, p), w}});
    so.Zeile({{Make(f.jvcbPAVK, p), w}});
    so.Zeile({{Make(f.jvcbArtHypertonie, p), w}});
    so.Zeile({{Make(f.jvcbDiabetesMellitus, p), w}});
    so.Zeile({{Make(f.jvrbDMI, p), 60}, {Make(f.jvrbDMII, p), 60}}, 16);
    for (TFeldCheck* c : {&f.jvcbCOPD, &f.jvcbNInsuff, &f.jvcbBAA, &f.jvcbAneurysma, &f.jvcbOrtho,
                          &f.jvcbDSonstige})
        so.Zeile({{Make(*c, p), w}});
    so.Zeile({{Make(f.jvmemDSonstige, p), w}}, 0, memo);
    // The last column starts to the right of the others, so its edge stands for all of them.
    breite_ = std::max(breite_, so.rechts + 8);
}

void TfmPatADat::CreateMedikamente(QWidget* p)
{
    TPatADatFelder& f = felder_;
    // The two rows are placed 24 apart instead of kZeile, each with a cursor of its own whose
    // right edge counts for the memo.
    Fluss oben{8, 6};
    oben.Zeile({{Make(f.jvcbACEHemmer, p), 100},
                {Make(f.jvcbDiuretika, p), 90},
                {Make(f.jvcbBetaBlocker, p), 95},
                {Make(f.jvcbKalziumantagonisten, p), 140},
                {Make(f.jvcbTAH, p), 210},
                {Make(f.jvcbAntikoagulantien, p), 130},
                {Make(f.jvcbMSonstige, p), 75}});
    Fluss unten{8, 30};
    unten.Zeile({{Make(f.jvcbLipidsenker, p), 100},
                 {Make(f.jvcbAntiarrhythmika, p), 110},
                 {Make(f.jvcbDigitalis, p), 80},
                 {Make(f.jvcbNitrate, p), 80}});
    // The memo of "Sonstige" right of both rows.
    const int memo = std::max({8 + 780, oben.rechts + 8, unten.rechts + 8});
    // Even at the listed widths the upper row ends at 872. The memo then starts at 880 with a
    // width of 201, and breite_ becomes 880 + 201 + 8 = 1089, more than kBreite.
    Make(f.jvmemMSonstige, p)->setGeometry(memo, 6, kBreite - 800, 70);
    breite_ = std::max(breite_, memo + kBreite - 800 + 8);
}

void TfmPatADat::CreateUntersuchungen(QWidget* p)
{
    // Three separate rows, 30 apart, that share no column edges.
    TPatADatFelder& f = felder_;
    Fluss echo{8, 6};
    echo.Zeile({{Make(f.jvcbEchokardiographie, p), 130},
                {Make(f.jvlbEF, p), 20},
                {Make(f.jvseEF, p), 50},
                {Make(f.jvlbEFEinh, p), 20},
                {Make(f.jvlbPE, p), 20},
                {Make(f.jvsePE, p), 50},
                {Make(f.jvlbPEEinh, p), 25},
                {Make(f.jvlbPLE, p), 25},
                {Make(f.jvsePLE, p), 50},
                {Make(f.jvlbPLEEinh, p), 25},
                {Make(f.jvrbLV0, p), 50},
                {Make(f.jvrbLV1, p), 50},
                {Make(f.jvrbLV2, p), 50},
                {Make(f.jvrbLV3, p), 50}});
    Fluss bekg{8, 36};
    bekg.Zeile({{Make(f.jvcbBEKG, p), 130},
                {Make(f.jvcbBEBetaBlocker, p), 130},
                {Make(f.jvlbBEKGAbbruch, p), 95},
                {Make(f.jvcbBEMErsch, p), 135},
                {Make(f.jvcbBEDyspnoe, p), 80},
                {Make(f.jvcbBESTSenkung, p), 95},
                {Make(f.jvcbBEAP, p), 45},
                {Make(f.jvcbBERhythmusStoerungen, p), 135},
                {Make(f.jvcbBEBegrenzung, p), 95}});
    Fluss werte{8, 66};
    werte.Zeile({{Make(f.jvlbBERuheHF, p), 55},
                 {Make(f.jvseBERuheHF, p), 55},
                 {Make(f.jvlbBERuheHFEinh, p), 35},
                 {Make(f.jvlbBEMaxHF, p), 50},
                 {Make(f.jvseBEMaxHF, p), 55},
                 {Make(f.jvlbBEMaxHFEinh, p), 35},
                 {Make(f.jvlbBEMaxLast, p), 60},
                 {Make(f.jvseBEMaxLast, p), 60},
                 {Make(f.jvlbBEMaxLastEinh, p), 20},
                 {Make(f.jvlbBESys, p), 50},
                 {Make(f.jvseBESys, p), 55},
                 {Make(f.jvlbBESysEinh, p), 8},
                 {Make(f.jvseBEDia, p), 55},
                 {Make(f.jvlbBEDiaEinh, p), 40}});
    // At the listed widths the middle row is the longest and ends at 980, but wider captions can
    // change that, so all three count.
    breite_ = std::max({breite_, echo.rechts + 8, bekg.rechts + 8, werte.rechts + 8});
}

void TfmPatADat::CreateButtons()
{
    // OK and Cancel only set a modal result. Undo has none, so the dialog stays open after it.
    bbtnOK = NewButton(pnButtons, "bbtnOK", "&OK", {700, 20, 90, 25});
    bbtnCancel = NewButton(pnButtons, "bbtnCancel", "&Abbrechen", {800, 20, 90, 25});
    bbtnHelp = NewButton(pnButtons, "bbtnHelp", "&Hilfe", {900, 20, 90, 25});
    bbtnUndo = NewButton(pnButtons, "bbtnUndo", "&Rückgängig", {8, 20, 100, 25});
    bbtnHelp->hide();
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
}

void TfmPatADat::FelderAnzeigen()
{
    // Setting a control raises its signal at once, and without the flag each would write into the
    // state in the middle of the display. A return added before the flag is cleared would leave
    // later input ignored.
    anzeigen_ = true;
    for (auto [c, b] : checks_) {
        b->setChecked(c->bChecked);
        b->setEnabled(c->bEnabled);
    }
    for (auto [s, spin] : spins_) {
        // The range comes before the value, because a spin box forces its value into the range it
        // has at that moment. A missing bound leaves that side open. Text that is no number is
        // still replaced when the state holds another value than the control.
        spin->setRange(s->min.value_or(INT_MIN), s->max.value_or(INT_MAX));
        // What was typed and reads as no number stays, for OK to tell.
        if (spin->Typed().State == TTypedState::Number || spin->value() != s->nWert)
            spin->setValue(s->nWert);
        spin->setEnabled(s->bEnabled);
        spin->setReadOnly(s->bReadOnly);
    }
    for (auto [m, memo] : memos_) {
        const QString text = QString::fromStdString(LfLines(m->asText));
        // Setting the text anew would move the cursor to the start and clear the memo's own undo
        // steps, so an equal text is left alone.
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        memo->setEnabled(m->bEnabled);
        memo->setReadOnly(m->bReadOnly);
    }
    for (auto [l, label] : labels_)
        label->setEnabled(l->bEnabled);
    anzeigen_ = false;
}

void TfmPatADat::FelderLoeschen()
{
    felder_.FelderLoeschen();
    FelderAnzeigen();
}

void TfmPatADat::FormShow()
{
    // The map is the only way to this control, as the form has no member for it.
    checks_.at(&felder_.jvcbAP)->setFocus();
}

void TfmPatADat::bbtnUndoClick()
{
    if (!dboObjekt)
        return;
    // A new record has nothing to go back to, so its fields are cleared; otherwise the record
    // fills them again. Without a record nothing happens.
    if (dboObjekt->bNeu)
        FelderLoeschen();
    else
        dboObjekt->EditFelderFuellen();
}

// Acts on the release because the line edit places its cursor on the press, which would drop a
// selection made then. The event is passed on, so the edit still handles it itself.
bool TfmPatADat::eventFilter(QObject* watched, QEvent* event)
{
    // A click into a spin edit selects its whole text.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            edit->selectAll();
    return TForm::eventFilter(watched, event);
}
