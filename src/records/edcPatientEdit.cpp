// Editing a patient in its dialog, or in a frame that a host embeds.

#include <cmath>
#include <optional>

#include "db/record/conflict/OthersValues.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/saves/Savepoint.h"
#include "db/edit/EditDatabase.h"
#include "db/edit/RecordDialogs.h"
#include "db/edit/ShownState.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientDialogs.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcZuweiserAdr.h"

namespace {

// Dialog position limit: at or below this value in either coordinate, Edit centres the form
// instead of moving it. A left of -1200, as on a second screen to the left, is still used as a
// position, while a left of -999999 with a top of 100 centres.
constexpr int kUngesetzt = -999999;

// Null, empty and the day number 0.0 all count as no date. The null test has to come first so that
// a missing value is not converted to a date.
bool KeinDatum(const Variant& v)
{
    return v.IsEmptyOrNull() || v.AsDateTime() == 0.0;
}

// The date typed, or fallback when the text is not one.
TDateTime DatumAus(const TDateEdit& edit, TDateTime fallback)
{
    TDateTime value;
    return TryStrToDateTime(Trim(edit.Text()), value) ? value : fallback;
}

// Casts across from the widget to the patient interface that the dialog class implements beside
// it. A form registered under the name but lacking that interface raises an error naming its
// class, before any patient data is put into it.
IPatientMaske& MaskeOf(QWidget& w)
{
    auto* maske = dynamic_cast<IPatientMaske*>(&w);
    if (!maske)
        throw ERecordDialogError(std::string("Der Dialog ") + w.metaObject()->className() +
                                 " bearbeitet keine Patienten");
    return *maske;
}

// A frame is filled and read after its setup call too (OK, Cancel, its
// parameter button): its database tells the columns then as during setup.
std::optional<TEditDatabase> FrameDatabase(const TPatient& patient)
{
    // The caller keeps the result in a local variable for the whole fill or read, because the
    // object works by existing. In the dialog, or without a frame database, there is nothing to
    // set.
    if (!patient.bFrameModus || !patient.ibdbFrame)
        return std::nullopt;
    return std::optional<TEditDatabase>(std::in_place, patient.ibdbFrame);
}

}  // namespace

// Pairs each property name with the control that edits it; Edit takes the dialog's list and
// FrameEdit the frame's. A name added here must exist both as a property of the record and as a
// control of the form or frame. Sex, birth date and rhythm are left out because FelderFuellen and
// EditFelderLesen treat them by hand.
std::vector<std::pair<std::string, std::string>> TPatient::Bindungen(bool frame) const
{
    std::vector<std::pair<std::string, std::string>> b = {{"ExtID", "edExtID"},
                                                          {"IntID", "edIntID"},
                                                          {"Name", "edName"},
                                                          {"Vorname", "edVorname"},
                                                          {"AktGewicht", "edAktGewicht"},
                                                          {"AktAlter", "edAktAlter"},
                                                          {"PLZ", "edPLZ"},
                                                          {"Wohnort", "edWohnort"},
                                                          {"Strasse", "edStrasse"},
                                                          {"Telefon", "edTelefon"},
                                                          {"Fax", "edFax"},
                                                          {"Ethnik", "edEthnik"},
                                                          {"Muttersprache", "edMuttersprache"},
                                                          {"VersicherungsNr", "edVersicherungsNr"},
                                                          {"KassenNr", "edKassenNr"},
                                                          {"Kasse", "edKasse"},
                                                          {"VStatus", "edVStatus"},
                                                          {"AktGroesse", "edAktGroesse"},
                                                          {"Bemerkung", "memBemerkung"}};
    if (awTyp != awVetEKG)
        b.push_back({"IDEP", "edIDEp"});
    b.push_back({"Zuweiser", "edZwSur"});
    // The dialog handles these two dates by hand alone. In the frame they are bound as well, and
    // the manual steps still run after the bound ones.
    if (frame) {
        b.push_back({"Aufnahme", "jvdedAufnahme"});
        b.push_back({"Entlassung", "jvdedEntlassung"});
    }
    b.push_back({"Auftragsnummer", "edAuftragsNummer"});
    b.push_back({"Bemerkung2", "memBemerkung2"});
    // The range test depends on the order of the TAnwendung enumerators: a kind added between the
    // two bounds gets these fields too.
    if (awTyp >= awKeine && awTyp <= awEKGHL7) {
        b.push_back({"GebName", "edGebName"});
        b.push_back({"Geburtsort", "edGeburtsort"});
        if (awTyp != awVetEKG)
            b.push_back({"Diabetikertyp", "edDiabetikerTyp"});
    }
    return b;
}

