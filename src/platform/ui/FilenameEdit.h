#pragma once
// File-name edit: a line edit with a browse button whose file dialog goes
// through a replaceable chooser, so tests answer it without a user.

#include <QWidget>

#include <functional>
#include <string>

#include "platform/ui/Replaceable.h"

class QLineEdit;
class QToolButton;

// What the file dialog is asked.
struct TFileDialogRequest {
  std::string Title;
  std::string Filter;      // "Text (*.ext)|*.ext|All (*.*)|*.*"
  std::string DefaultExt;  // without the dot
  std::string FileName;    // the edit's text
};
// Answers with the chosen file, or "" when the dialog was cancelled.
using TFileChooser = std::function<std::string(const TFileDialogRequest&)>;
// Installs a chooser (empty: the default file dialog); returns the previous.
TFileChooser SetFileChooser(TFileChooser chooser);

// Installs a chooser for its lifetime.
using TFileChooserScope = TReplaceScope<TFileChooser, SetFileChooser>;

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
