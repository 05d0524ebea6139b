// Language texts, the referrer list, temporary file names and the newest
// unread blood-pressure measurement through the facade.
#include <memory>
#include <optional>
#include <string>

#include "db/syspar/SysParOperations.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/property/edcEigenschaft.h"
#include "facade/zuzov.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Stream.h"
#include "records/ZuweiserAblage.h"
#include "records/edcZuweiserAdr.h"

namespace {

// The referrer list's system parameter, and the key of its row when this
// program creates it.
constexpr const char* kZuweiser = "ZUWEISER";
constexpr const char* kZuweiserZeile = "ZUWEISER";

// The referrer book's stream form in its system parameter.
class TZuweiserSysPar : public IZuweiserAblage {
public:
    explicit TZuweiserSysPar(TSysParOperations ops) : ops_(ops) {}

    std::optional<std::string> Lesen() override
    {
        TMemoryStream blob;
        if (!ops_.GetBlob(kKeys, &blob))
            return std::nullopt;
        return blob.Bytes();
    }
    TBlobErsetzung Ersetzen(const std::optional<std::string>& gelesen,
                            const std::string& neu) override
    {
        return ops_.ReplaceBlob(kKeys, kZuweiserZeile, gelesen, neu);
    }

private:
    static inline const TSysParKeys kKeys{kZuweiser, "*", "*", "*", "*"};
    TSysParOperations ops_;
};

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

}  // namespace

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
    std::unique_ptr<TZuweiserAdressen> book;
    ShownErrors([&] {
        CreateDataModule();
        TZuweiserSysPar ablage(SysPar());
        book = ZuweiserLaden(ablage, dmPat_);
    });
    return book.release();
}

bool TZuzOV::SaveZuweiserAdressen(TZuweiserAdressen* book, bool flag)
{
    if (!book)
        return false;
    // A new referrer's key is drawn while the book is written.
    bool ok = false;
    ShownErrors([&] {
        CreateDataModule();
        TZuweiserSysPar ablage(SysPar());
        ok = ZuweiserSpeichern(ablage, *book, flag);
    });
    return ok;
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
