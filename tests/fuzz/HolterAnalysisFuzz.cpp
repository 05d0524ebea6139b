// The analysis blob of a Holter examination (TLangzeitEKG::AnalyseHeaderLesen
// and AnalyseDatenVonBlobInListe) for a one-hour recording; what is missing
// or damaged is rebuilt from the beats. The statistics export and the
// findings text are built from what was read; the analysis is written back
// and read again into the same examination: it must give the same beats.
// The heart-rate variability section is read, but not calculated anew from
// the beats (its Poincare block alone is 49 MB); its stream has a harness of
// its own (hrv_stream).
#include <cstdlib>

#include "FuzzSupport.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "records/edcblob.h"

namespace {

struct TOhneHRVRechnung : TLangzeitEKG {
    TOhneHRVRechnung() : TLangzeitEKG("", nullptr, nullptr, false) {}
    bool HRVAnalyse(int, int) override { return false; }
};

void SetBlob(TLangzeitEKG& l, std::string_view blob)
{
    TStream& s = *l.bdAnalyse->EsName("Inhalt")->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(blob.data(), blob.size());
    s.SetPosition(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    TOhneHRVRechnung l;
    l.SetzeAufnahmeParameter("Rekorder", beginn, beginn + 1.0 / 24, 1, 2, 200, 0.0);
    l.lzrhHeader.dBeginn = beginn;
    l.lzrhHeader.nBytesProPunkt = 2;
    l.lzrhHeader.nKanalAnzahl = 1;
    l.lzrhHeader.nAbtastRate = 200;
    l.SetnAnalyseKanal(1);
    l.bStatOrgSave = l.bEStatOrgSave = true;
    SetBlob(l, fuzz::Bytes(data, size));
    if (!l.AnalyseDatenVonBlobInListe())
        return 0;
    l.GetStatistikASCII();
    l.ErzeugeBefundText(true);
    const int schlaege = l.ekgklKomplexe->Count();
    l.AnalyseDatenVonListeInBlob();
    if (!l.AnalyseDatenVonBlobInListe() || l.ekgklKomplexe->Count() != schlaege)
        std::abort();
    return 0;
}
