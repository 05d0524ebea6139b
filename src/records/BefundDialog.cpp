/*
 * Binds a findings record to the controls of one dialog, for editing or for display alone. Seven
 * properties travel through the binding list; the date of signing has no entry there, so a pair of
 * functions of its own moves it between record and edit. Filling notes the value shown and reading
 * asks for that note first, so reading relies on the fill before it. While no dialog runs, the
 * pointer is null and the date is left out.
 */
#include "records/BefundDialog.h"

#include "db/edit/ShownState.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"

namespace {

void NurAnzeigen(TForm& dialog)
{
    for (const char* text : {"redBefund", "redDiagnose", "redMedikation", "redKommentar"})
        DialogControl<TRichEdit>(dialog, text).setReadOnly(true);
    DialogControl<TEdit>(dialog, "edBefundetDurch").setReadOnly(true);
    DialogControl<TCheckBox>(dialog, "cbxBefundet").setEnabled(false);
    DialogControl<TCheckBox>(dialog, "cbxPathologisch").setEnabled(true);
}

}  // namespace

TRecordDialogEdit BefundDialogEdit()
{
    return {"TfmParAusw",
            {{"Befund", "redBefund"},
             {"Diagnose", "redDiagnose"},
             {"Medikation", "redMedikation"},
             {"Kommentar", "redKommentar"},
             {"Befundet", "cbxBefundet"},
             {"BefundetDurch", "edBefundetDurch"},
             {"Pathologisch", "cbxPathologisch"}}};
}

TRecordDialogEdit BefundAnzeigeEdit()
{
    TRecordDialogEdit edit = BefundDialogEdit();
    edit.prepare = NurAnzeigen;
    edit.readBack = false;
    return edit;
}

void BefundetAmFuellen(TDBObject& record, QWidget& dialog)
{
    ShownErrors([&] {
        const TEigenschaft& am = *record.EsName("BefundetAm");
        const TDateTime value = am.vWert.IsEmptyOrNull() ? TDateTime(0.0) : am.vWert.AsDateTime();
        auto& edit = DialogControl<TEdit>(dialog, "edBefundetAm");
        edit.SetText(value == 0.0 ? std::string() : FormatDateTime(am.asFormat, value));
        // With minutes as the format's last unit, 14:30:45 shows as 14:30; the noted value lets an
        // untouched edit give back the 45 seconds.
        NoteShown(edit, am.vWert);
    });
}

bool BefundetAmLesen(TDBObject& record, QWidget& dialog)
{
    return ShownErrors([&] {
        const auto& edit = DialogControl<TEdit>(dialog, "edBefundetAm");
        Variant& am = record.EsName("BefundetAm")->vWert;
        // Left as shown, the stored time of day (or null) stays.
        if (const auto gefuellt = LeftAsShown(edit)) {
            am = *gefuellt;
            return;
        }
        const std::string text = Trim(edit.Text());
        // A cleared edit stores date 0 rather than null. StrToDateTime raises before the
        // assignment, so unreadable text leaves the property as it was.
        am = Variant(text.empty() ? TDateTime(0.0) : StrToDateTime(text));
    });
}

int BefundEdit(TDBObject& record, TForm*& fmParAusw)
{
    return EditInRecordDialog(record, BefundDialogEdit(), fmParAusw);
}

void BefundFelderFuellen(TDBObject& record, TForm* fmParAusw)
{
    // The qualified call skips virtual dispatch; an override that forwards here would otherwise
    // call itself without end.
    record.TDBObject::EditFelderFuellen();
    if (fmParAusw)
        BefundetAmFuellen(record, *fmParAusw);
}

bool BefundFelderLesen(TDBObject& record, TForm* fmParAusw)
{
    if (fmParAusw && !BefundetAmLesen(record, *fmParAusw))
        return false;
    return record.TDBObject::EditFelderLesen();
}
