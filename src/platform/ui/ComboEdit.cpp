/*
 * Adds the button as a trailing action inside the line edit; OnButtonClick is looked up at each
 * trigger, and an unset handler is skipped.
 */
#include "platform/ui/ComboEdit.h"

#include <QAction>
#include <QStyle>

TComboEdit::TComboEdit(QWidget* parent) : QLineEdit(parent)
{
    button_ = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                        QLineEdit::TrailingPosition);
    button_->setText("...");
    connect(button_, &QAction::triggered, this, [this] {
        if (OnButtonClick)
            OnButtonClick();
    });
}
