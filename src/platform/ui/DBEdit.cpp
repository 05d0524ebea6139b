#include "platform/ui/DBEdit.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/MessageBox.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_([this] { ShowField(); })
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::Edited);
    connect(this, &QLineEdit::editingFinished, this, &TDBEdit::Left);
    ShowField();
}

void TDBEdit::ShowField()
{
    invalidMessage_.clear();
    setText(QString::fromStdString(link_.DisplayText()));
    setReadOnly(!link_.CanEdit());
}

void TDBEdit::Edited(const QString& text)
{
    try {
        link_.Write(Variant(text.toStdString()));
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
    ShowField();
    MessageBox(message, "Fehler", MB_OK | MB_ICONERROR);
}
