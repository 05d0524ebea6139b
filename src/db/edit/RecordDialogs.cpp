/*
 * Runs a modal edit of a record in a dialog made by the factory registered under its form class.
 * The new form is given the record, then properties are linked to controls by name, the optional
 * prepare step runs and the record fills the controls. After OK the record reads them back, and a
 * refused reading shows the dialog again. Two guards undo the links and the pointer to the current
 * dialog however the edit ends.
 */
#include "db/edit/RecordDialogs.h"

#include <map>

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalResult.h"

namespace {

std::map<std::string, TRecordDialogFactory>& Factories()
{
    static std::map<std::string, TRecordDialogFactory> factories;
    return factories;
}

// The links of one edit: cleared when the edit ends, whatever happened.
class TBindings {
public:
    explicit TBindings(TDBObject& record) : record_(record) {}
    ~TBindings()
    {
        for (TEigenschaft* e : bound_)
            e->ctrlEdit = nullptr;
    }
    TBindings(const TBindings&) = delete;
    TBindings& operator=(const TBindings&) = delete;

    void Bind(QWidget& dialog, const std::string& property, const std::string& control)
    {
        // A control name the dialog lacks raises before this property is linked; the links made
        // earlier are still cleared by the destructor.
        TEigenschaft* e = record_.EsName(property);
        e->ctrlEdit = &FindDialogControl(dialog, control);
        // Named so also when a save after the dialog tells of the field.
        e->asDialogLabel = FieldLabel(*e);
        bound_.push_back(e);
    }

private:
    TDBObject& record_;
    std::vector<TEigenschaft*> bound_;
};

// Points `current` at the dialog while it exists.
class TCurrentDialog {
public:
    TCurrentDialog(TForm*& current, std::unique_ptr<TForm> dialog)
        : current_(current), dialog_(std::move(dialog))
    {
        current_ = dialog_.get();
    }
    ~TCurrentDialog()
    {
        // The form goes first, so code run by its destructor still finds it through the pointer,
        // which is null afterwards.
        dialog_.reset();
        current_ = nullptr;
    }
    TCurrentDialog(const TCurrentDialog&) = delete;
    TCurrentDialog& operator=(const TCurrentDialog&) = delete;

    TForm& Form() { return *dialog_; }

private:
    TForm*& current_;
    std::unique_ptr<TForm> dialog_;
};

}  // namespace

void RegisterRecordDialog(const std::string& formClass, TRecordDialogFactory factory)
{
    Factories()[formClass] = std::move(factory);
}

bool RecordDialogRegistered(const std::string& formClass)
{
    return Factories().count(formClass) != 0;
}

std::unique_ptr<TForm> CreateRecordDialog(const std::string& formClass, TDBObject* record)
{
    const auto found = Factories().find(formClass);
    if (found == Factories().end())
        throw ERecordDialogError("Der Dialog " + formClass + " ist nicht verfügbar");
    std::unique_ptr<TForm> dialog = found->second();
    // A factory that returned null ends in the same error, as the cast of a null pointer gives
    // null.
    auto* takesRecord = dynamic_cast<IRecordDialog*>(dialog.get());
    if (!takesRecord)
        throw ERecordDialogError("Der Dialog " + formClass + " bearbeitet keine Datensätze");
    takesRecord->SetdbObjekt(record);
    return dialog;
}

QWidget& FindDialogControl(QWidget& dialog, const std::string& name)
{
    auto* control = dialog.findChild<QWidget*>(QString::fromStdString(name));
    if (!control)
        throw ERecordDialogError("Der Dialog " + std::string(dialog.metaObject()->className()) +
                                 " hat kein Steuerelement " + name);
    return *control;
}

int EditInRecordDialog(TDBObject& record, const TRecordDialogEdit& edit, TForm*& current)
{
    // The dialog is made before the other overload's try block, so an unregistered form class
    // raises to the caller, while a failed link is shown in the error box.
    return EditInRecordDialog(record, CreateRecordDialog(edit.formClass, &record), edit, current);
}

int EditInRecordDialog(TDBObject& record, std::unique_ptr<TForm> made,
                       const TRecordDialogEdit& edit, TForm*& current)
{
    // The order of these two matters: the links, declared last, are destroyed first, so no
    // property points at a control of a form already gone.
    TCurrentDialog dialog(current, std::move(made));
    TBindings links(record);
    // Stays mrNone when linking, preparing or filling raises before the dialog is shown.
    int result = mrNone;
    try {
        for (const auto& [property, control] : edit.bindings)
            links.Bind(dialog.Form(), property, control);
        if (edit.prepare)
            edit.prepare(dialog.Form());
        record.EditFelderFuellen();
        // The fill stands before the loop, so a dialog shown again keeps what was typed. Cancel
        // ends the loop without reading; without readBack the dialog is shown once.
        do {
            result = dialog.Form().ShowModal();
        } while (edit.readBack && result == mrOk && !record.EditFelderLesen());
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
    return result;
}
