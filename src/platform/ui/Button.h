#pragma once
// Push button with the VCL button's modal result, default and cancel marks.
// A click sets the owning form's ModalResult first, then runs OnClick, then
// the form closes when the result is non-zero and its close query agrees.

#include <QPushButton>

#include <functional>

#include "platform/ui/ModalResult.h"

class TForm;

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption = {}, QWidget* parent = nullptr);

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool isDefaultButton) { setDefault(isDefaultButton); }
    // Runs between setting the form's modal result and the close check.
    std::function<void()> OnClick;

    // The form this button is on, or null.
    TForm* OwnerForm() const;

private:
    void HandleClick();

    TModalResult modalResult_ = mrNone;
    bool cancel_ = false;
};

// A bitmap button behaves as a button here (glyphs are left to the style).
using TBitBtn = TButton;
