/*
 * Builds the module's connections and transactions and opens or closes its main and destination
 * databases. The constructor creates the databases first, because the transactions and the user
 * list take pointers to them. Connect works plainly or through the progress form, where the
 * multi-file step and the schema update run before the main database is opened. ConnectDest
 * follows the same two ways without these steps. Ordinary errors end in the error box and a false
 * result.
 */
#include "db/datamodule/eddmPatient.h"
#include "db/datamodule/eddmPatientNamed.h"

#include "db/datamodule/DBAccountSettings.h"
#include "db/setup/DBMultifile.h"
#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/syspar/dmPatTexte.h"
#include "db/update/eddmUpdate.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/datamodule/edcuserlist.h"
#include "db/datamodule/edfConnect.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/Application.h"

#include <QProgressBar>

namespace {

void SetAccount(TIBDatabase& db, const std::string& user, const std::string& password)
{
    db.Params().SetValue("user_name", user);
    db.Params().SetValue("password", password);
}

// Sets the form's progress bar and lets the window messages run.
void Progress(TfmConnect& form, int position)
{
    // Handlers of pending messages can run inside this call, so the module must be in a consistent
    // state at every progress step.
    form.pbDBConnect->setValue(position);
    YieldToMessageLoop();
}

std::unique_ptr<TfmConnect> ShowConnectForm(TdmPat& dm, bool kompakt, bool partner)
{
    // Ownership goes to the caller, so the form also disappears when a connect step throws.
    auto form = std::make_unique<TfmConnect>(&dm, kompakt, partner);
    form->show();
    YieldToMessageLoop();
    return form;
}

}  // namespace

TConnectSteps& ConnectSteps()
{
    // Created on the first call and returned by reference, so a caller can replace a step; an
    // empty one is skipped when connecting.
    static TConnectSteps steps{MultiFileStep(), SchemaUpdateStep()};
    return steps;
}

TdmPat::TdmPat(TComponent* owner) : TComponent(owner)
{
    SetName("dmPat");
    CreateConnections();
    CreateTransactions();
    CreateProcedures();
    CreateLists();
    CreateLookups();
    dmPatCreate();
}

TdmPat::~TdmPat()
{
    dmPatDestroy();
}

void TdmPat::CreateConnections()
{
    // Pointers to the members, because the loop fills both of them with new components.
    for (TIBDatabaseStart** db : {&ibdbQuillstore, &ibdbDestQuillstore}) {
        *db = NewComponent<TIBDatabaseStart>(this);
        (*db)->Params().Add("lc_ctype=WIN1252");
        // The module's own account applies until a connect sets another; with the login prompt
        // off, it must be complete in the parameters.
        SetAccount(**db, kDataModuleUser, DataModulePassword());
        (*db)->SetLoginPrompt(false);
    }
    ibdbQuillstore->SetName("ibdbQuillstore");
    ibdbDestQuillstore->SetName("ibdbDestQuillstore");
    ibdbiQuillstore = Named<TIBDatabaseInfo>(this, "ibdbiQuillstore");
    ibdbiQuillstore->SetDatabase(ibdbQuillstore);
}

void TdmPat::CreateTransactions()
{
    const auto make = [this](const char* name, TIBDatabase* db, bool readCommitted) {
        auto* tr = Named<TIBTransaction>(this, name);
        tr->SetDefaultDatabase(db);
        // With these parameters a transaction sees what others have committed meanwhile, and a
        // lock conflict fails at once instead of waiting. ibtaXDT alone is made without them and
        // keeps the component's defaults.
        if (readCommitted)
            tr->Params().SetCommaText("read_committed,rec_version,nowait");
        return tr;
    };
    ibtaDefault = make("ibtaDefault", ibdbQuillstore, true);
    ibtaSys = make("ibtaSys", ibdbQuillstore, true);
    ibtaXDT = make("ibtaXDT", ibdbQuillstore, false);
    ibtaTextBausteine = make("ibtaTextBausteine", ibdbQuillstore, true);
    ibtaTrainingsBereiche = make("ibtaTrainingsBereiche", ibdbQuillstore, true);
    ibtaLastLoggedPK = make("ibtaLastLoggedPK", ibdbQuillstore, true);
    ibtaGetCreateEmergency = make("ibtaGetCreateEmergency", ibdbQuillstore, true);
    ibtaDestDefault = make("ibtaDestDefault", ibdbDestQuillstore, true);
    ibtaGetPatPKFallNrDest = make("ibtaGetPatPKFallNrDest", ibdbDestQuillstore, true);
    ibtaUntersuchungSchonDrin = make("ibtaUntersuchungSchonDrin", ibdbDestQuillstore, true);
    // Possible only now: the databases exist before their transactions, so this link back is set
    // last.
    ibdbQuillstore->SetDefaultTransaction(ibtaDefault);
    ibdbDestQuillstore->SetDefaultTransaction(ibtaDestDefault);
}

void TdmPat::dmPatCreate()
{
    ibdbQuillstore->Close();
    // Needs ibdbiQuillstore from CreateConnections, as the list keeps that pointer for every later
    // count.
    ulUser = std::make_unique<TUserList>(ibdbiQuillstore);
    dmTexte = Named<TdmPatTexte>(this, "dmTexte");
}

void TdmPat::dmPatDestroy()
{
    // Two separate blocks, so a failure on the main database does not keep the destination from
    // being closed. Nothing may escape, since this runs in the destructor, where an exception
    // would end the program.
    try {
        Disconnect();
    } catch (const std::exception&) {
    }
    try {
        DisconnectDest();
    } catch (const std::exception&) {
    }
    ulUser.reset();
}