IPatientFrame* TPatient::Frame() const
{
    // The QPointer turns null when the widget is destroyed elsewhere, and the cast of a null
    // pointer gives null, so callers need to test only the result.
    return dynamic_cast<IPatientFrame*>(frPatient.data());
}

QWidget* TPatient::Maske() const
{
    // The mode flag alone decides: in frame mode an open dialog is ignored, and outside it an
    // embedded frame is. Both pointers may be null.
    return bFrameModus ? frPatient.data() : static_cast<QWidget*>(fmPatient);
}

int TPatient::Edit()
{
    // Frame mode ends before the dialog opens, otherwise Maske would still pick the frame.
    // Deleting the widget also clears the QPointer, and EndFrameEdit drops the save that was
    // waiting for the frame's OK.
    bFrameModus = false;
    delete frPatient.data();
    EndFrameEdit();
    TRecordDialogEdit edit{"TfmPatient", Bindungen(false), [this](TForm& form) {
                               IPatientMaske& maske = MaskeOf(form);
                               maske.Init(awTyp);
                               maske.SetbGenExtId(bGenExtId);
                               maske.SetPatient(this);
                               if (nDlgLeft <= kUngesetzt || nDlgTop <= kUngesetzt)
                                   form.CenterOnScreen();
                               else
                                   form.move(nDlgLeft, nDlgTop);
                           }};
    try {
        return EditInRecordDialog(*this, edit, fmPatient);
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return 0;
    }
}

void TPatient::FelderFuellen(QWidget& maske)
{
    // A reference into the record: a null referrer becomes "" in the record itself, not only on
    // the screen.
    Variant& zuweiser = EsName("Zuweiser")->vWert;
    if (!zuweiser.IsString())
        zuweiser = Variant("");
    // A book that cannot be loaded is shown and leaves the field as it is;
    // the other fields are filled all the same. After a failed load only
    // the referrer button tries again, so that one fill shows one error.
    ShownErrors([&] {
        if (TZuweiserAdressen* book = bZuweiserLeseFehler ? nullptr : GetzalAkt())
            if (const TZuweiserAdresse* a = book->GetZuweiserAdressenBySurrogat(VarToStr(zuweiser)))
                DialogControl<TComboEdit>(maske, "cedZuweiser").SetText(a->MatchCode);
    });
    // The item index is the rhythm code itself, so the order of the list entries must match the
    // codes. The whole diagnosis text is noted with the control, which lets an untouched box give
    // back the text unchanged, including one without tags.
    auto& rhythmus = DialogControl<TComboBox>(maske, "cbxRhythmus");
    rhythmus.SetItemIndex(GetnRhythmus());
    NoteShown(rhythmus, Variant(asDiagnose));
    const std::string geschlecht = VarToStr(EsName("Geschlecht")->vWert);
    auto& sex = DialogControl<TComboBox>(maske, "cbxGeschlecht");
    // Only the first letter counts. A stored "Mann" selects item 1, and because the stored value
    // is noted below, it comes back as "Mann" and not as "M" if the box is left alone. Anything
    // else selects item 0, which EditFelderLesen rejects.
    sex.SetItemIndex(geschlecht.starts_with("M") ? 1 : geschlecht.starts_with("W") ? 2 : 0);
    NoteShown(sex, EsName("Geschlecht")->vWert);
    const TEigenschaft& letzte = *EsName("DatumLetzteU");
    DialogControl<TLabel>(maske, "lbLetzteU")
        .SetCaption(KeinDatum(letzte.vWert)
                        ? "-"
                        : FormatDateTime(letzte.asFormat, letzte.vWert.AsDateTime()));
    for (auto [property, control] : {std::pair{"GebDatum", "jvdedGebDatum"},
                                     {"Aufnahme", "jvdedAufnahme"},
                                     {"Entlassung", "jvdedEntlassung"}}) {
        const Variant& v = EsName(property)->vWert;
        auto& datum = DialogControl<TDateEdit>(maske, control);
        // The control gets 0.0 for a missing date, but the note keeps the stored value. A null
        // thus returns as null from an untouched field instead of becoming day 0.
        datum.SetDate(KeinDatum(v) ? TDateTime(0.0) : v.AsDateTime());
        NoteShown(datum, v);
    }
    // Display only: the summary comes from the anamnesis record, is empty without one, and is not
    // read back by EditFelderLesen.
    DialogControl<TMemo>(maske, "memDiagnostik")
        .SetText(LfLines(padAkt ? padAkt->GetasDiagnostik() : std::string()));
}

void TPatient::EditFelderFuellen()
{
    // Held until the method returns, so that it covers both the bound controls filled by the base
    // and those filled by hand.
    const std::optional<TEditDatabase> editiert = FrameDatabase(*this);
    TDBObject::EditFelderFuellen();
    if (QWidget* maske = Maske())
        ShownErrors([&] { FelderFuellen(*maske); });
}

