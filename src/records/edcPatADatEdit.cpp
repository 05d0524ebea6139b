// Editing the anamnesis in its dialog.

#include "db/record/messages/ErrorBox.h"
#include "db/edit/NumberFields.h"
#include "db/edit/RecordDialogs.h"
#include "platform/ui/Form.h"
#include "records/PatADatFelder.h"
#include "records/PatientDialogs.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"

namespace {

// A position counts as set only when both coordinates lie above this value: -999999 in either one
// centres the dialog, while a negative position such as -200 is still used.
constexpr int kUngesetzt = -999999;

IPatADatDialog* DialogOf(TForm* form)
{
    // Gives null both for a null form and for a form without the interface; the callers take
    // either as having no dialog.
    return dynamic_cast<IPatADatDialog*>(form);
}

}  // namespace

int TPatADat::Edit()
{
    TRecordDialogEdit edit{"TfmPatADat", {}, [this](TForm& form) {
                               // Checked first because EditFelderFuellen and EditFelderLesen pass
                               // over a form without the interface silently, and the user would
                               // see a dialog without the record's data.
                               if (!DialogOf(&form))
                                   throw ERecordDialogError("Der Dialog TfmPatADat fehlt");
                               if (patient)
                                   form.SetCaption(patient->GetasAnzeigeName());
                               if (nDlgLeft > kUngesetzt && nDlgTop > kUngesetzt)
                                   form.move(nDlgLeft, nDlgTop);
                               else
                                   form.CenterOnScreen();
                           }};
    try {
        return EditInRecordDialog(*this, edit, fmPatADat);
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return 0;
    }
}

void TPatADat::EditFelderFuellen()
{
    if (IPatADatDialog* dialog = DialogOf(fmPatADat)) {
        // The state is filled before it is displayed; FelderAnzeigen shows what Felder() holds at
        // that moment.
        FelderFuellen(dialog->Felder());
        dialog->FelderAnzeigen();
    }
    TDBObject::EditFelderFuellen();
}

bool TPatADat::EditFelderLesen()
{
    if (IPatADatDialog* dialog = DialogOf(fmPatADat)) {
        // A number that is no value of its field keeps the dialog, as typed.
        if (ToldInOneBox(NumberControlProblems(*fmPatADat, {this})))
            return false;
        // Read into copies, so that input refused below leaves the record as it was. They start
        // from the current values, which keeps whatever LeseFelder does not set.
        TPatADatDiagStruct diag = padDiag;
        TPatADatMedikStruct medik = padMedik;
        TPatADatEchoStruct echo = padEcho;
        TPatADatBEKGStruct bekg = padBEKG;
        dialog->Felder().LeseFelder(diag, medik, echo, bekg);
        // A text the blobs cannot hold keeps the dialog open, as typed.
        if (!ShownErrors([&] {
                CheckPatADatTexte(diag);
                CheckPatADatTexte(medik);
            }))
            return false;
        // Taken over only now that both checks have passed, all four together.
        padDiag = std::move(diag);
        padMedik = std::move(medik);
        padEcho = echo;
        padBEKG = bekg;
        dialog->FelderAnzeigen();
    }
    return TDBObject::EditFelderLesen();
}
