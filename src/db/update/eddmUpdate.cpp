/*
 * Brings the schema and the texts of a database up to date during connect, over a separate
 * connection with its own user. The hook creates a TdmUpdate under the facade and starts the
 * driver, which walks the steps in order and skips those marked as done. Before a step it checks
 * that nobody else is attached; then each block of the step connects, runs its sub-steps and
 * disconnects. A mark is set only after success, so a failed step is tried again at a later
 * connect. The outcome is kept in ergebnis_ and exitCode_, from which the hook decides whether to
 * abandon the connect.
 */
#include "db/update/eddmUpdate.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <memory>
#include <thread>

#include "db/datamodule/DBAccountSettings.h"
#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/update/UpdateTexts.h"
#include "db/update/UpdateTransaction.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/datamodule/edfConnect.h"
#include "db/update/edfmDBAkt.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBScript.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Application.h"
#include "update/QuillstoreUpdateScripts.h"
#include "update/QuillstoreUpdateSteps.h"

std::string UpdatePassword()
{
    return PasswordSetting("UpdatePassword", "TobuK");
}

namespace {

// Statements see what others have committed, rec_version reads the last committed version of a row
// that is being changed, and nowait makes a lock conflict fail at once instead of hanging the
// connect.
void Configure(TIBTransaction& tr, TIBDatabase* db)
{
    tr.SetDefaultDatabase(db);
    tr.SetDefaultAction(TACommit);
    tr.Params().Add("read_committed");
    tr.Params().Add("rec_version");
    tr.Params().Add("nowait");
}

TIBTransaction* NewTransaction(TComponent* owner, TIBDatabase* db)
{
    auto* tr = NewComponent<TIBTransaction>(owner);
    Configure(*tr, db);
    return tr;
}

TIBSQL* NewStatement(TComponent* owner, TIBDatabase* db, TIBTransaction* tr, const char* sql)
{
    auto* st = NewComponent<TIBSQL>(owner);
    st->SetDatabase(db);
    st->SetTransaction(tr);
    st->SQL().SetText(sql);
    return st;
}

}  // namespace

TdmUpdate::TdmUpdate(TComponent* owner) : TComponent(owner)
{
    ibdbMDUpdate = NewComponent<TIBDatabaseStart>(this);
    // UpdateConnect supplies user and password as parameters, so no login dialog may come up.
    ibdbMDUpdate->SetLoginPrompt(false);
    ibtaMDUpdate = NewTransaction(this, ibdbMDUpdate);
    ibdbMDUpdate->SetDefaultTransaction(ibtaMDUpdate);
    ibdbiUpdate = NewComponent<TIBDatabaseInfo>(this);
    ibdbiUpdate->SetDatabase(ibdbMDUpdate);
    // Lookup, insert and update each get their own transaction, so committing one does not end the
    // others.
    ibtaCheckText = NewTransaction(this, ibdbMDUpdate);
    ibtaInsertText = NewTransaction(this, ibdbMDUpdate);
    ibtaUpdateText = NewTransaction(this, ibdbMDUpdate);
    ibquCheckText =
        NewStatement(this, ibdbMDUpdate, ibtaCheckText,
                     "select VCSURROGAT_, VCTEXTKURZ_, VCTEXTLANG_ from TBSTRINGSINT_ where  "
                     "VCSPRACHE_=:VCSPRACHE_ and  VCKUERZEL_=:VCKUERZEL_");
    ibsqlInsertText =
        NewStatement(this, ibdbMDUpdate, ibtaInsertText,
                     "Insert into TBSTRINGSINT_ (VCKUERZEL_, VCSPRACHE_, VCTEXTKURZ_, VCTEXTLANG_) "
                     "values (:VCKUERZEL_, :VCSPRACHE_, :VCTEXTKURZ_, :VCTEXTLANG_)");
    ibsqlUpdateText =
        NewStatement(this, ibdbMDUpdate, ibtaUpdateText,
                     "update TBSTRINGSINT_ set VCKUERZEL_ = :VCKUERZEL_, VCSPRACHE_ = :VCSPRACHE_, "
                     "VCTEXTKURZ_ = :VCTEXTKURZ_, VCTEXTLANG_ = :VCTEXTLANG_ "
                     "where vcSurrogat_ = :SURROGAT");
}

