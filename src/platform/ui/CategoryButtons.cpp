/*
 * Builds the bar as one vertical layout inside a scroll area, with captions and buttons as
 * neighbours in it and a stretch at the end. categories_ records which widgets belong to which
 * category, and its positions are the indices callers get back and pass in again. A category must
 * therefore exist before buttons are added to it; an index out of range throws std::out_of_range
 * from at(). Clicks leave through OnButtonClicked with the same indices.
 */
#include "platform/ui/CategoryButtons.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonHeight = 44;
constexpr int kIconSize = 32;

}  // namespace

TCategoryButtons::TCategoryButtons(QWidget* parent) : QWidget(parent)
{
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("sbKategorien");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    scroll_->setWidget(content_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(1);
    // The stretch takes up spare height, so the entries stay packed at the top. It has to remain
    // the last item, since AddCategory counts on it.
    layout_->addStretch(1);
}

int TCategoryButtons::AddCategory(const std::string& caption, const QColor& color)
{
    auto* label = new QLabel(QString::fromStdString(caption), content_);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(4, 2, 4, 2);
    // Inserts just before the stretch: with a caption, one button and the stretch, count() is 3
    // and the new caption goes to place 2.
    layout_->insertWidget(layout_->count() - 1, label);
    categories_.push_back({label, color, {}});
    return CategoryCount() - 1;
}

int TCategoryButtons::AddButton(int category, const std::string& caption, const QIcon& icon)
{
    TCategory& c = categories_.at(static_cast<std::size_t>(category));
    auto* button = new QToolButton(content_);
    button->setText(QString::fromStdString(caption));
    button->setIcon(icon);
    button->setIconSize({kIconSize, kIconSize});
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setAutoRaise(true);
    const int index = static_cast<int>(c.Buttons.size());
    // The lambda captures the two indices by value, not the reference c, which a later AddCategory
    // may invalidate when the vector grows. The indices stay right because categories and buttons
    // are only ever appended. The handler is looked up at the click, so it may be set after the
    // buttons are added.
    connect(button, &QToolButton::clicked, this, [this, category, index] {
        if (OnButtonClicked)
            OnButtonClicked(category, index);
    });
    // After the category's last button.
    QWidget* after = c.Buttons.empty() ? c.Caption : c.Buttons.back();
    // Later categories move down: with captions at places 0 and 1, the first button of category 0
    // goes to place 1 and the second caption to 2.
    layout_->insertWidget(layout_->indexOf(after) + 1, button);
    c.Buttons.push_back(button);
    return index;
}

int TCategoryButtons::ButtonCount(int category) const
{
    return static_cast<int>(categories_.at(static_cast<std::size_t>(category)).Buttons.size());
}

QToolButton* TCategoryButtons::Button(int category, int button) const
{
    return categories_.at(static_cast<std::size_t>(category))
        .Buttons.at(static_cast<std::size_t>(button));
}

QWidget* TCategoryButtons::CategoryCaption(int category) const
{
    return categories_.at(static_cast<std::size_t>(category)).Caption;
}

QIcon CategoryIcon(const std::string& caption, const QColor& color)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(150));
    // The inset of one pixel on each side leaves room for the outline, which would otherwise be
    // cut at the pixmap's edge.
    painter.drawRoundedRect(QRectF(1, 1, kIconSize - 2, kIconSize - 2), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // An empty caption gives an empty left(1), so the icon is then the plain square.
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter,
                     QString::fromStdString(caption).left(1));
    return QIcon(pixmap);
}
