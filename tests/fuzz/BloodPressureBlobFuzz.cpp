// The measurement blob of the blood-pressure examination read as a read
// from the database does (TLangzeitBlutdruckMessung::AfterReadNeu: the
// measurements, the first and last time, the day/night split, histograms),
// then the statistics, written back and read again.
// The input: the day and the night phase start of the evaluation (two
// doubles, taken when they are dates), then the blob.
// The measurements must survive a write byte for byte; the split must not
// hold more than were read.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "records/edcblob.h"

namespace {

TDateTime Phase(std::string_view bytes, std::size_t ofs, TDateTime standard)
{
    double d = 0;
    if (bytes.size() >= ofs + sizeof d)
        std::memcpy(&d, bytes.data() + ofs, sizeof d);
    return IsValidDateTime(d) && d != 0.0 ? TDateTime(d) : standard;
}

std::string Inhalt(TLangzeitBlutdruckMessung& u)
{
    TStream& s = *u.bdMessdaten->EsName("Inhalt")->stmAktuell;
    s.SetPosition(0);
    std::string b = s.ReadBytes(s.Size());
    s.SetPosition(0);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const std::string_view bytes = fuzz::Bytes(data, size);
    const std::string_view blob = bytes.substr(std::min<std::size_t>(size, 16));
    TLangzeitBlutdruckMessung u("QSPATIENT1", nullptr);
    u.lbdmParAusw->EsName("TagPhaseStart")->vWert =
        Variant(Phase(bytes, 0, EncodeTime(6, 0, 0, 0)));
    u.lbdmParAusw->EsName("NachtPhaseStart")->vWert =
        Variant(Phase(bytes, 8, EncodeTime(22, 0, 0, 0)));
    TStream& s = *u.bdMessdaten->EsName("Inhalt")->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(blob.data(), blob.size());
    s.SetPosition(0);

    u.AfterReadNeu(nullptr, nullptr);
    u.StatistikErzeugen();
    if (u.AnzahlTag + u.AnzahlNacht > u.AnzahlRoh || !IsValidDateTime(u.AnfangsZeitpunkt) ||
        !IsValidDateTime(u.EndeZeitpunkt))
        std::abort();
    const int anzahl = u.AnzahlRoh;
    u.BeforeWriteNeu(nullptr, nullptr);
    const std::string geschrieben = Inhalt(u);
    const std::size_t messwerte = std::size_t(anzahl) * sizeof(TLBDMMesswert);
    if (geschrieben.size() < 8 + messwerte ||
        (anzahl > 0 && geschrieben.compare(8, messwerte, blob.substr(8, messwerte)) != 0))
        std::abort();
    u.AfterReadNeu(nullptr, nullptr);
    if (u.AnzahlRoh != anzahl)
        std::abort();
    return 0;
}
