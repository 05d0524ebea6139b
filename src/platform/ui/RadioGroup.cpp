/*
 * Shows a list of items as radio buttons, whose ids in group_ are their positions in buttons_.
 * SetItems rebuilds both together, and the item index is simply the group's checked id.
 */
#include "platform/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // Changing the choice toggles two buttons, the old one off and the new one on; counting
        // only the latter raises OnClick once.
        if (checked && OnClick)
            OnClick();
    });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, this);
        // A group named "rg" gets "rg_0", "rg_1" and so on, so its object name must be set before
        // the items.
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(buttons_.size()));
        group_->addButton(b, int(buttons_.size()));
        layout()->addWidget(b);
        buttons_.push_back(b);
    }
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < Count() ? buttons_[std::size_t(index)] : nullptr;
}

int TRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QRadioButton* b = Button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* chosen = group_->checkedButton()) {
        // An exclusive group keeps one button checked; let go of it for a moment.
        group_->setExclusive(false);
        // Unchecking alone doesn't reach OnClick through the toggle handler, so it is called here.
        // With nothing chosen before, it isn't called.
        chosen->setChecked(false);
        group_->setExclusive(true);
        if (OnClick)
            OnClick();
    }
}
