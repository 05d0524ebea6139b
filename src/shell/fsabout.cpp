/*
 * Builds the information box in code and colours its two web links by hand as the mouse moves. A
 * link announces that the mouse has entered it and turns to its hot colour; nothing reports
 * leaving, so an event filter on the widgets around the links puts both back to their resting
 * colours. The constructor creates the labels, while FormShow fills in title, version and legal
 * texts and decides which contact block is visible. A click opens the address that the link shows.
 */
#include "shell/fsabout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Color.h"
#include "shell/ProgramVersion.h"

namespace {

// The link colours are written as 0xBBGGRR, with blue in the high byte. 0x1500E3 is therefore blue
// 0x15, green 0x00, red 0xE3, a strong red; 0x944300 is blue 0x94, green 0x43, red 0x00, a dark
// blue.
constexpr unsigned kLinkHot = 0xFF0000;  // blue
constexpr unsigned kLinkDHot = 0x1500E3;
constexpr unsigned kLinkCold = 0x000000;  // black
constexpr unsigned kLinkDCold = 0x944300;

const char* const kAddressH =
    "Kestrel Medizintechnik\nAm Stadtpark 12\n12345 Musterstadt\n"
    "Tel.: +49 123 456780\nFax: +49 123 456789\nE-Mail: info@kestrel-medizin.de";
const char* const kURLH = "https://www.kestrel-medizin.de";

QLabel* AddLabel(QWidget* parent, QLayout* layout, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

// The url serves as the visible text and, through OpenURL, as the target. Changing the label's
// text later changes where a click leads.
TLinkLabel* AddLink(QWidget* parent, QLayout* layout, const char* name, const char* url)
{
    auto* label = new TLinkLabel(QString::fromUtf8(url), parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    layout->addWidget(label);
    return label;
}

}  // namespace

// Reports the click on pressing, not on releasing, and for the left button alone. The base class
// still gets each press.
void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    Q_EMIT hovered();
    QLabel::enterEvent(event);
}

TfmFSInfo::TfmFSInfo(QWidget* owner) : TForm(owner)
{
    setObjectName("fmFSInfo");
    SetCaption("Info");
    setFixedSize(334, 365);
    CenterOnScreen();

    panel_ = new QFrame(this);
    panel_->setObjectName("Panel1");
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setLineWidth(1);
    panel_->setMidLineWidth(1);
    // Without this the panel would not paint its own background and the white palette set below
    // would have no effect.
    panel_->setAutoFillBackground(true);
    QPalette white = panel_->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel_->setPalette(white);

    auto* lines = new QVBoxLayout(panel_);
    ProgramIcon = AddLabel(panel_, lines, "ProgramIcon");
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lbHersteller = AddLabel(panel_, lines, "lbHersteller");
    lbTitel = AddLabel(panel_, lines, "lbTitel");
    lbVersion = AddLabel(panel_, lines, "lbVersion");
    // Replaces the font family but keeps each label's present point size.
    for (QLabel* label : {lbHersteller, lbTitel, lbVersion})
        label->setFont(QFont("Arial", label->font().pointSize()));
    lbAutor = AddLabel(panel_, lines, "lbAutor");
    lbCopyright = AddLabel(panel_, lines, "lbCopyright");
    imgLogoH = AddLabel(panel_, lines, "imgLogoH");
    imgLogoH->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    lbAdresseH = AddLabel(panel_, lines, "lbAdresseH", QString::fromUtf8(kAddressH));
    lbURLH = AddLink(panel_, lines, "lbURLH", kURLH);
    lbDistributor = AddLabel(panel_, lines, "lbDistributor", "distributed by");
    imgLogoD = AddLabel(panel_, lines, "imgLogoD");
    lbAdresseD = AddLabel(panel_, lines, "lbAdresseD");
    lbURLD = AddLink(panel_, lines, "lbURLD", "");
    lines->addStretch();

    bbtnOK = new TBitBtn("&OK", this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addWidget(bbtnOK, 0, Qt::AlignHCenter);

    connect(lbURLH, &TLinkLabel::clicked, this, [this] { lbURLHClick(); });
    connect(lbURLD, &TLinkLabel::clicked, this, [this] { lbURLDClick(); });
    connect(lbURLH, &TLinkLabel::hovered, this, [this] { HoverURLH(); });
    connect(lbURLD, &TLinkLabel::hovered, this, [this] { HoverURLD(); });
    // Mouse tracking delivers moves without a pressed button; going from a link back to the panel
    // sends the panel a move but no new Enter event. The two links are left out, because a move
    // over them would at once undo their hot colour.
    for (QWidget* w : std::initializer_list<QWidget*>{this, panel_, imgLogoH, imgLogoD, lbAdresseH,
                                                      lbAdresseD}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    HoverElsewhere();
}

// Sets the texts each time the box is shown. The version pads its parts: major 4, minor 7, build
// 12 give " 4.07.012", followed by the date in brackets. The distributor's widgets are hidden
// here, so the maker's block is the one seen.
void TfmFSInfo::FormShow()
{
    lbVersion->setText(QString::fromStdString(
        Format("%2i.%02i.%03i (%s)", kProgramMajor, kProgramMinor, kProgramBuild, kProgramDate)));
    lbAutor->setText(QString::fromStdString(LoadStr(17619)));
    lbCopyright->setText(QString::fromStdString(LoadStr(17620)));
    lbTitel->setText(QString::fromStdString(LoadStr(17603)));
    for (QWidget* w : std::initializer_list<QWidget*>{lbURLD, lbAdresseD, imgLogoD, lbDistributor})
        w->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lbURLH, lbAdresseH, imgLogoH})
        w->setVisible(true);
    lbHersteller->setText(QString::fromStdString(LoadStr(17618)));
}

void TfmFSInfo::OpenURL(const QLabel* label)
{
    QDesktopServices::openUrl(QUrl(label->text()));
}

void TfmFSInfo::lbURLHClick()
{
    OpenURL(lbURLH);
}
void TfmFSInfo::lbURLDClick()
{
    OpenURL(lbURLD);
}

// Changes a copy of the label's palette and sets it back, so other widgets keep their colours. bgr
// has blue in the high byte, as TColor expects.
void TfmFSInfo::SetColour(QLabel* label, unsigned bgr)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(static_cast<TColor>(bgr)));
    label->setPalette(palette);
}

void TfmFSInfo::HoverURLH()
{
    SetColour(lbURLH, kLinkHot);
}
void TfmFSInfo::HoverURLD()
{
    SetColour(lbURLD, kLinkDHot);
}

// Resets both links without asking which was hot, so calling it repeatedly does no harm.
void TfmFSInfo::HoverElsewhere()
{
    SetColour(lbURLH, kLinkCold);
    SetColour(lbURLD, kLinkDCold);
}

// Looks at the event without consuming it: the result comes from the base class, so the watched
// widgets still receive their moves and enters.
bool TfmFSInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        HoverElsewhere();
    return TForm::eventFilter(watched, event);
}