TdmUpdate::~TdmUpdate()
{
    // Closing errors are swallowed there, so they do not leave the destructor.
    UpdateDisconnect();
}

IZuzOV* TdmUpdate::GetZuzOV() const
{
    // The hook creates this object with the facade as owner. Any other owner gives null, which
    // StepDone turns into an exception.
    return dynamic_cast<IZuzOV*>(Owner());
}

// --- Privileged connection

bool TdmUpdate::UpdateConnect()
{
    try {
        // The same object connects many times, once per check and block, and would otherwise
        // gather the parameters again each time.
        ibdbMDUpdate->Params().Clear();
        ibdbMDUpdate->Params().Add("lc_ctype=UTF8");
        ibdbMDUpdate->Params().Add(std::string("user_name=") + kUpdateUser);
        ibdbMDUpdate->Params().Add("password=" + UpdatePassword());
        ibdbMDUpdate->Open();
        return ibdbMDUpdate->Connected();
    } catch (const std::exception&) {
        // The error is not shown; callers learn only that there is no connection.
        return false;
    }
}

void TdmUpdate::UpdateDisconnect()
{
    try {
        ibdbMDUpdate->Close();
    } catch (const std::exception&) {
        // a connection that will not close is left to the engine
    }
}

bool TdmUpdate::Reconnect()
{
    UpdateDisconnect();
    return UpdateConnect();
}

// --- Attachment check

bool TdmUpdate::BenutzerPruefen()
{
    auto notice = std::make_unique<TfmDBAkt>();
    if (!UpdateConnect())
        return false;
    int n = 0;
    try {
        // The list includes this connection itself, so 1 means nobody else is attached.
        n = ibdbiUpdate->UserNames().Count();
        bool stop = false;
        // Yes counts again: with 3 attached and 1 after the next count, the loop ends and the
        // update may run. No and Cancel leave n above 1, so the method answers false and ergebnis_
        // tells the two apart. Any other answer shows the notice again.
        while (n > 1 && !stop) {
            switch (notice->ShowModal()) {
            case mrYes: n = ibdbiUpdate->UserNames().Count(); break;
            case mrNo:
                ergebnis_ = TUpdateErgebnis::OhneUpdate;
                stop = true;
                break;
            case mrCancel:
                ergebnis_ = TUpdateErgebnis::Abbruch;
                exitCode_ = 0;
                stop = true;
                break;
            default: break;
            }
        }
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        ergebnis_ = TUpdateErgebnis::Abbruch;
        exitCode_ = 1;
        // Forces the answer false below, whatever had been counted.
        n = 2;
    }
    notice.reset();
    // The connection served only for the count; each block opens its own.
    UpdateDisconnect();
    return n < 2;
}

// --- Marks

bool TdmUpdate::StepDone(const char* key1, const std::string& label, const std::string& date)
{
    IZuzOV* facade = GetZuzOV();
    if (!facade)
        throw Exception("Die Aktualisierung braucht die Datenbankkomponente");
    // Only the value 1 counts as done.
    return facade->GetSysParInt(key1, label, date, "*", "*", 0) == 1;
}

void TdmUpdate::MarkStep(const char* key1, const std::string& label, const std::string& date)
{
    // The pointer is not tested here because the driver has already called StepDone, which throws
    // without a facade.
    GetZuzOV()->SetSysParInt(key1, label, date, "*", "*", 1);
    // Read back at once: an unsaved mark would make the step run again at the next connect.
    if (!StepDone(key1, label, date))
        throw Exception("Die Markierung " + label + " wurde nicht gespeichert");
}

// --- Progress

