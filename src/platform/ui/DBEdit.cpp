#include "platform/ui/DBEdit.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/ui/MessageBox.h"

namespace {

// A line edit's length without limit.
constexpr int kUnbegrenzt = 32767;

}  // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_([this] { ShowField(); })
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::Edited);
    connect(this, &QLineEdit::editingFinished, this, &TDBEdit::Left);
    ShowField();
}

// Where the user is in the edit and the value stays, the caret stays.
void TDBEdit::ShowField()
{
    invalidMessage_.clear();
    vorher_.reset();
    const QString value = QString::fromStdString(link_.DisplayText());
    if (value != text() || !hasFocus()) {
        // No more characters than the column holds can be typed; a longer
        // value is shown whole. Set only when it changes: setting it puts
        // the caret at the end.
        const int size = link_.FieldSize();
        const int limit = size > 0 ? std::max(size, int(value.size())) : kUnbegrenzt;
        if (maxLength() != limit)
            setMaxLength(limit);
        setText(value);
        setCursorPosition(0);
    }
    setReadOnly(!link_.CanEdit());
}

void TDBEdit::Edited(const QString& text)
{
    if (!vorher_)
        vorher_ = link_.Value();
    try {
        link_.WriteTyped(text.toStdString());
        invalidMessage_.clear();
    } catch (const Exception& e) {
        invalidMessage_ = e.Message();
    }
}

void TDBEdit::Left()
{
    if (invalidMessage_.empty())
        return;
    const std::string message = invalidMessage_;
    // What a part typed before made of the field goes with the rest.
    if (vorher_) {
        try {
            link_.Write(*vorher_);
        } catch (const Exception&) {
        }
    }
    ShowField();
    MessageBox(message, "Fehler", MB_OK | MB_ICONERROR);
}
