/*
 * Tries the sources of a caption from the most explicit to the loosest, going on only while the
 * text is still empty, and cleans the result with PlainCaption.
 */
#include "platform/ui/ControlCaption.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace {

QString BuddyCaption(const QWidget& control)
{
    QString caption;
    // Searches the whole window, as a label need not share the control's parent. The first label
    // not hidden wins at once; a hidden one is only remembered as a fallback.
    for (const QLabel* label : control.window()->findChildren<QLabel*>())
        if (label->buddy() == &control) {
            if (!label->isHidden())
                return label->text();
            caption = label->text();
        }
    return caption;
}

// The title of a group box that holds the control alone.
QString GroupTitle(const QWidget& control)
{
    const auto* box = qobject_cast<const QGroupBox*>(control.parentWidget());
    if (!box || box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() != 1)
        return {};
    return box->title();
}

}  // namespace

std::string PlainCaption(QString text)
{
    // Doubled ampersands are parked as a control character so that removing the mnemonics spares
    // them: "&Puls && Druck:" becomes "Puls & Druck".
    text.replace("&&", QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    text = text.trimmed();
    while (text.endsWith(':'))
        text.chop(1);
    return text.trimmed().toStdString();
}

std::string ControlCaption(const QWidget& control)
{
    if (!control.accessibleName().isEmpty())
        return PlainCaption(control.accessibleName());
    QString caption = BuddyCaption(control);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
        caption.isEmpty() && button)
        caption = button->text();
    if (caption.isEmpty())
        caption = GroupTitle(control);
    return PlainCaption(caption);
}
