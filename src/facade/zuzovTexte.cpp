// Language texts, the referrer list, temporary file names and the newest
// unread blood-pressure measurement through the facade.
#include <memory>

#include "db/syspar/SysParOperations.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/edcEigenschaft.h"
#include "facade/zuzov.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Stream.h"
#include "records/edcZuweiserAdr.h"

namespace {

// The referrer list's system parameter.
constexpr const char* kZuweiser = "ZUWEISER";

// Rolls a transaction back on leaving when it is still running.
class TRollbackOnExit {
public:
    explicit TRollbackOnExit(TIBTransaction& tr) : tr_(tr) {}
    ~TRollbackOnExit()
    {
        try {
            if (tr_.Active())
                tr_.Rollback();
        } catch (const std::exception&) {
            // the text or the caller's exception stands
        }
    }
    TRollbackOnExit(const TRollbackOnExit&) = delete;
    TRollbackOnExit& operator=(const TRollbackOnExit&) = delete;

private:
    TIBTransaction& tr_;
};

} // namespace

std::string TZuzOV::TextSprache(const std::string& language) const
{
    if (!language.empty())
        return language;
    return asTxtSprache.empty() ? "D" : asTxtSprache;
}

std::string TZuzOV::GetText(const std::string& kuerzel, bool bLang, const std::string& language)
{
    if (kuerzel.empty())
        return "";
    CreateDataModule();
    TIBStoredProc& sp = *dmPat_->ibspGetText;
    TIBTransaction& tr = *dmPat_->ibtaSys;
    TRollbackOnExit rollback(tr);
    StartTransactionIfIdle(&tr);
    sp.ParamByName("VCPSPRACHE_")->SetAsString(TextSprache(language));
    sp.ParamByName("VCPKUERZEL_")->SetAsString(kuerzel);
    sp.ExecProc();
    const std::string text = sp.ParamByName(bLang ? "VCTXTLANG_" : "VCTXTKURZ_")->AsString();
    return text == "*" ? "" : text;
}

TZuweiserAdressen* TZuzOV::LoadZuweiserAdressen()
{
    CreateDataModule();
    TMemoryStream blob;
    // A failed read is no book: an empty one would be saved over the stored one.
    if (!SysPar().GetBlob({kZuweiser, "*", "*", "*", "*"}, &blob))
        return nullptr;
    auto book = std::make_unique<TZuweiserAdressen>(dmPat_);
    book->Read(&blob, false);
    return book.release();
}

void TZuzOV::SaveZuweiserAdressen(TZuweiserAdressen* book, bool flag)
{
    if (!book)
        return;
    TMemoryStream blob;
    // A book that refuses to be written (after a failed read) must not
    // replace the stored one.
    if (!book->Write(&blob, flag))
        return;
    blob.SetPosition(0);
    SetSysParBlob(kZuweiser, "*", "*", "*", "*", &blob);
}

std::string TZuzOV::GetNewTempFileName(const std::string& prefix)
{
    TEigenschaft namer;
    return namer.NewTempFileName(prefix);
}

bool TZuzOV::NeueLBDMVorhanden(const std::string& patientKey, std::string& key)
{
    CreateDataModule();
    return dmPat_->FindLBDMNeu(patientKey, key);
}
