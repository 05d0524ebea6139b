// Activation of the facade: the connection string, the data module's
// connect and what follows it, deactivation, and the small getters of the
// connection.
#include <memory>

#include "db/datamodule/eddmPatient.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/edcuserlist.h"
#include "dialogs/edfmAskAltDB.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/Form.h"
#include "rehab/edfmBelegung.h"
#include "training/edcLastprofile.h"

namespace {

// Points a procedure and its transaction at another database for one call
// and gives both their databases back afterwards.
class TProcRedirect {
public:
    TProcRedirect(TIBStoredProc& proc, TIBTransaction& tr, TIBDatabase* db)
        : proc_(proc), tr_(tr), procDb_(proc.Database()), trDb_(tr.DefaultDatabase())
    {
        proc_.SetDatabase(db);
        tr_.SetDefaultDatabase(db);
    }
    ~TProcRedirect()
    {
        try {
            proc_.SetDatabase(procDb_);
            tr_.SetDefaultDatabase(trDb_);
        } catch (const std::exception&) {
            // a transaction left running keeps its database
        }
    }
    TProcRedirect(const TProcRedirect&) = delete;
    TProcRedirect& operator=(const TProcRedirect&) = delete;

private:
    TIBStoredProc& proc_;
    TIBTransaction& tr_;
    TIBDatabase* procDb_;
    TIBDatabase* trDb_;
};

// Lets the database make sure of its emergency patient and answers its key;
// empty after a failure, which is rolled back.
std::string EmergencyKey(TIBStoredProc& sp, TIBTransaction& tr, const std::string& language)
{
    try {
        StartTransactionIfIdle(&tr);
        sp.ParamByName("VCSPRACHE_")->SetAsString(language);
        sp.ExecProc();
        std::string key = sp.ParamByName("VCPKNOTFALL_")->AsString();
        if (tr.Active())
            tr.Commit();
        return key;
    } catch (const std::exception&) {
        if (tr.Active())
            tr.Rollback();
        return "";
    }
}

}  // namespace

void TZuzOV::SetbAktiv(bool value)
{
    if (loading_)
        return;
    CreateDataModule();
    if (!value) {
        RunGuarded(*this, [&] { Deaktivieren(); });
        return;
    }
    if (aktiv_)
        return;
    RunGuarded(*this, [&] { Aktivieren(); });
}

void TZuzOV::Deaktivieren()
{
    // The list goes and the facade counts as inactive also when closing fails.
    struct TInactive {
        TZuzOV& facade;
        ~TInactive()
        {
            facade.lastProfile_.reset();
            facade.aktiv_ = false;
        }
    } inactive{*this};
    dmPat_->Disconnect();
}

void TZuzOV::Aktivieren()
{
    const std::string name = bUseAltDB ? GetasAltDBName() : GetasDBName();
    if (name.empty())
        return;
    const bool multiFile = bCheckAndCreateFiles && !bDoNotCheckCreateFiles_;
    aktiv_ = dmPat_->Connect(name, asUserName, asPassWord, bShowConnectProgress, bStartLocalIB,
                             multiFile, dbmfZuzOV);
    // The services file a connection name's service was looked up in, and
    // the settings written meanwhile.
    ShowRestoredSaves();
    ShowUncopiedSaves();
    // Without a connection the steps below do no database work: the connect
    // has shown its error already.
    if (aktiv_)
        GetPKNotfall(nullptr);
    if (bLPBeimStartLaden) {
        lastProfile_.reset();
        if (aktiv_)
            ErzeugeLastProfile();
    }
    if (bBelegungsFormBeimStartErzeugen)
        ErzeugeBelegungsForm();
    LeseDBVersion();
}

void TZuzOV::ErzeugeLastProfile()
{
    auto list = std::make_unique<TLastProfile>(dmPat_);
    list->SetedbAkt(this);
    lastProfile_ = std::move(list);
}

void TZuzOV::SetLastProfile(std::unique_ptr<TLastProfile> list)
{
    lastProfile_ = std::move(list);
}

void TZuzOV::ErzeugeBelegungsForm()
{
    fmBelegung_.reset();
    fmBelegung_ = std::make_unique<TfmBelegung>(this, dmPat_);
}

void TZuzOV::LeseDBVersion()
{
    dbVersion_ = {};
    if (!aktiv_)
        return;
    TIBStoredProc& sp = *dmPat_->ibspGetDBVersion;
    TIBTransactionGuard tr(*sp.Transaction());
    sp.ExecProc();
    TDBVersion version;
    version.nMajor = sp.ParamByName("NMAJOR_")->AsInteger();
    version.nMinor = sp.ParamByName("NMINOR_")->AsInteger();
    version.nBuild = sp.ParamByName("NBUILD_")->AsInteger();
    version.asDatum = sp.ParamByName("VCDATUM_")->AsString();
    version.asFile = sp.ParamByName("VCFILE_")->AsString();
    tr.Commit();
    dbVersion_ = version;
}

std::string TZuzOV::ConnectionString(TProtocol protocol, const std::string& server,
                                     const std::string& file)
{
    switch (protocol) {
    case TCP: return server + ":" + file;
    case SPX: return server + "@" + file;
    case NamedPipe: return "\\\\" + server + "\\" + file;
    case Local: break;
    }
    return file;
}

std::string TZuzOV::GetasDBName() const
{
    return ConnectionString(ibpProtocol_, asServerName_, asDBFile_);
}

std::string TZuzOV::GetasAltDBName()
{
    altRawFilePath_ = altDBRawPath_;
    if (!bAskAltDB)
        return altDBName_;
    TfmAskAltDB dialog;
    if (dialog.ShowModal() != mrOk)
        return "";
    altRawFilePath_ = dialog.asAltDBRAWPath;
    return dialog.asAltDBName;
}

std::string TZuzOV::GetPKNotfall(TIBDatabase* ibdb)
{
    if (!dmPat_)
        return "";
    TIBDatabase* db = ibdb ? ibdb : static_cast<TIBDatabase*>(dmPat_->ibdbQuillstore);
    if (!db)
        return "";
    try {
        TProcRedirect redirect(*dmPat_->ibspGetCreateEmergency, *dmPat_->ibtaGetCreateEmergency,
                               db);
        return EmergencyKey(*dmPat_->ibspGetCreateEmergency, *dmPat_->ibtaGetCreateEmergency,
                            asTxtSprache);
    } catch (const std::exception&) {
        return "";  // nothing is shown
    }
}

std::string TZuzOV::GetasDBVersion() const
{
    return VersionNumber(dbVersion_.nMajor, dbVersion_.nMinor, dbVersion_.nBuild);
}

TUserList* TZuzOV::GetulUser() const
{
    return dmPat_ ? dmPat_->ulUser.get() : nullptr;
}

int TZuzOV::GetnDBDriveFreeDiscSpaceMB()
{
    return aktiv_ && dmPat_ ? dmPat_->GetnDBDriveFreeDiscSpaceMB() : -1;
}

TIBTransaction* TZuzOV::DefaultTransaction() const
{
    if (dmPat_ && dmPat_->ibdbQuillstore)
        return dmPat_->ibdbQuillstore->DefaultTransaction();
    return nullptr;
}

TIBDatabase* TZuzOV::GetAktibdbQuillstore()
{
    CreateDataModule();
    return dmPat_->ibdbQuillstore;
}
