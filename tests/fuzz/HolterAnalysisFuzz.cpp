// The analysis blob of a Holter examination (TLangzeitEKG::AnalyseHeaderLesen
// and AnalyseDatenVonBlobInListe) for a one-hour recording; what is missing
// or damaged is rebuilt from the beats. The statistics export and the
// findings text are built from what was read; the analysis is written back
// and read again: it must give the same beats.
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "records/edcblob.h"

namespace {

std::unique_ptr<TLangzeitEKG> Examination(std::string_view blob)
{
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    auto l = std::make_unique<TLangzeitEKG>("", nullptr, nullptr, false);
    l->SetzeAufnahmeParameter("Rekorder", beginn, beginn + 1.0 / 24, 1, 2, 200, 0.0);
    l->lzrhHeader.dBeginn = beginn;
    l->lzrhHeader.nBytesProPunkt = 2;
    l->lzrhHeader.nKanalAnzahl = 1;
    l->lzrhHeader.nAbtastRate = 200;
    l->SetnAnalyseKanal(1);
    l->bStatOrgSave = l->bEStatOrgSave = true;
    TStream& s = *l->bdAnalyse->EsName("Inhalt")->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(blob.data(), blob.size());
    s.SetPosition(0);
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    auto l = Examination(fuzz::Bytes(data, size));
    if (!l->AnalyseDatenVonBlobInListe())
        return 0;
    l->GetStatistikASCII();
    l->ErzeugeBefundText(true);
    l->AnalyseDatenVonListeInBlob();
    TStream& s = *l->bdAnalyse->EsName("Inhalt")->stmAktuell;
    auto again = Examination(s.ReadBytes(s.Size()));
    if (!again->AnalyseDatenVonBlobInListe() || again->ekgklKomplexe->Count() != l->ekgklKomplexe->Count())
        std::abort();
    return 0;
}
