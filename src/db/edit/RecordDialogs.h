#pragma once
// Record dialogs by form class name. Records sit below the dialogs and never
// include them: the dialog library registers a factory for each record
// dialog at start-up, and a record's Edit creates its dialog here, hands
// itself over through IRecordDialog and finds the controls it binds by
// object name. A dialog that offers a record more (an Init, a mode) does so
// through a further interface declared beside that record, which the record
// reaches with dynamic_cast.
//
//   int TUParAusw::Edit()
//   {
//       return EditInRecordDialog(*this, {"TfmParAusw", {{"Befund", "redBefund"}, ...}},
//                                 fmParAusw);
//   }

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exception.h"

class TDBObject;
class TForm;

// No dialog registered under a name, or a control missing or of another class.
ORVANO_DECLARE_EXCEPTION(ERecordDialogError, Exception);

// What every record dialog offers the record it edits.
class IRecordDialog {
public:
    // The record being edited, not owned.
    virtual void SetdbObjekt(TDBObject* record) = 0;

protected:
    ~IRecordDialog() = default;
};

using TRecordDialogFactory = std::function<std::unique_ptr<TForm>()>;

// A later registration of a name replaces the earlier one.
void RegisterRecordDialog(const std::string& formClass, TRecordDialogFactory factory);
bool RecordDialogRegistered(const std::string& formClass);
// A new dialog of the class, without owner, holding the record.
std::unique_ptr<TForm> CreateRecordDialog(const std::string& formClass, TDBObject* record);

// The dialog's control of that object name and class.
QWidget& FindDialogControl(QWidget& dialog, const std::string& name);
template <class Control>
Control& DialogControl(QWidget& dialog, const std::string& name)
{
    QWidget& found = FindDialogControl(dialog, name);
    if (auto* control = dynamic_cast<Control*>(&found))
        return *control;
    throw ERecordDialogError("Das Steuerelement " + name + " von " +
                             dialog.metaObject()->className() + " ist kein " +
                             Control::staticMetaObject.className());
}

// One record's edit in its registered dialog.
struct TRecordDialogEdit {
    std::string formClass;
    // Property name and control name; the property's ctrlEdit is set.
    std::vector<std::pair<std::string, std::string>> bindings;
    // Adapts the dialog after binding, before the record fills it.
    std::function<void(TForm&)> prepare = {};
    // false: the dialog is shown once and nothing is read back.
    bool readBack = true;
};

// Creates the dialog (an error here reaches the caller), binds the
// properties, lets the record fill the controls (EditFelderFuellen) and
// shows the dialog until its result is not OK or the record reads the
// controls back (EditFelderLesen). Other errors are shown in the error box.
// The dialog is then deleted and the links of the bindings cleared;
// `current` points at the dialog while it exists. Returns the last modal
// result, 0 when the dialog never closed.
int EditInRecordDialog(TDBObject& record, const TRecordDialogEdit& edit, TForm*& current);
// The same with a dialog the record made itself (edit.formClass is not used).
int EditInRecordDialog(TDBObject& record, std::unique_ptr<TForm> dialog,
                       const TRecordDialogEdit& edit, TForm*& current);
