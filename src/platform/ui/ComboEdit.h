#pragma once
// Edit with an ellipsis button that runs a handler (a look-up, a chooser).
// It is no TEdit: the record binding and the forms' emptying leave it alone.

#include <QLineEdit>

#include <functional>
#include <string>

class QAction;

class TComboEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TComboEdit(QWidget* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    QAction* Button() const { return button_; }

    std::function<void()> OnButtonClick;

private:
    QAction* button_;
};
