/*
 * Builds and tears down the database facade, composes its version report and passes notifications
 * on to the host. The constructor registers dialogs and record types, creates the data module and
 * reads the settings. Loaded ends the loading phase that BeginLoading starts: it reads the
 * settings again, saves them and hands host-set properties to the data module. The forwarders at
 * the end share one helper, which calls the matching event with the facade as sender and does
 * nothing when the host has set no handler.
 */
#include "facade/zuzov.h"

#include <zip.h>

#include <memory>

#include "analysis/HRVCalculator.h"
#include "controls/EDTools.h"
#include "db/datamodule/eddmPatient.h"
#include "controls/VEviveer.h"
#include "controls/myspin.h"
#include "dialogs/DialogRegistry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Form.h"
#include "platform/rtl/Version.h"
#include "rehab/RehaRegistry.h"
#include "rehab/edfmBelegung.h"
#include "training/edcLastprofile.h"
#include "training/edcpattrkdat.h"

namespace {

// Our ZIP component has no component object; its line names the library.
std::string ZipVersionLine()
{
    // libzip reports its version at run time, so this names the library actually loaded, which may
    // differ from the headers compiled against.
    return VersionLine("BlobZip (libzip)", zip_libzip_version(), "");
}

// The handler runs inside this call, so an exception it raises reaches the forwarder's caller.
// Arguments passed as variables arrive as lvalues, which lets a handler with reference parameters
// write its answer into the caller's variables.
template <class Event, class... Args>
void Fire(const Event& event, TObject* sender, Args&&... args)
{
    if (event)
        event(sender, std::forward<Args>(args)...);
}

}  // namespace

TZuzOV::TZuzOV(TComponent* owner)
    : TComponent(owner), TVersionMembers({"ZuzOV", VersionNumber(3, 10, 46), "2017-07-05"})
{
    RegisterRecordDialogs();
    RegisterRehaRecords();
    RegisterPatTrKDat();
    CreateDataModule();
    // Assigned before LadeRegistry, because an assignment after it would discard whatever the read
    // leaves in this member.
    bNetzwerkFaehig_ = true;
    // A virtual call in a constructor runs this class's version; an override in a derived class
    // first takes effect in Loaded.
    LadeRegistry();
}

TZuzOV::~TZuzOV()
{
    // The form's lists and the embedded frames use the data module.
    fmBelegung_.reset();
    // Must come before the data module is deleted, since the frames still refer to it.
    LoescheFrames();
    delete dmPat_;
    dmPat_ = nullptr;
    lastProfile_.reset();
    fmBelegung_.reset();
}

void TZuzOV::Loaded()
{
    TComponent::Loaded();
    loading_ = false;
    LadeRegistry();
    ownValuesOnly_ = true;
    UpdateAndSaveProperties();
    ownValuesOnly_ = false;
    CreateDataModule();
    // The data module already exists since the constructor, before the host could set these
    // properties, so they are copied here. Assigning them on the facade later does not by itself
    // change the data module's copies.
    dmPat_->awTyp = awTyp;
    dmPat_->colUAusw = colUAusw;
}

void TZuzOV::CreateDataModule()
{
    // Repeated calls keep the existing module, so pointers obtained through dmPat() stay valid.
    if (!dmPat_)
        dmPat_ = new TdmPat(this);
}

// --- version line ------------------------------------------------------------

void TZuzOV::EVI(TStringList* slInfo, int nLevel)
{
    if (!slInfo)
        return;
    AddVersionLine(slInfo, nLevel, GetasVersionString());
    const int sub = nLevel + 1;
    // The temporary component lives until the end of the statement, just long enough to add its
    // lines. With nLevel 0 the facade's line is at level 0 and this one gets level 1.
    std::unique_ptr<TEDTools>(new TEDTools(this))->EVI(slInfo, sub);
    std::unique_ptr<TVEvive>(new TVEvive(this))->EVI(slInfo, sub);
    AddVersionLine(slInfo, sub, ZipVersionLine());
    TFloatSpinEdit().EVI(slInfo, sub);
    std::unique_ptr<THRVCalculator>(new THRVCalculator(this))->EVI(slInfo, sub);
}

