#pragma once
// Base of every dialog: a QDialog that closes with a modal result.
//
// Setting a non-zero ModalResult while the form is shown modally asks
// CloseQuery() and closes the form when it agrees (otherwise the result goes
// back to mrNone). A TButton with a modal result sets it on its form when
// clicked. Escape clicks the visible, enabled cancel button; closing the
// window gives mrCancel. Enter clicks the visible, enabled default button.
//
// ShowModal() goes through the modal handler (ModalRunner.h) so that tests
// answer dialogs without an event loop.

#include <QDialog>

#include <functional>
#include <string>

#include "platform/ui/ModalResult.h"

class TButton;

class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);
    // Shows the form modally and returns its modal result.
    TModalResult ShowModal();
    bool InModal() const { return inModal_; }
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Moves the form to the middle of the primary screen.
    void CenterOnScreen();

    // Whether the form may close now; forms override it (VCL's OnCloseQuery).
    virtual bool CloseQuery() { return true; }
    // Called when the form is shown (VCL's OnShow).
    virtual void FormShow() {}

    // The visible, enabled button marked as cancel / default button, or null.
    TButton* CancelButton() const;
    TButton* DefaultButton() const;

    // Used by the modal handlers (ModalRunner.h): the modal session around a run.
    void BeginModal();
    TModalResult EndModal();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TButton;
    TButton* FindButton(bool cancel) const;
    // Closes the form when a modal result is set and the close query agrees.
    void CheckModalClose();

    TModalResult modalResult_ = mrNone;
    bool inModal_ = false;
    bool closed_ = false;
};

// The handler that runs a form modally; empty: the default (QDialog::exec).
using TModalHandler = std::function<TModalResult(TForm&)>;
TModalHandler SetModalHandler(TModalHandler handler);
// The free form of TForm::ShowModal.
TModalResult ShowModal(TForm& form);