void TdmUpdate::Bar(int position)
{
    // A negative position leaves the bar as it is, and without a form nothing is shown.
    if (!form_ || position < 0)
        return;
    form_->pbDBConnect->setValue(position);
    // The update occupies the thread that draws the form, so pending messages must be handled here
    // for the new value to appear.
    ProcessMessages();
    std::this_thread::yield();
}

void TdmUpdate::Label(const std::string& text)
{
    if (!form_)
        return;
    form_->lbUpdate->setText(QString::fromStdString(text));
    ProcessMessages();
    std::this_thread::yield();
}

void TdmUpdate::Label(int number)
{
    // Zero or less keeps the present text; with the built-in text, 3 gives "Aktualisierung der
    // Datenbankstruktur Schritt 3".
    if (number > 0)
        Label(Format(UpdateText(15340).c_str(), number));
}

void TdmUpdate::Show(const TProgressMark& mark)
{
    Bar(mark.bar);
    Label(mark.label);
}

// --- Driver

bool TdmUpdate::UpdateDurchfuehren(TfmConnect* form)
{
    form_ = form;
    ergebnis_ = TUpdateErgebnis::Fertig;
    try {
        for (const TUpdateStep& step : UpdateSteps()) {
            if (StepDone(kStructureMark, step.label, step.date))
                continue;
            if (!BenutzerPruefen()) {
                // The check sets its own outcome for No, Cancel and an error. If it is still
                // Fertig, the connection could not be opened.
                if (ergebnis_ == TUpdateErgebnis::Fertig)
                    ergebnis_ = TUpdateErgebnis::Fehler;
                return false;
            }
            // A step that fails stays unmarked, and the loop still goes on to the next one.
            if (RunStep(step))
                MarkStep(kStructureMark, step.label, step.date);
        }
        if (!StepDone(kTextMark, kTextLabel, kTextDate) && RunTextStep())
            MarkStep(kTextMark, kTextLabel, kTextDate);
        Bar(99);
        return true;
    } catch (const std::exception& e) {
        // Comes before the message box, so that the connection does not stay open while the box
        // waits.
        UpdateDisconnect();
        ShowErrorBox(e);
        ergebnis_ = TUpdateErgebnis::Fehler;
        return false;
    }
}

bool TdmUpdate::RunStep(const TUpdateStep& step)
{
    bool ok = true;
    // The call stands left of &&, so later blocks run even after one has failed, while ok stays
    // false. Swapping the operands would skip them.
    for (const TConnectionBlock& block : step.blocks)
        ok = RunBlock(block) && ok;
    return ok;
}

bool TdmUpdate::RunBlock(const TConnectionBlock& block)
{
    Label(block.labelBefore);
    if (!UpdateConnect())
        return false;
    bool ok = true;
    for (const TBlockItem& item : block.items) {
        // As with the blocks, a failed item does not stop the following ones, and progress
        // advances either way.
        ok = RunItem(item.subStep) && ok;
        Show(item.after);
    }
    UpdateDisconnect();
    Show(block.afterDisconnect);
    return ok;
}

bool TdmUpdate::RunItem(const std::string& subStep)
{
    if (subStep == kLastprofileErgaenzen)
        return LastprofileErgaenzen();
    if (subStep == kCleanUpLZEKG) {
        CleanUpLZEKG();  // not running is no failure
        return true;
    }
    return SubStepAusfuehren(subStep);
}

bool TdmUpdate::RunTextStep()
{
    Label(UpdateText(15341));
    if (!UpdateConnect())
        return false;
    // The result is held so that the connection is closed before returning.
    const bool ok = TexteAktualisieren();
    Bar(98);
    UpdateDisconnect();
    return ok;
}

// --- Sub-steps