// --- event forwarders --------------------------------------------------------

void TZuzOV::DBUntersuchungLaden(const std::string& asPK, bool& bCanLoad)
{
    // Without a handler bCanLoad keeps the caller's value, so the caller must preset it.
    Fire(OnDBUntersuchungLaden, this, asPK, bCanLoad);
}

void TZuzOV::DBProgress(const std::string& asString1, const std::string& asString2,
                        const std::string& asString3, int nProzent)
{
    Fire(OnDBProgress, this, asString1, asString2, asString3, nProzent);
}

void TZuzOV::DiagnostikDatenChanged(const std::string& asPatSur)
{
    Fire(OnDiagnostikDatenChanged, this, asPatSur);
}
void TZuzOV::TrainingsDatenExport(const std::string& asPatSur)
{
    Fire(OnTrainingsDatenExport, this, asPatSur);
}

void TZuzOV::TrainingsDatenChanged(const std::string& asPatSur, TPatTrKDat* ptkdAkt)
{
    Fire(OnTrainingsDatenChanged, this, asPatSur, ptkdAkt);
}

// The four reference parameters carry the host's answer back. With no handler they stay as passed
// in, so the caller has to initialise them first.
void TZuzOV::REStatusRequest(int nPlatznummer, _TRehaEinheitTyp& retGeraet,
                             _TRehaEinheitStatus& resZustand, std::string& asPatientenKey,
                             std::string& asPatientenName)
{
    Fire(OnREStatusRequest, this, nPlatznummer, retGeraet, resZustand, asPatientenKey,
         asPatientenName);
}

void TZuzOV::REStatusChanged(int nPlatznummer, _TRehaEinheitTyp& retGeraet,
                             _TRehaEinheitStatus& resZustand, std::string& asPatientenKey,
                             std::string& asPatientenName)
{
    Fire(OnREStatusChanged, this, nPlatznummer, retGeraet, resZustand, asPatientenKey,
         asPatientenName);
}

void TZuzOV::REGeraetRequest(int nPlatznummer, _TRehaEinheitTyp& retGeraet)
{
    Fire(OnREGeraetRequest, this, nPlatznummer, retGeraet);
}

void TZuzOV::GruppeChanged(int nLaufZeit, std::string asGruppenName)
{
    Fire(OnGruppeChanged, this, nLaufZeit, asGruppenName);
}

void TZuzOV::ChipKarteSchreiben(const std::string& asPatName, const std::string& asPatSur,
                                unsigned int unCCID, int nFormLeft, int nFormTop)
{
    Fire(OnChipKarteSchreiben, this, asPatName, asPatSur, unCCID, nFormLeft, nFormTop);
}

void TZuzOV::EKGZuordnen(const std::string& asPatName, const std::string& asPatSur,
                         unsigned int unCCID, int nFormLeft, int nFormTop)
{
    Fire(OnEKGZuordnen, this, asPatName, asPatSur, unCCID, nFormLeft, nFormTop);
}

// The handler receives the key alone, not the record.
void TZuzOV::PatRecordInserted(const std::string& key)
{
    Fire(OnPatRecordInserted, this, key);
}
void TZuzOV::PatRecordUpdated(const std::string& key)
{
    Fire(OnPatRecordUpdated, this, key);
}
void TZuzOV::PatRecordDeleted(const std::string& key)
{
    Fire(OnPatRecordDeleted, this, key);
}
// These events are separate from the patient record events above; a host that follows both kinds
// of record must set both groups.
void TZuzOV::PatTrKDatRecordInserted(const std::string& key)
{
    Fire(OnPatTrKDatRecordInserted, this, key);
}
void TZuzOV::PatTrKDatRecordUpdated(const std::string& key)
{
    Fire(OnPatTrKDatRecordUpdated, this, key);
}
void TZuzOV::PatTrKDatRecordDeleted(const std::string& key)
{
    Fire(OnPatTrKDatRecordDeleted, this, key);
}
