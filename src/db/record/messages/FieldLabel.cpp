#include "db/record/messages/FieldLabel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/Strings.h"

namespace {

QString CaptionOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return {};
}

// The label whose mnemonic moves the focus to control; of several (one
// for each kind of patient), the one not hidden.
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

// The title of a group box that holds the control alone.
QString GroupTitle(const QWidget& control)
{
    const auto* box = qobject_cast<const QGroupBox*>(control.parentWidget());
    if (!box || box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() != 1)
        return {};
    return box->title();
}

std::string Plain(QString text)
{
    text.replace("&&", QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    text = text.trimmed();
    while (text.endsWith(':'))
        text.chop(1);
    return text.trimmed().toStdString();
}

}  // namespace

std::string ControlCaption(const QWidget& control)
{
    QString caption = BuddyCaption(control);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
        caption.isEmpty() && button)
        caption = button->text();
    if (caption.isEmpty())
        caption = GroupTitle(control);
    return Plain(caption);
}

std::string FieldLabel(const TEigenschaft& e)
{
    std::string label;
    if (e.ctrlBezeichner)
        label = Plain(CaptionOf(e.ctrlBezeichner));
    if (label.empty() && e.ctrlEdit)
        label = ControlCaption(*e.ctrlEdit);
    if (label.empty())
        label = e.asDialogLabel;
    return label.empty() ? e.asBezeichner : label;
}

void SetFieldWords(TDBObject& record, std::span<const TFieldWords> words)
{
    for (const TFieldWords& w : words)
        if (record.elEigenschaften->IndexOf(w.name) >= 0)
            record.EsName(w.name)->asBezeichner = w.words;
}

std::string TextTooLong(const TEigenschaft& e, int characters)
{
    return TextTooLong(FieldLabel(e), characters);
}

std::string TextTooLong(const std::string& label, int characters)
{
    return Format("Der Text im Feld „%s“ ist zu lang: höchstens %d Zeichen.", label, characters);
}
