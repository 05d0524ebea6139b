/*
 * Drives a TdmMulti worker that reads a database's file figures and adds files where needed.
 * SetDMPara copies the component's settings into the worker before each run, and GetDatabaseInfo
 * copies the figures back. Execute joins the two steps, and MultiFileStep wraps it for a database
 * start.
 */
#include "db/setup/DBMultifile.h"

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/setup/dbmdmMulti.h"
#include "platform/sys/Registry.h"

TDBMultiFile::TDBMultiFile(TComponent* owner)
    : TComponent(owner),
      TVersionMembers(TVersionInfo("DBMultiFile", VersionNumber(1, 2, 2), "05.12.2013"))
{
    dmMulti = NewComponent<TdmMulti>(this);
}

// The worker goes with the component's owned components.
TDBMultiFile::~TDBMultiFile() = default;

void TDBMultiFile::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Dropped here so that database_ does not keep pointing at a component that is being removed.
    if (operation == opRemove)
        database_.Forget(component);
}

void TDBMultiFile::SetibdbMulti(TIBDatabase* db)
{
    if (dmMulti)
        database_.Set(db);
}

void TDBMultiFile::Loaded()
{
    TComponent::Loaded();
    // A missing key, a missing value and a registry error all end in false, which leaves the
    // decision to the worker.
    bForced = false;
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kZuzOVKey) && reg.ValueExists("ForceDBContainers"))
            bForced = reg.ReadBool("ForceDBContainers");
    } catch (const ERegistryException&) {
        bForced = false;
    }
}

void TDBMultiFile::SetDMPara()
{
    dmMulti->SetDatabase(ibdbMulti());
    dmMulti->asDBFile = asDBFile;
    dmMulti->asUNCFileName = asUNCFileName;
    dmMulti->asUser = asUser;
    dmMulti->asPassword = asPassword;
}

bool TDBMultiFile::GetDatabaseInfo()
{
    if (!dmMulti || !ibdbMulti())
        return false;
    SetDMPara();
    // When the read fails, the fields keep the figures of the last successful one.
    if (!dmMulti->ReadDatabaseInfo())
        return false;
    nAttachments = dmMulti->nAttachments;
    nLastFileSize = dmMulti->nLastFileSize;
    nPageSize = dmMulti->nPageSize;
    nFiles = dmMulti->nFiles;
    nAllocation = dmMulti->nAllocation;
    nStartPage = dmMulti->nStartPage;
    nPagesPerGB = dmMulti->nPagesPerGB;
    // With bForced set, Execute adds files even when the worker sees no need.
    bAddNeeded = dmMulti->bAddNeeded || bForced;
    return true;
}

bool TDBMultiFile::AddFile()
{
    if (!dmMulti || !ibdbMulti())
        return false;
    SetDMPara();
    return dmMulti->AddFiles();
}

bool TDBMultiFile::Execute()
{
    if (!dmMulti || !ibdbMulti())
        return false;
    dmMulti->SetDatabase(ibdbMulti());
    bool r = GetDatabaseInfo();
    if (r && bAddNeeded)
        r = AddFile();
    // Reads the figures again so that the fields show the state after the adding. Its result is
    // ignored: r tells of the first read and the adding alone.
    GetDatabaseInfo();
    return r;
}

std::function<void(TDBMultiFile&, TIBDatabaseStart&)> MultiFileStep()
{
    return [](TDBMultiFile& multiFile, TIBDatabaseStart& db) {
        // The component stays bound to db after the step has run.
        multiFile.SetibdbMulti(&db);
        multiFile.Execute();
    };
}
