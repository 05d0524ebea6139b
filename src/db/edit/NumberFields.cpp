/*
 * Gathers, as lines of text, what the controls of a dialog hold that cannot be read or stored, and
 * shows them together. Linked controls are reached through the record's properties; the others by
 * walking the widget tree, which skips the linked ones so that none is told twice. Both passes
 * join their findings with the same helper, which drops empty texts, so an empty result means
 * there is nothing to tell.
 */
#include "db/edit/NumberFields.h"

#include <QStackedWidget>
#include <QWidget>

#include <set>

#include "db/edit/EditBinding.h"
#include "db/edit/ShownState.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/ui/ControlCaption.h"
#include "platform/ui/TypedNumber.h"

namespace {

// Shown when its dialog shows it: no ancestor below root hidden, but as a
// page a stack does not show now.
bool Shown(const QWidget& w, const QWidget& root)
{
    // isHidden() tells of a widget's own hiding, where isVisible() would be false for every
    // control once the dialog is closed. A stack hides its other pages itself, hence the
    // exception; root's own state is not tested.
    for (const QWidget* a = &w; a && a != &root; a = a->parentWidget())
        if (a->isHidden() && !qobject_cast<const QStackedWidget*>(a->parentWidget()))
            return false;
    return true;
}

std::set<const QWidget*> LinkedControls(std::initializer_list<const TDBObject*> records)
{
    std::set<const QWidget*> linked;
    // A null record in the list is passed over by the loop condition.
    for (const TDBObject* r : records)
        for (int i = 0; r && i < r->elEigenschaften->Count(); ++i)
            if (const QWidget* c = r->elEigenschaften->EigenschaftAt(i)->ctrlEdit)
                linked.insert(c);
    return linked;
}

std::string Caption(const QWidget& w)
{
    const std::string caption = ControlCaption(w);
    return caption.empty() ? w.objectName().toStdString() : caption;
}

}  // namespace

std::string LinkedControlProblems(const TDBObject& record)
{
    std::string lines;
    for (int i = 0; i < record.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *record.elEigenschaften->EigenschaftAt(i);
        // Properties without a control are skipped. Both checks run for each control, so one field
        // can give two lines.
        if (QWidget* c = e.ctrlEdit)
            for (const std::string& text : {ControlTextTooLong(e, *c), ControlNumberProblem(e, *c)})
                lines = Lines(lines, text);
    }
    return lines;
}

std::string NumberControlProblems(QWidget& root, std::initializer_list<const TDBObject*> linked)
{
    const std::set<const QWidget*> gebunden = LinkedControls(linked);
    std::string lines;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (gebunden.count(w) || !w->isEnabledTo(&root) || !Shown(*w, root) || LeftAsShown(*w))
            continue;
        // A blank input counts here as well, since its state is not Number.
        if (const auto* input = dynamic_cast<const TNumberInput*>(w);
            input && input->Typed().State != TTypedState::Number)
            lines = Lines(lines, input->Problem(Caption(*w)));
        if (const auto* cells = dynamic_cast<const TNumberCells*>(w))
            for (const std::string& problem : cells->CellProblems())
                lines = Lines(lines, problem);
    }
    return lines;
}

std::string Lines(const std::string& a, const std::string& b)
{
    // No stray line break arises: "" and "x" give "x", while "x" and "y" give "x", a line break,
    // "y".
    return a.empty() ? b : b.empty() ? a : a + "\n" + b;
}

bool ToldInOneBox(const std::string& lines)
{
    if (lines.empty())
        return false;
    ShowErrorBox(lines);
    return true;
}
