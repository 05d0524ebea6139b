/*
 * Finds the words a message uses for a property by trying several sources in turn, and builds the
 * message for a text that is too long. SetFieldWords fills asBezeichner, the last of those
 * sources.
 */
#include "db/record/messages/FieldLabel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ControlCaption.h"

namespace {

// Any other kind of widget gives an empty text, which sends FieldLabel on to its next source.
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

}  // namespace

std::string FieldLabel(const TEigenschaft& e)
{
    std::string label;
    if (e.ctrlBezeichner)
        label = PlainCaption(CaptionOf(e.ctrlBezeichner));
    // Each source is asked only while the label is still empty, so a caption control without text
    // does not block the edit's own words.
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
