#pragma once
// The dialog of a message box: icon, text and the request's buttons with
// German captions. The dialog is never taller than the screen: a text that
// would make it so scrolls in its own part, and the buttons stay in view.
// A request's details wait in a part that the "Details" button opens.

#include <QDialog>

#include "platform/ui/MessageBox.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class TMessageDialog : public QDialog {
    Q_OBJECT

public:
    TMessageDialog(const TMessageBoxRequest& request, QWidget* parent);

    // The code of the button pressed; closed without one, the answer that
    // changes nothing (SafeButton).
    int Answer() const { return answer_; }

    QPushButton* Button(int code) const;
    QScrollArea* TextPart() const { return textPart_; }
    QLabel* TextLabel() const { return text_; }
    // Null where the request has no details.
    QPushButton* DetailsButton() const { return detailsButton_; }
    QPlainTextEdit* DetailsPart() const { return details_; }

    void reject() override;

private:
    void ShowDetails(bool shown);
    // Gives the text part the height the screen leaves it.
    void FitToScreen();

    TMessageBoxRequest request_;
    int answer_;
    QLabel* text_ = nullptr;
    QScrollArea* textPart_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QPushButton* detailsButton_ = nullptr;
    std::vector<std::pair<int, QPushButton*>> buttons_;
};
