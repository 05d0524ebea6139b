// The xDT request of a practice system: which examination of which patient
// an external ID, an event code and a date text mean.
#include "db/datamodule/eddmPatient.h"

#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "db/lookups/LookupSteps.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "platform/ib/IBDataSetOpen.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/IBDataSetSource.h"

namespace {

const StringTable kXDTTexts{{15142, "XDT-Anforderung"}};

constexpr const char* kSelect =
    "SELECT e.VCSURROGAT_, e.VCPATSUR_, e.VCEREIGNIS_,     e.VCSTATUS_, e.DTCREATEDATUM_, a.BBEFUNDET_, "
    "a.BXDTEXP_, a.BPATHOLOGISCH_,     a.BLBEFUND_, a.BLDIAGNOSE_, a.BLMEDIKATION_, a.BLKOMMENTAR_, "
    "s.VCTEXTKURZ_,     s.VCTEXTLANG_, p.vcName_, p.vcVorname_ ";
constexpr const char* kFrom =
    "from TBPATIENT_ P inner join ((TBPATEREIGNIS_ E inner join TBSTRINGSINT_ S      on e.vcEreignis_ = "
    "S.vcKuerzel_ and s.vcSprache_= :vcSprache) LEFT JOIN TBUPARAUSW_  A ON a.vcPatEreignisSur_ = "
    "e.vcSurrogat_) on p.vcSurrogat_=e.vcPatSur_";
constexpr const char* kOrder = "order by e.dtCreateDatum_ ";
// The count does not join the language texts.
constexpr const char* kCountSelect = "SELECT count (e.VCSURROGAT_)";
constexpr const char* kCountFrom =
    "from TBPATIENT_ P INNER JOIN (TBPATEREIGNIS_ E LEFT JOIN  TBUPARAUSW_  A ON a.vcPatEreignisSur_ = "
    "e.vcSurrogat_) on p.vcSurrogat_=e.vcPatSur_";

// The condition on patient, code and day (or time). Values are bound; the
// date text goes as text, and the server reads it as a date or timestamp
// literal as it reads one written into the statement.
std::string WhereLine(bool withCode, bool withDate, bool bTimeStamp)
{
    std::string where = "where p.vcExtID_ = :ExtID and ";
    where += withCode ? "e.vcereignis_ = :Ereignis " : "e.vcereignis_ starting with 'U' ";
    if (withDate)
        where += std::string("and cast(e.dtCreateDatum_ as ") +
                 (bTimeStamp ? "TimeStamp" : "date") + ")  = cast(:Datum as varchar(255)) ";
    return where;
}

void SetStatement(TIBQuery& q, const std::vector<const char*>& lines, const std::string& where)
{
    q.SQL().Clear();
    for (const char* line : lines) {
        if (!line)
            q.SQL().Add(where);
        else
            q.SQL().Add(line);
    }
}

void BindRequest(TIBQuery& q, const std::string& ExtID, const std::string& Ereignis,
                 const std::string& Datum)
{
    q.ParamByName("ExtID")->SetAsString(ExtID);
    if (!Ereignis.empty())
        q.ParamByName("Ereignis")->SetAsString(Ereignis);
    if (!Datum.empty())
        q.ParamByName("Datum")->SetAsString(Datum);
}

}  // namespace

TXDTAuswahl& XDTUntersuchungsAuswahl()
{
    static TXDTAuswahl slot;
    return slot;
}

void TdmPat::XDTAnforderung(std::string ExtID, std::string Ereignis, std::string Datum,
                            std::string& PatSur, std::string& USur, std::string& UEreignis,
                            bool bTimeStamp)
{
    int count = 0;
    try {
        const std::string where = WhereLine(!Ereignis.empty(), !Datum.empty(), bTimeStamp);
        StartTransactionIfIdle(ibtaXDT);
        ibquXDTPatUsCount->Close();
        ibquXDTPatUs->Close();
        SetStatement(*ibquXDTPatUsCount, {kCountSelect, kCountFrom, nullptr}, where);
        SetStatement(*ibquXDTPatUs, {kSelect, kFrom, nullptr, kOrder}, where);
        ibquXDTPatUs->AfterScroll = nullptr;
        BindRequest(*ibquXDTPatUsCount, ExtID, Ereignis, Datum);
        BindRequest(*ibquXDTPatUs, ExtID, Ereignis, Datum);
        ibquXDTPatUs->ParamByName("vcSprache")->SetAsString(Language());
        // An ID or code longer than its column matches nothing.
        if (PasstInSpalte(ExtID) && PasstInSpalte(Ereignis)) {
            TIBDataSetOpen open(*ibquXDTPatUsCount);
            count = ibquXDTPatUsCount->FieldByName("COUNT")->AsInteger();
        }
        if (count == 0) {
            PatSur.clear();
            USur.clear();
        } else if (count == 1) {
            // Without a language text for the code the row is not listed:
            // all three come back empty.
            TIBDataSetOpen open(*ibquXDTPatUs);
            PatSur = FieldText(*ibquXDTPatUs, "VCPATSUR_");
            USur = FieldText(*ibquXDTPatUs, "VCSURROGAT_");
            UEreignis = FieldText(*ibquXDTPatUs, "VCEREIGNIS_");
        }
    } catch (const std::exception& e) {
        count = 0;
        PatSur.clear();
        USur.clear();
        ShowPlainErrorBox(e);
    }
    if (count > 1)
        XDTAuswahl(ExtID, PatSur, USur, UEreignis);
    CommitIfActive(*ibtaXDT);
}

void TdmPat::XDTAuswahl(const std::string& ExtID, std::string& PatSur, std::string& USur,
                        std::string& UEreignis)
{
    try {
        TIBDataSetOpen open(*ibquXDTPatUs);
        const std::string caption = LoadStr(15142) + ": " + FieldText(*ibquXDTPatUs, "VCNAME_") +
                                    ", " + FieldText(*ibquXDTPatUs, "VCVORNAME_") +
                                    "(ID: " + ExtID + ")";
        // The selection dialog lists what dsUList shows; afterwards it shows
        // what it showed before.
        TDataSourceRedirect redirect(dsUList, std::make_unique<TIBDataSetSource>(*ibquXDTPatUs));
        const TXDTAuswahl& auswahl = XDTUntersuchungsAuswahl();
        if (!auswahl)
            return;
        if (const std::optional<TUAuswahl> chosen = auswahl(*this, caption)) {
            PatSur = chosen->PatSur;
            USur = chosen->USur;
            UEreignis = chosen->UEreignis;
        }
    } catch (const std::exception& e) {
        PatSur.clear();
        USur.clear();
        ShowPlainErrorBox(e);
    }
}
