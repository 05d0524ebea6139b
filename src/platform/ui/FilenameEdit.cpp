#include "platform/ui/FilenameEdit.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

namespace {

constexpr int kDefaultButtonWidth = 21;

// "Text (*.a)|*.a|All|*.*" in the file dialog's notation.
QString DialogFilter(const std::string& filter)
{
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i];
    const int paren = text.indexOf(" (");
    if (paren >= 0) text.truncate(paren);
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ').replace("*.*", "*");
    entries << text + " (" + patterns + ")";
  }
  return entries.join(";;");
}

std::string DefaultFileChooser(const TFileDialogRequest& request)
{
  QFileDialog dialog(nullptr, QString::fromStdString(request.Title),
                     QString::fromStdString(request.FileName), DialogFilter(request.Filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser) { return ReplaceSlot(std::move(chooser)); }

TFilenameEdit::TFilenameEdit(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  edit_ = new QLineEdit(this);
  button_ = new QToolButton(this);
  button_->setText("...");
  button_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(edit_);
  layout->addWidget(button_);
  SetButtonWidth(kDefaultButtonWidth);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
  connect(button_, &QToolButton::clicked, this, [this] { DoClick(); });
}

std::string TFilenameEdit::Text() const { return edit_->text().toStdString(); }

void TFilenameEdit::SetText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

int TFilenameEdit::ButtonWidth() const { return button_->isHidden() ? 0 : button_->width(); }

void TFilenameEdit::SetButtonWidth(int width)
{
  button_->setFixedWidth(width > 0 ? width : 0);
  button_->setVisible(width > 0);
}

std::string TFilenameEdit::ButtonHint() const { return button_->toolTip().toStdString(); }

void TFilenameEdit::SetButtonHint(const std::string& hint) { button_->setToolTip(QString::fromStdString(hint)); }

void TFilenameEdit::DoClick()
{
  const TFileDialogRequest request{DialogTitle, Filter, DefaultExt, Text()};
  const TFileChooser chooser = ReplaceableSlot<TFileChooser>();  // a copy: the chooser may replace itself
  const std::string chosen = chooser ? chooser(request) : DefaultFileChooser(request);
  if (!chosen.empty()) SetText(chosen);
}

bool TFilenameEdit::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == edit_ && event->type() == QEvent::FocusOut && OnExit) OnExit();
  return QWidget::eventFilter(watched, event);
}
