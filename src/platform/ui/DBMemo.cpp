/*
 * Keeps a plain-text editor and one text field in step. A change reported by the link runs
 * ShowField, which puts the field's text on screen; a change in the editor runs Edited, which
 * converts the text and writes it through the link. The showing_ flag keeps the first path from
 * setting off the second.
 */
#include "platform/ui/DBMemo.h"

#include <QTextCursor>

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

std::string Shown(const Variant& stored)
{
    return stored.IsEmptyOrNull() ? std::string() : LfLines(Utf8FromCp1252(stored.AsString()));
}

}  // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { ShowField(); })
{
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::Edited);
    ShowField();
}

std::string TDBMemo::RowText(int row) const
{
    if (link_.Field() < 0 || !link_.DataSource()->Active())
        return {};
    return Shown(link_.DataSource()->Value(row, link_.Field()));
}

void TDBMemo::ShowField()
{
    const QString text = QString::fromStdString(Shown(link_.Value()));
    setReadOnly(!link_.CanEdit());
    // Setting equal text again would send the cursor to the start and drop the undo history.
    if (text == toPlainText())
        return;
    showing_ = true;
    setPlainText(text);
    showing_ = false;
}

void TDBMemo::Edited()
{
    if (showing_)
        return;
    std::string bytes;
    try {
        bytes = Cp1252FromUtf8Exact(CrLfLines(Text()));
    } catch (const EConvertError& e) {
        TakeBackEdit();
        MessageBox(e.Message(), "Fehler", MB_OK | MB_ICONERROR);
        return;
    }
    RunShowingErrors([&] { link_.Write(Variant(bytes)); });
}

// The field still holds the text before the edit: it is shown again, with
// the cursor where the edit began.
void TDBMemo::TakeBackEdit()
{
    const qsizetype typed = toPlainText().size();
    const qsizetype cursor = textCursor().position();
    ShowField();
    const qsizetype shown = toPlainText().size();
    QTextCursor at = textCursor();
    // Example: 3 characters pasted into 10 leave the cursor at 8; 13 - 10 = 3 are taken back, so
    // it returns to 5.
    at.setPosition(static_cast<int>(
        std::clamp<qsizetype>(cursor - std::max<qsizetype>(typed - shown, 0), 0, shown)));
    setTextCursor(at);
}