IZuzOV* TdmPat::Facade() const
{
    // Gives null for an owner of another type as well as for no owner; FacadeFlag turns both into
    // false.
    return dynamic_cast<IZuzOV*>(Owner());
}

bool TdmPat::FacadeFlag(bool (IZuzOV::*flag)() const) const
{
    const IZuzOV* facade = Facade();
    return facade && (facade->*flag)();
}

bool TdmPat::Connect(std::string DBName, std::string User, std::string Password,
                     bool bShowConnectProgress, bool bStartLocalIB, bool bMultiFile,
                     TDBMultiFile* MultiFile)
{
    if (bShowConnectProgress)
        return ConnectWithProgress(DBName, User, Password, bStartLocalIB, bMultiFile, MultiFile);
    try {
        ibdbQuillstore->Close();
        ibdbQuillstore->SetDatabaseName(DBName);
        // The account is left alone once a connect with progress has set it, even if User is
        // given. Before that, an empty User keeps the module's own account.
        if (!bKontoVonConnect_ && !User.empty())
            SetAccount(*ibdbQuillstore, User, Password);
        ibdbQuillstore->Open();
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

bool TdmPat::ConnectWithProgress(const std::string& DBName, const std::string& User,
                                 const std::string& Password, bool bStartLocalIB, bool bMultiFile,
                                 TDBMultiFile* MultiFile)
{
    std::unique_ptr<TfmConnect> form;
    try {
        form = ShowConnectForm(*this, FacadeFlag(&IZuzOV::GetbDovrane),
                               FacadeFlag(&IZuzOV::GetbTrevik));
        Progress(*form, 3);
        // Closed first, so that name and account are changed on a disconnected database.
        ibdbQuillstore->Close();
        ibdbQuillstore->SetDatabaseName(DBName);
        ibdbQuillstore->bStartLocalIB = bStartLocalIB;
        SetAccount(*ibdbQuillstore, User, Password);
        // Set before the database is opened, so the account stays in force for later plain
        // connects even if this attempt fails.
        bKontoVonConnect_ = true;
        Progress(*form, 7);
        // Without a multi-file request the bar goes from 7 straight to 15.
        if (bMultiFile && MultiFile) {
            if (ConnectSteps().MultiFile)
                ConnectSteps().MultiFile(*MultiFile, *ibdbQuillstore);
            Progress(*form, 10);
        }
        Progress(*form, 15);
        // Runs while this function has not yet opened the database; an exception from the update
        // skips the Open below.
        if (ConnectSteps().SchemaUpdate)
            ConnectSteps().SchemaUpdate(*this, *form, DBName, bStartLocalIB);
        ibdbQuillstore->Open();
        // The patient list must be readable with its current statement.
        TIBTransactionGuard probe(*ibtaDefault);
        // A list statement that the database rejects raises here, so the connect as a whole gives
        // false instead of failing later in the list.
        ibquPatList->Open();
        ibquPatList->Close();
        probe.Commit();
        Progress(*form, 99);
        Progress(*form, 100);
        form->hide();
        // The form is only hidden at this point; it is destroyed when the unique_ptr goes out of
        // scope.
        return true;
    } catch (const EUpdateAbbruch&) {
        // The user chose to end the program in the update notice: the host
        // ends in order with the exception's exit code.
        form.reset();
        throw;
    } catch (const std::exception& e) {
        // The form is removed before the error box appears, so the two are not on screen together.
        form.reset();
        ShowErrorBox(e);
        return false;
    }
}

bool TdmPat::ConnectDest(std::string DBName, std::string User, std::string Password,
                         bool bShowConnectProgress)
{
    // Without a facade the flag reads false, so the destination is refused silently, with no error
    // box.
    if (!FacadeFlag(&IZuzOV::GetbMiniMerge))
        return false;
    if (bShowConnectProgress)
        return ConnectDestWithProgress(DBName, User, Password);
    try {
        SetDestination(DBName, User, Password);
        // Lets waiting messages be handled before Open, which can block for a while.
        ProcessMessages();
        ibdbDestQuillstore->Open();
        return ibdbDestQuillstore->Connected();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

bool TdmPat::ConnectDestWithProgress(const std::string& DBName, const std::string& User,
                                     const std::string& Password)
{
    std::unique_ptr<TfmConnect> form;
    try {
        form = ShowConnectForm(*this, FacadeFlag(&IZuzOV::GetbDovrane),
                               FacadeFlag(&IZuzOV::GetbTrevik));
        Progress(*form, 30);
        SetDestination(DBName, User, Password);
        Progress(*form, 70);
        ibdbDestQuillstore->Open();
        Progress(*form, 100);
        form->hide();
        return ibdbDestQuillstore->Connected();
    } catch (const std::exception& e) {
        form.reset();
        ShowErrorBox(e);
        return false;
    }
}

void TdmPat::SetDestination(const std::string& DBName, const std::string& User,
                            const std::string& Password)
{
    // Closing comes first, so a destination still open from an earlier call is left before its
    // name and account change.
    ibdbDestQuillstore->Close();
    ibdbDestQuillstore->SetDatabaseName(DBName);
    SetAccount(*ibdbDestQuillstore, User, Password);
}

void TdmPat::DisconnectDest()
{
    ibdbDestQuillstore->Close();
}

void TdmPat::Disconnect()
{
    // The lists are closed before the connection they read from. Other queries are not closed here
    // by name.
    ibquUList->Close();
    ibquPatList->Close();
    ibdbQuillstore->Close();
}