// Collects the input in a fixed order: rhythm, sex, bound controls, birth date, admission and
// discharge. A rejected sex skips the bound controls but not the date checks, which is how both
// messages can appear in one pass. Values accepted before a rejection stay in the record, so false
// means "do not save", not "nothing changed".
bool TPatient::EditFelderLesen()
{
    QWidget* maske = Maske();
    if (!maske)
        return TDBObject::EditFelderLesen();
    const std::optional<TEditDatabase> editiert = FrameDatabase(*this);
    bool ok = true;
    // Controls left as they were shown give back the values they were
    // filled with, as stored.
    const bool shown = ShownErrors([&] {
        const auto& rhythmus = DialogControl<TComboBox>(*maske, "cbxRhythmus");
        // Untouched, the box restores the complete diagnosis text; otherwise only the code between
        // the tags is replaced and the rest of the text survives.
        if (const auto gefuellt = LeftAsShown(rhythmus))
            asDiagnose = gefuellt->AsString();
        else
            SetnRhythmus(rhythmus.ItemIndex());
        const auto& sex = DialogControl<TComboBox>(*maske, "cbxGeschlecht");
        const int geschlecht = sex.ItemIndex();
        Variant& sexWert = EsName("Geschlecht")->vWert;
        // Item 0 and no selection (-1) both end here. The record's sex is emptied, so an earlier
        // value does not outlive the rejected input.
        if (geschlecht != 1 && geschlecht != 2) {
            sexWert = Variant("");
            ShowErrorBox(LoadStr(15128));
            ok = false;
        } else if (const auto gefuellt = LeftAsShown(sex)) {
            sexWert = *gefuellt;
        } else {
            sexWert = Variant(geschlecht == 1 ? "M" : "W");
        }
        if (ok)
            ok = TDBObject::EditFelderLesen();
        const auto& gebDatum = DialogControl<TDateEdit>(*maske, "jvdedGebDatum");
        // The fallback is chosen to fail the check below: day -5000, counted from 30 December
        // 1899, falls in 1886, before the limit of 1890. An empty or unreadable birth date
        // therefore needs no check of its own.
        const TDateTime geburt = DatumAus(gebDatum, -5000.0);
        int jahr = 0, monat = 0, tag = 0;
        DecodeDate(geburt, jahr, monat, tag);
        // Truncation compares whole days. A birth today at noon gives -0.5, truncated to 0, and
        // passes; a birth tomorrow gives -1 and is rejected. A rejected date leaves the record's
        // birth date as it was.
        if (std::trunc(Date() - geburt) < 0 || jahr < 1890) {
            ShowErrorBox(LoadStr(15127));
            ok = false;
        } else {
            EsName("GebDatum")->vWert = LeftAsShown(gebDatum).value_or(Variant(geburt));
        }
        // Unlike the birth date, these may be missing: text that is no date is stored as 0.0,
        // which KeinDatum treats as none. In a frame this runs after the bound read and has the
        // last word.
        for (auto [property, control] :
             {std::pair{"Aufnahme", "jvdedAufnahme"}, {"Entlassung", "jvdedEntlassung"}}) {
            const auto& datum = DialogControl<TDateEdit>(*maske, control);
            EsName(property)->vWert = LeftAsShown(datum).value_or(Variant(DatumAus(datum, 0.0)));
        }
    });
    // An exception inside the block makes shown false, so a read that broke off halfway is not
    // taken for a valid one.
    return shown && ok;
}

// --- Frame ------------------------------------------------------------------

bool TPatient::EditFrameAnzeigen(IPatientFrame*& frame, QWidget* parent, int left, int top,
                                 std::function<void(TObject*, int)> onFinished,
                                 std::function<void()> onResize)
{
    return ShownErrors([&] {
        // A reused frame may still show another patient, so its fields are emptied before it is
        // handed to this one.
        if (frame) {
            frame->FelderLoeschen();
            frame->SetPatient(this);
        }
        if (!parent)
            throw Exception("Der Patientenrahmen braucht ein Elternfenster.");
        IPatientFrame& f = frame ? *frame : CreatePatientFrame(parent, this);
        f.SetPatient(this);
        QWidget& w = f.Widget();
        w.setParent(parent);
        w.move(left, top);
        w.show();
        // An empty callback leaves the one set by an earlier call in place.
        if (onFinished)
            OnEditFinished = std::move(onFinished);
        if (onResize)
            f.SetOnResize(std::move(onResize));
        // Only a different widget replaces the old frame and ends its edit. Showing the same frame
        // again, for example at a new position, keeps a pending edit alive.
        if (frPatient && frPatient.data() != &w) {
            delete frPatient.data();
            EndFrameEdit();
        }
        frPatient = &w;
        frame = &f;
        f.ErweitertAnzeigen();
    });
}

