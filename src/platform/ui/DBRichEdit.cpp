/*
 * Shows one field as a formatted, read-only document. ShowField parses the stored text into the
 * document without decoding its pictures; paintEvent then lets pictures_ supply those of the lines
 * in view just before Qt draws them. RowText parses the stored value of a row by itself and leaves
 * the display alone.
 */
#include "platform/ui/DBRichEdit.h"

#include "platform/ui/RichEditView.h"
#include "platform/ui/rtf/RichTextClipboard.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfPicture.h"

TDBRichEdit::TDBRichEdit(QWidget* parent)
    : QTextEdit(parent),
      pictures_(*document(), TPictureBudget::ScreenDpi()),
      link_([this] { ShowField(); })
{
    setReadOnly(true);
    ShowField();
}

std::string TDBRichEdit::Text() const
{
    return ShownText(*document()).toStdString();
}

QMimeData* TDBRichEdit::createMimeDataFromSelection() const
{
    return WithSelectionRtf(QTextEdit::createMimeDataFromSelection(), textCursor());
}

void TDBRichEdit::paintEvent(QPaintEvent* event)
{
    pictures_.Show(LinesInView(*this));
    QTextEdit::paintEvent(event);
}

std::string TDBRichEdit::RowText(int row) const
{
    if (link_.Field() < 0 || !link_.DataSource()->Active())
        return {};
    const Variant stored = link_.DataSource()->Value(row, link_.Field());
    if (stored.IsEmptyOrNull())
        return {};
    try {
        return RtfToPlainText(stored.AsString()).toStdString();
    } catch (const ERtfError&) {
        return {};
    }
}

void TDBRichEdit::ShowField()
{
    const Variant stored = link_.Value();
    if (stored.IsEmptyOrNull()) {
        clear();
        return;
    }
    try {
        // Filled in place: pictures_ was bound to this very document in the constructor, so it
        // must not be swapped for another one.
        RtfToDocument(stored.AsString(), *document(), TPictureBudget::None());
    } catch (const ERtfError&) {
        // A text nested too deeply to be a real document shows nothing.
        clear();
    }
}
