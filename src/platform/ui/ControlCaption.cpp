#include "platform/ui/ControlCaption.h"

#include <QLabel>
#include <QWidget>

namespace {

QString BuddyCaption(const QWidget& control)
{
    QString caption;
    for (const QLabel* label : control.window()->findChildren<QLabel*>())
        if (label->buddy() == &control) {
            if (!label->isHidden())
                return label->text();
            caption = label->text();
        }
    return caption;
}

}  // namespace

std::string PlainCaption(QString text)
{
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
    return PlainCaption(BuddyCaption(control));
}
