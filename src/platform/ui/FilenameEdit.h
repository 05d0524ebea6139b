#pragma once
// File-name edit: a line edit with a browse button whose file dialog goes
// through the replaceable file chooser, so tests answer it without a user.

#include <QWidget>

#include <functional>
#include <string>

#include "platform/ui/FileDialog.h"

class QLineEdit;
class QToolButton;

class TFilenameEdit : public QWidget {
    Q_OBJECT

public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }

    std::string DialogTitle;
    std::string Filter;
    std::string DefaultExt;

    // Width of the browse button; 0 hides it.
    int ButtonWidth() const;
    void SetButtonWidth(int width);
    std::string ButtonHint() const;
    void SetButtonHint(const std::string& hint);

    // Opens the file dialog; a chosen file becomes the text.
    void DoClick();

    // Run on every change of the text, and when the edit loses the focus.
    std::function<void()> OnChange;
    std::function<void()> OnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* button_;
};
