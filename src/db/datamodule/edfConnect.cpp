/*
 * Builds the frameless white window shown while the database connection is made. The constructor
 * creates a maker panel, a partner panel and a progress panel in one vertical layout, whatever the
 * flags say. FormShow then hides what bKompakt and bPartner rule out and places the window.
 * Progress bar and step text start empty and are public, for the connecting code to fill.
 */
#include "db/datamodule/edfConnect.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "db/datamodule/ConnectLogos.h"
#include "platform/ui/Jpeg.h"

namespace {

constexpr int kClientWidth = 303;
constexpr int kClientHeight = 166;
// One brand panel and the progress panel need 65 + 100 = 165 of the window's 168 pixels. Both
// brand panels would need 230, so FormShow must hide at least one.
constexpr int kBrandHeight = 65;
constexpr int kProgressHeight = 100;
constexpr int kCompactHeight = 100;

QFrame* WhitePanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFixedSize(kClientWidth, height);
    // Without this the panel would not paint the white set in its palette.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    return panel;
}

QLabel* Picture(QWidget* parent, const char* name, std::string_view jpeg)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    // Stretches the picture to the geometry the caller sets, without keeping its proportions.
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(JpegToImage(jpeg)));
    return image;
}

QLabel* GreenBoldLabel(QWidget* parent, const char* name, const char* text, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: green");
    label->move(8, top);
    return label;
}

}  // namespace

TfmConnect::TfmConnect(TComponent*, bool kompakt, bool partner)
    : bKompakt(kompakt), bPartner(partner)
{
    setObjectName("fmConnect");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(QFont("MS Sans Serif", 8));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHersteller();
    BuildTrevik();
    BuildProgress();
    layout->addWidget(pnHersteller);
    layout->addWidget(pnTrevik);
    layout->addWidget(pnProgess);
    // Takes up the height left over, so the visible panels stay together at the top.
    layout->addStretch();
    setFixedSize(kClientWidth + 2, kClientHeight + 2);
}

void TfmConnect::BuildHersteller()
{
    pnHersteller = WhitePanel(this, "pnHersteller", kBrandHeight);
    imHerstellerLogo = Picture(pnHersteller, "imHerstellerLogo", MakerLogoJpeg());
    // Right-aligned with a margin of 4: the left edge is 303 - 57 - 4 = 242.
    imHerstellerLogo->setGeometry(kClientWidth - 57 - 4, 4, 57, 56);
    lbHersteller = GreenBoldLabel(pnHersteller, "lbHersteller", "Kestrel", 10);
    lbCKG = GreenBoldLabel(pnHersteller, "lbCKG", "Computerkardiographie", 32);
}

void TfmConnect::BuildProgress()
{
    pnProgess = WhitePanel(this, "pnProgess", kProgressHeight);
    Label1 = new QLabel(QString::fromUtf8("Die Verbindung zur Datenbank wird hergestellt ..."),
                        pnProgess);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(7, 8, 289, 32);
    pbDBConnect = new QProgressBar(pnProgess);
    pbDBConnect->setObjectName("pbDBConnect");
    pbDBConnect->setRange(0, 100);
    pbDBConnect->setValue(0);
    pbDBConnect->setTextVisible(false);
    pbDBConnect->setGeometry(7, 46, 289, 20);
    lbUpdate = new QLabel(pnProgess);
    lbUpdate->setObjectName("lbUpdate");
    lbUpdate->setAlignment(Qt::AlignCenter);
    lbUpdate->setGeometry(7, 74, 289, 16);
}

void TfmConnect::BuildTrevik()
{
    pnTrevik = WhitePanel(this, "pnTrevik", kBrandHeight);
    imTrevikLogo = Picture(pnTrevik, "imTrevikLogo", PartnerLogoJpeg());
    imTrevikLogo->setGeometry(0, 0, kClientWidth, kBrandHeight);
}

// The flags are evaluated here, so changes made after construction still count. In compact form
// bPartner has no effect.
void TfmConnect::FormShow()
{
    // The layout stacks the visible panels from the top.
    if (bKompakt) {
        pnHersteller->hide();
        pnTrevik->hide();
        setFixedHeight(kCompactHeight);
    } else {
        pnHersteller->setVisible(!bPartner);
        pnTrevik->setVisible(bPartner);
    }
    // Applies the new visibility at once instead of waiting for the event loop.
    layout()->activate();
    CentreOnMainForm();
}

void TfmConnect::CentreOnMainForm()
{
    // Stays invalid when there is neither another active window nor a screen; the window is then
    // not moved.
    QRect area;
    if (QWidget* main = QApplication::activeWindow(); main && main != this)
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Needs the final size, so FormShow sets the compact height first. On a free area of 1920 x
    // 1080 at 0,0 the 305 x 168 window goes to 959 - 152 = 807 and 539 - 83 = 456.
    if (area.isValid())
        move(area.center() - rect().center());
}
