/*
 * Carries a click to the nearest enclosing TForm, found by walking up the parent widgets; without
 * one only OnClick runs.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Form.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::HandleClick);
}

TForm* TButton::OwnerForm() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* form = qobject_cast<TForm*>(w))
            return form;
    return nullptr;
}

void TButton::HandleClick()
{
    TForm* form = OwnerForm();
    // mrNone leaves the form's result untouched, so OnClick can still decide it.
    if (form != nullptr && modalResult_ != mrNone)
        form->modalResult_ = modalResult_;
    if (OnClick)
        OnClick();
    if (form != nullptr)
        form->CheckModalClose();
}
