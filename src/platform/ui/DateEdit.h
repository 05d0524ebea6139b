#pragma once
// Date edit: a line edit holding a date in the short date format
// ("dd.mm.yyyy"), empty allowed, with a calendar pop-up on its button. It is
// deliberately no TEdit: the record binding leaves it to the forms.

#include <QLineEdit>

#include <functional>
#include <string>

#include "platform/rtl/DateTime.h"

class QAction;

class TDateEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    // The date shown; 0 shows an empty field.
    void SetDate(TDateTime date);
    // The short date format as users read it ("DD.MM.YYYY").
    static std::string FormatText();

    // Opens the calendar on the shown date; a day picked becomes the text.
    void DropDown();
    QAction* Button() const { return button_; }

    // Run when the edit loses the focus.
    std::function<void()> OnExit;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QAction* button_;
};
