// The destination database of the copy function and the checks made before
// an examination is copied: the merge target of a patient and whether the
// examination may go there.
#include <memory>
#include <optional>

#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "dialogs/edfmMiniMergeUsWarnung.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovMergeTag.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ModalResult.h"
#include "records/edcPatient.h"
#include "records/edcUntersuchung.h"

// Returns the text between the first opening and the first closing tag: "x<PZPK>17</PZPK>" has
// them at 1 and 9, so two characters from position 7 give "17".
std::string MergeTagKey(const std::string& archiv)
{
    static const std::string open = "<PZPK>", close = "</PZPK>";
    const auto a = archiv.find(open);
    const auto b = archiv.find(close);
    // An empty tag or a closing tag ahead of the opening one also ends here, which keeps the
    // unsigned length below from wrapping around.
    if (a == std::string::npos || b == std::string::npos || b <= a + open.size())
        return "";
    return archiv.substr(a + open.size(), b - a - open.size());
}

// Switching on while already active does nothing, so a changed destination server or file takes
// effect only after switching off and on again.
void TZuzOV::SetbDestAktiv(bool value)
{
    // The request is dropped here, not remembered for later.
    if (loading_ || !dmPat_)
        return;
    RunGuarded(*this, [&] {
        if (!value) {
            dmPat_->DisconnectDest();
            destAktiv_ = false;
        } else if (!destAktiv_) {
            destAktiv_ = dmPat_->ConnectDest(GetasDestDBName(), asUserName, asPassWord, true);
        }
    });
}

std::string TZuzOV::GetasDestDBName() const
{
    return ConnectionString(ibpDestProtocol, asDestServerName, asDestDBFile);
}

// The caller owns the returned patient; null means there is no merge target.
TPatient* TZuzOV::GetMergePatientDest(TPatient* patient)
{
    if (!patient)
        return nullptr;
    TCursorGuard wait(crSQLWait);
    patient->ReadFromDB(MainDatabase(), nullptr);
    const std::string key = MergeTagKey(VarToStr(patient->VFName("Archiv")->vWert));
    if (key.empty())
        return nullptr;
    std::unique_ptr<TPatient> target(LadePatient(key));
    // A key without a patient row reads as a blank new patient: no target.
    if (target && target->bNeu)
        return nullptr;
    return target.release();
}

// Null covers no target, a declined warning and a failed dialog alike; SpeichereDestUntersuchung
// then goes on with the patient it was given. Otherwise the caller owns the result.
TPatient* TZuzOV::CheckAndChangeMergePatient(TPatient* patient)
{
    if (!patient)
        return nullptr;
    std::unique_ptr<TPatient> target(GetMergePatientDest(patient));
    if (!target)
        return nullptr;
    try {
        TfmMergePatWarnung dialog(nullptr, patient, target.get());
        if (dialog.ShowModal() != mrOk)
            return nullptr;
    } catch (const Exception&) {
        return nullptr;  // the examination stays with the old record
    }
    return target.release();
}

void TZuzOV::PatMerged(const std::string& asSurrogat, const std::string& asPatAnzeigeName)
{
    if (OnPatMerged)
        OnPatMerged(this, asSurrogat, asPatAnzeigeName);
}

// True lets the copy go ahead. Mode 0 checks nothing, mode 1 looks at the source's own status, and
// any other value asks the destination. A conflict is not a refusal yet: the user decides.
bool TZuzOV::CheckMiniMergeStatus(TUntersuchung* examination, TPatient* patient, int nCheckMode)
{
    if (!examination || !patient)
        return false;
    bool conflict = false;
    if (nCheckMode == 1) {
        conflict = VarToStr(examination->VFName("Status")->vWert) == "A";
    } else if (nCheckMode != 0) {
        // Must come before dmPat_ is used below.
        CreateDataModule();
        const std::optional<bool> drin = dmPat_->PruefeUntersuchungSchonDrin(
            VarToStr(patient->EsName("ExtID")->vWert),
            VarToStr(examination->EsName("Ereignis")->vWert),
            examination->VFName("CreateDatum")->vWert.AsDateTime());
        // A failed query (its box shown) does not open the way.
        if (!drin)
            return false;
        conflict = *drin;
    }
    if (!conflict)
        return true;
    try {
        TfmMiniMergeUsWarnung dialog;
        // Closing the dialog with anything but OK refuses the copy, as does a dialog that fails.
        return dialog.ShowModal() == mrOk;
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        return false;
    }
}
