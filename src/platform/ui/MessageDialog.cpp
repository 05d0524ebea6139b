/*
 * Builds a message box from a request and keeps its height within the screen. The constructor
 * creates the icon, text, details and buttons, fixes the text's width and then calls FitToScreen,
 * which shares the height out. Toggling the details runs FitToScreen again, as the room left for
 * the text has changed. A button's click stores its code in answer_ and ends the dialog; reject
 * stores the request's safe answer instead.
 */
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What the window system adds above and below a window: title bar and frame.
constexpr int kWindowFrame = 48;
// The text's width: as wide as its longest line, within these bounds.
constexpr int kLeastTextWidth = 240;
constexpr int kMostTextWidth = 900;
// Lines the text part keeps however little room there is.
constexpr int kLeastTextLines = 3;
constexpr int kDetailsLines = 14;

QStyle::StandardPixmap IconOf(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Error: return QStyle::SP_MessageBoxCritical;
    case TMsgIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case TMsgIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case TMsgIcon::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgIcon::None: break;
    }
    // SP_CustomBase stands for "no icon" here: the constructor compares with it and then adds no
    // picture.
    return QStyle::SP_CustomBase;
}

QDialogButtonBox::StandardButton StandardButton(int code)
{
    switch (code) {
    case IDOK: return QDialogButtonBox::Ok;
    case IDCANCEL: return QDialogButtonBox::Cancel;
    case IDABORT: return QDialogButtonBox::Abort;
    case IDRETRY: return QDialogButtonBox::Retry;
    case IDIGNORE: return QDialogButtonBox::Ignore;
    case IDYES: return QDialogButtonBox::Yes;
    case IDNO: return QDialogButtonBox::No;
    }
    return QDialogButtonBox::NoButton;
}

// German button captions, as the program's users expect them.
QString ButtonText(int code)
{
    switch (code) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Abbrechen");
    case IDABORT: return QStringLiteral("&Abbrechen");
    case IDRETRY: return QStringLiteral("&Wiederholen");
    case IDIGNORE: return QStringLiteral("&Ignorieren");
    case IDYES: return QStringLiteral("&Ja");
    case IDNO: return QStringLiteral("&Nein");
    }
    return {};
}

const QScreen& ScreenOf(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : nullptr;
    return screen ? *screen : *QGuiApplication::primaryScreen();
}

}  // namespace

// answer_ starts as the safe button, so Answer() has a valid value before the dialog was ever
// closed. The request is copied, as reject needs it after the constructor has returned.
TMessageDialog::TMessageDialog(const TMessageBoxRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), answer_(request.SafeButton())
{
    setWindowTitle(QString::fromStdString(request.Caption));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 1);
    if (const QStyle::StandardPixmap icon = IconOf(request.Icon()); icon != QStyle::SP_CustomBase) {
        auto* picture = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
        picture->setAlignment(Qt::AlignTop);
        top->addWidget(picture, 0, Qt::AlignTop);
    }
    // Made without a parent: setWidget below hands the label to the scroll area, which then owns
    // it.
    text_ = new QLabel(QString::fromStdString(request.Text));
    text_->setObjectName("qt_msgbox_label");
    // Without this the label would guess the format, and a text holding something like "<b>" could
    // be shown as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textPart_ = new QScrollArea(this);
    textPart_->setFrameShape(QFrame::NoFrame);
    textPart_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textPart_->setWidgetResizable(true);
    textPart_->setWidget(text_);
    top->addWidget(textPart_, 1);

    if (!request.Details.empty()) {
        details_ = new QPlainTextEdit(QString::fromStdString(request.Details), this);
        details_->setReadOnly(true);
        details_->hide();
        layout->addWidget(details_);
    }
    auto* buttons = new QDialogButtonBox(this);
    const int defaultCode = request.DefaultButton();
    for (const int code : request.Buttons()) {
        QPushButton* button = buttons->addButton(StandardButton(code));
        button->setText(ButtonText(code));
        button->setDefault(code == defaultCode);
        if (code == defaultCode)
            button->setFocus();
        buttons_.emplace_back(code, button);
        // done() ends the dialog without passing through reject(), so the code stored just before
        // it stays the answer. The code is captured by value, as the loop variable is gone by the
        // time of the click.
        connect(button, &QPushButton::clicked, this, [this, code] {
            answer_ = code;
            done(code);
        });
    }
    if (details_) {
        detailsButton_ =
            buttons->addButton(QStringLiteral("&Details"), QDialogButtonBox::ActionRole);
        detailsButton_->setCheckable(true);
        // A dialog's push buttons are auto-default unless told otherwise, and one with the focus
        // takes the Return key. Switched off, Return still presses the default button while
        // Details has the focus.
        detailsButton_->setAutoDefault(false);
        connect(detailsButton_, &QPushButton::toggled, this, [this](bool on) { ShowDetails(on); });
    }
    layout->addWidget(buttons);

    const int frame = ScreenOf(parent).availableGeometry().width() * 2 / 3;
    const QFontMetrics metrics(text_->font());
    int longest = 0;
    for (const QString& line : text_->text().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line) + 2);
    const int width = std::clamp(longest, kLeastTextWidth, std::min(frame, kMostTextWidth));
    text_->setFixedWidth(width);
    // The vertical scroll bar's width is added so that the bar doesn't cover text when it appears;
    // there is no horizontal bar to reach covered text with.
    textPart_->setMinimumWidth(width + textPart_->verticalScrollBar()->sizeHint().width());
    if (details_)
        details_->setFixedHeight(metrics.lineSpacing() * kDetailsLines);
    FitToScreen();
}

QPushButton* TMessageDialog::Button(int code) const
{
    // Null for a code the request had no button for; the Details button is not in this list.
    for (const auto& [c, button] : buttons_)
        if (c == code)
            return button;
    return nullptr;
}

void TMessageDialog::reject()
{
    // Escape and the window's close button both end here. The answer is set again because an
    // earlier button press may have left another one in it.
    answer_ = request_.SafeButton();
    QDialog::reject();
}

void TMessageDialog::ShowDetails(bool shown)
{
    details_->setVisible(shown);
    FitToScreen();
}

void TMessageDialog::FitToScreen()
{
    // Measured anew on each call, so a dialog whose parent has moved to another screen is fitted
    // to that one.
    const QRect room = ScreenOf(parentWidget()).availableGeometry();
    const int most = room.height() - kWindowFrame;
    const int whole = text_->heightForWidth(text_->width());
    // The text gets its whole height first, so the layout's size hint below tells what the dialog
    // would need without scrolling. A height left from an earlier call would falsify the excess.
    textPart_->setFixedHeight(whole);
    // Brings the layout up to date before its hint is read, also after the details were just shown
    // or hidden.
    layout()->activate();
    const int excess = layout()->totalSizeHint().height() - most;
    if (excess > 0) {
        const int least = QFontMetrics(text_->font()).lineSpacing() * kLeastTextLines;
        // Only the text gives way. With 1000 pixels available, most is 952; a hint of 1052 is 100
        // too much, so a text of 800 gets 700 and scrolls. Below three lines it shrinks no
        // further.
        textPart_->setFixedHeight(std::max(least, whole - excess));
    }
    setMaximumHeight(most);
    adjustSize();
    // Kept on the screen where it would reach past its bottom.
    if (isVisible() && frameGeometry().bottom() > room.bottom())
        move(x(), std::max(room.top(), room.bottom() - frameGeometry().height()));
}