bool TdmUpdate::RunScript(const std::string& name, TIBTransaction& tr, bool autoDDL)
{
    TIBScript script(nullptr);
    script.SetDatabase(ibdbMDUpdate);
    script.SetTransaction(&tr);
    // With AutoDDL each schema statement is committed by itself; without it the script stays in
    // one transaction and can be rolled back whole.
    script.SetAutoDDL(autoDDL);
    script.Script().SetText(UpdateScriptText(name));
    // Set by both handlers, so a reported error counts as failure even when the script call itself
    // answers true.
    bool failed = false;
    auto report = [&](const std::string& error, const std::string& sql, int line) {
        failed = true;
        ShowErrorBox(Format(UpdateText(15342).c_str(), name, error, sql, line));
    };
    script.OnExecuteError = [&](TIBScript*, const EIBError& e, const std::string& sql, int line,
                                bool&) { report(e.Message(), sql, line); };
    script.OnParseError = [&](TIBScript*, const std::string& e, const std::string& sql, int line,
                              bool&) { report(e, sql, line); };
    if (!tr.InTransaction())
        tr.StartTransaction();
    // Validation comes first, so a script with a parse error stops before any statement has run.
    // The transaction is left open for the caller to roll back.
    if (!script.ValidateScript() || failed)
        return false;
    return script.ExecuteScript() && !failed;
}

bool TdmUpdate::SubStepAusfuehren(const std::string& name)
{
    if (!ibdbMDUpdate->Connected())
        return false;
    const TUpdateSubStep& subStep = UpdateSubStep(name);
    auto tr = MakeComponent<TIBTransaction>();
    Configure(*tr, ibdbMDUpdate);
    try {
        // Worked out once, before the first script, so that what a script changes does not affect
        // the choice of the later ones. The commit below lets the scripts start in a new
        // transaction.
        const bool needed = SubStepNeeded(*ibdbMDUpdate, *tr, subStep);
        if (tr->InTransaction())
            tr->Commit();
        for (const TUpdateScriptRef& script : subStep.scripts) {
            if (!ScriptRuns(script, needed))
                continue;
            // The transaction is idle at this point, since the check and each earlier script have
            // been committed.
            if (script.reconnectBefore && !Reconnect())
                return false;
            // A failure undoes only what this script has left uncommitted; the scripts before it
            // remain in force.
            if (!RunScript(script.name, *tr, !script.oneTransaction)) {
                RollbackWhenActive(*tr);
                return false;
            }
            if (tr->InTransaction())
                tr->Commit();
        }
        return true;
    } catch (const std::exception& e) {
        RollbackWhenActive(*tr);
        ShowErrorBox(e);
        return false;
    }
}

bool TdmUpdate::CleanUpLZEKG()
{
    // A setting of 0 turns this sub-step off.
    if (ReadZuzOVIntegers({{"bCleanUpLZEKG", 1}}).at(0) == 0)
        return false;
    return SubStepAusfuehren(kCleanUpLZEKG);
}

// --- Connect hook

std::function<void(TdmPat&, TfmConnect&, const std::string&, bool)> SchemaUpdateStep()
{
    return [](TdmPat& dm, TfmConnect& form, const std::string& dbName, bool bStartLocalIB) {
        auto* facade = dynamic_cast<TComponent*>(dm.Facade());
        if (!facade)
            return;  // the marks live behind the facade
        // Although the facade is the owner, the object is freed when the hook ends, which also
        // closes its connection.
        std::unique_ptr<TdmUpdate> update(NewComponent<TdmUpdate>(facade));
        update->ibdbMDUpdate->SetDatabaseName(dbName);
        update->ibdbMDUpdate->bStartLocalIB = bStartLocalIB;
        update->UpdateDurchfuehren(&form);
        // Runs whatever the outcome was, even before an abort is passed on.
        update->LogEventsSchalten();
        // Only an abort stops the connect; after an error, or when the user chose to go on without
        // the update, it continues.
        if (update->Ergebnis() == TUpdateErgebnis::Abbruch)
            throw EUpdateAbbruch(update->ExitCode());
    };
}

void InstallSchemaUpdate()
{
    ConnectSteps().SchemaUpdate = SchemaUpdateStep();
}
