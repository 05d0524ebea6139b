/*
 * Combines a line edit and a browse button into one widget. The line edit holds the file name; the
 * button runs DoClick, which sends the current text to ExecuteFileDialog and puts the answer back
 * through SetText. OnChange and OnExit are fed from the inner edit's signal and its focus events.
 */
#include "platform/ui/FilenameEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kDefaultButtonWidth = 21;

}  // namespace

TFilenameEdit::TFilenameEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText("...");
    // A click on the button does not itself take the focus from the edit, so it does not count as
    // leaving it.
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    SetButtonWidth(kDefaultButtonWidth);
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    // textChanged also fires for changes made by code, so SetText runs OnChange when the text
    // differs.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
    connect(button_, &QToolButton::clicked, this, [this] { DoClick(); });
}

std::string TFilenameEdit::Text() const
{
    return edit_->text().toStdString();
}

void TFilenameEdit::SetText(const std::string& text)
{
    edit_->setText(QString::fromStdString(text));
    edit_->setCursorPosition(0);  // a long path shown from its start
}

int TFilenameEdit::ButtonWidth() const
{
    // isHidden tells only whether the button was hidden explicitly, so the width is also right
    // before the form is shown.
    return button_->isHidden() ? 0 : button_->width();
}

void TFilenameEdit::SetButtonWidth(int width)
{
    button_->setFixedWidth(width > 0 ? width : 0);
    button_->setVisible(width > 0);
}

std::string TFilenameEdit::ButtonHint() const
{
    return button_->toolTip().toStdString();
}

void TFilenameEdit::SetButtonHint(const std::string& hint)
{
    button_->setToolTip(QString::fromStdString(hint));
}

void TFilenameEdit::DoClick()
{
    TFileDialogRequest request;
    request.Title = DialogTitle;
    request.Filter = Filter;
    request.DefaultExt = DefaultExt;
    request.FileName = Text();
    const std::string chosen = ExecuteFileDialog(request);
    // An empty answer means cancelled and keeps the old text.
    if (!chosen.empty())
        SetText(chosen);
}

bool TFilenameEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The focus goes to the inner edit, not to this widget, hence the filter. It only watches: the
    // event still reaches the edit afterwards.
    if (watched == edit_ && event->type() == QEvent::FocusOut && OnExit)
        OnExit();
    return QWidget::eventFilter(watched, event);
}