void TPatient::EditFrameLoeschen(IPatientFrame*& frame)
{
    if (!frame)
        return;
    // The patient lets go of the frame and leaves frame mode before the widget is deleted. A frame
    // that is not this patient's is deleted too, but this patient's own edit stays untouched.
    if (Frame() == frame) {
        frPatient = nullptr;
        bFrameModus = false;
        EndFrameEdit();
    }
    delete &frame->Widget();
    frame = nullptr;
}

void TPatient::EndFrameEdit()
{
    // The frame's database and transaction are kept: a frame still on screen can be filled and
    // read after the edit, and FrameDatabase needs the database for that.
    bFrameEdit = false;
    lFrameDataSets.reset();
}

bool TPatient::FrameEdit()
{
    IPatientFrame* frame = Frame();
    if (!frame)
        return false;
    const bool ok = ShownErrors([&] {
        frame->SetbGenExtId(bGenExtId);
        // The handlers capture the bare pointer to this patient, so they are valid only while it
        // lives.
        frame->SetOnOK([this](QWidget* sender) { FrameOKBtnClick(sender); });
        frame->SetOnCancel([this](QWidget* sender) { FrameCancelBtnClick(sender); });
        frame->SetOnHelp([this](QWidget* sender) { FrameHelpBtnClick(sender); });
        // Must be set before EditFelderFuellen, since Maske chooses the target by this flag. If
        // the setup fails it is taken back below.
        bFrameModus = true;
        frame->SetPatient(this);
        // Points each bound property at its control in this frame, replacing a control bound
        // earlier. The base fill and read work through these pointers, so the loop has to run
        // before the fill.
        for (const auto& [property, control] : Bindungen(true))
            EsName(property)->ctrlEdit = &FindDialogControl(frame->Widget(), control);
        EditFelderFuellen();
    });
    if (!ok)
        bFrameModus = false;
    return ok;
}

bool TPatient::FrameEditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                    bool bReadFirst)
{
    ibdbFrame = db;
    lFrameDataSets.reset();
    // The list is copied because OK comes long after this call has returned; the caller's list may
    // be gone by then, but the datasets in it may not.
    if (datasets)
        lFrameDataSets = *datasets;
    trFrame = TEditTransaction(tr);
    // A read that failed has shown its box: nothing to edit.
    if (bReadFirst && !ReadFromDB(db, tr))
        return false;
    // Set only after a successful read. From here on OK saves and Cancel rereads; without the flag
    // both only report to the host.
    bFrameEdit = true;
    const TEditDatabase editiert(db);
    FrameEdit();
    return true;
}

bool TPatient::FrameEditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                                    bool bReadFirst)
{
    // A local list is enough here, as the other overload copies it.
    TDataSetList one;
    if (dataset)
        one.push_back(dataset);
    return FrameEditAndSaveToDB(db, dataset ? &one : nullptr, tr, bReadFirst);
}

void TPatient::FrameOKBtnClick(QWidget*)
{
    // Rejected fields or a failed save keep the edit pending; so does the
    // host's transaction gone with the connection, told once: the next OK
    // saves in a transaction of the patient's own.
    if (bFrameEdit && EditFelderLesen()) {
        ForgetOthersValues(*this);
        if (trFrame.Gone()) {
            ShowErrorBox(InterruptedConnectionText(ibdbFrame ? ibdbFrame->DatabaseName() : ""));
        } else if (SaveUndoneOnFailure(ibdbFrame, trFrame.Get(), [this] {
                       return SaveToDB(ibdbFrame, lFrameDataSets ? &*lFrameDataSets : nullptr,
                                       trFrame.Get());
                   })) {
            EndFrameEdit();
        } else {
            // The frame shows in each field only another workstation
            // changed what the next OK stores.
            if (TakeOthersValues(*this, ibdbFrame, trFrame.Get()))
                EditFelderFuellen();
            trFrame.Gone();
        }
    }
    // Reports the click, not a completed save: it also comes after rejected fields or a failed
    // save. bFrameEdit tells whether the edit is still pending.
    EditFinished(1);
}

void TPatient::FrameCancelBtnClick(QWidget*)
{
    // Cancel discards the typed values by reading the row again and refilling the frame. The edit
    // ends last, so the reread still uses the frame's database and transaction.
    if (bFrameEdit) {
        trFrame.Gone();
        ReadFromDB(ibdbFrame, trFrame.Get());
        EditFelderFuellen();
        EndFrameEdit();
    }
    EditFinished(2);
}

void TPatient::FrameUndoBtnClick(QWidget*) {}
void TPatient::FrameHelpBtnClick(QWidget*) {}

void TPatient::EditFinished(int nResult)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (OnEditFinished)
        OnEditFinished(this, nResult);
}
