// The recording of a Holter examination: raw header, import of the
// recorder's file, pacemaker spikes, and the header read back.

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <vector>

#include "analysis/EKGAnal.h"
#include "analysis/HESInterpretation.h"
#include "db/record/messages/ErrorBox.h"
#include "holter/HolterBytes.h"
#include "holter/LZEKGHost.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edcPacerSpike.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"

// The data offset and the driver's header buffer depend on both constants; if they differed, the
// samples would not start where the header says.
static_assert(kLZEKGHESHeaderLaenge == kHESHeaderSize);

namespace {

constexpr int32_t kRohLaenge = int32_t(kLZEKGRohdatenHeaderLaenge);
constexpr int64_t kHESTagOffset = 894;
constexpr char kHESTag[] = "zHYeWs";
constexpr std::size_t kKopierBlock = 1 << 20;

// A raw header at the start of the stream, or nothing.
std::optional<_TLZEKGRohdatenHeader> RohdatenHeaderAm(TStream& s)
{
    // Moves the stream position, so callers must set it again before they read or write on.
    if (s.Size() < kRohLaenge)
        return std::nullopt;
    uint8_t b[kLZEKGRohdatenHeaderLaenge];
    s.SetPosition(0);
    s.ReadBuffer(b, sizeof b);
    if (!IstRohdatenHeader(Get<int32_t>(b, 0), Get<int32_t>(b, 4), Get<int32_t>(b, 8)))
        return std::nullopt;
    return RohdatenHeaderAusBytes(b);
}

bool HatHESTag(TStream& s)
{
    if (s.Size() < kHESTagOffset + 6)
        return false;
    char tag[6];
    s.SetPosition(kHESTagOffset);
    s.ReadBuffer(tag, sizeof tag);
    // Compares exactly the six characters read; the terminating zero of the constant is not part
    // of the mark.
    return std::equal(tag, tag + 6, kHESTag);
}

void Kopieren(TStream& von, TStream& nach)
{
    // Copies from the current position of the source to its end and writes at the target's current
    // position, so both must be set beforehand.
    std::vector<char> puffer(kKopierBlock);
    while (std::size_t n = von.Read(puffer.data(), puffer.size()))
        nach.WriteBuffer(puffer.data(), n);
}

// A patient value; null reads as 0.
double Zahl(TPatient& p, const char* name)
{
    const Variant& v = p.EsName(name)->vWert;
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

AnsiString ExtID(TPatient* p)
{
    return p ? VarToStr(p->EsName("ExtID")->vWert) : AnsiString();
}

// "LZH" and the middle of the signal's file name (its 3-character prefix
// and 4-character extension left out).
AnsiString ArchivName(const AnsiString& datei)
{
    // "LZR12345.LZE" gives "LZH12345"; a name of 7 characters or fewer leaves just "LZH".
    const AnsiString name = ExtractFileName(datei);
    return "LZH" + (name.size() > 7 ? name.substr(3, name.size() - 7) : AnsiString());
}

// The end of a recording of that many bytes of samples; its begin where
// the bytes per second are not known.
TDateTime EndeAusDaten(TDateTime beginn, int64_t bytes, int kanaele, int bytesProPunkt,
                       int abtastRate)
{
    // Worked out in double because the product and the byte count can be large. 3 channels of 2
    // bytes at 500 samples per second make 3000 bytes per second, so 259,200,000 bytes last 86,400
    // s and add 1.0, as TDateTime counts in days.
    const double proSekunde = double(kanaele) * bytesProPunkt * abtastRate;
    return proSekunde > 0 ? TDateTime(beginn.Val() + double(bytes) / proSekunde / 86400.0) : beginn;
}

}  // namespace

// Lays out the new recording in lzrhHeader and has to run before LoadFromFile, SetzePatEventData
// and SetzePacerData, which take their offsets from it. Only the numbers of markers and spikes are
// used here, to reserve room; the positions themselves are written by the two latter methods.
void TLangzeitEKG::SetzeHeaderSonderDatenAufnPar(const AnsiString& asGeraet, int nGeraeteTyp,
                                                 int nDatenGroesse, TDateTime dtBeginn,
                                                 TDateTime dtEnde, int nKanaele, int nBytesProPunkt,
                                                 int nAbtastRate, double dMVPerDigit, const int*,
                                                 int nPatEvents, const int*, int nSpikes, bool bHES)
{
    // LoadFromFile sets it again from the samples it takes.
    bEndeAusDaten_ = dtEnde == 0.0;
    if (bEndeAusDaten_)
        dtEnde = EndeAusDaten(dtBeginn, nDatenGroesse, nKanaele, nBytesProPunkt, nAbtastRate);
    SetzeAufnahmeParameter(asGeraet, dtBeginn, dtEnde, nKanaele, nBytesProPunkt, nAbtastRate,
                           dMVPerDigit);
    _TLZEKGRohdatenHeader h;
    h.nMagic = kMRVN;
    h.nHeaderLaenge = kRohLaenge;
    h.nVersion = 1;
    h.dBeginn = dtBeginn;
    h.dEnde = dtEnde;
    h.nGeraeteTyp = nGeraeteTyp;
    h.nAbtastRate = nAbtastRate;
    h.nBytesProPunkt = nBytesProPunkt;
    h.nKanalAnzahl = nKanaele;
    h.nPatEventAnzahl = std::max(nPatEvents, 0);
    h.nPacerAnzahl = std::max(nSpikes, 0);
    // Each block: an int32 count, then the positions.
    const int a = h.nPatEventAnzahl > 0 ? h.nPatEventAnzahl + 1 : 0;
    const int b = h.nPacerAnzahl > 0 ? h.nPacerAnzahl + 1 : 0;
    // An offset of 0 means that there is no block. With 3 markers and 2 spikes, a is 4 and b is 3:
    // the markers start right after the header, the spikes 16 bytes later and the samples 28 bytes
    // after the header.
    h.nPatEventOffset = a > 0 ? kRohLaenge : 0;
    h.nPacerOffset = b > 0 ? kRohLaenge + 4 * a : 0;
    h.nDatenOffset = kRohLaenge + 4 * (a + b);
    if (bHES) {
        // A HES signal starts with the driver's own header and has no room for the blocks. The
        // zero offsets send the markers to "PatEvents" and the spikes to "Frei1" in the archive.
        h.nDatenOffset = int32_t(kLZEKGHESHeaderLaenge);
        h.nPatEventOffset = 0;
        h.nPacerOffset = 0;
    }
    lzrhHeader = h;
    if (!bHES)
        return;
    // Writes lzrhHeader, so it must come after the assignment above. Other recordings get their
    // raw header in the signal itself, from LoadFromFile.
    RohdatenHeaderSchreiben();
    THESInterpretation* driver = GethlsAnalyse();
    TPatient* p = patLZEKGAkt;
    if (!driver || !p)
        return;
    // A value beginning with "W" counts as female; anything else, an empty value included, is
    // passed on as 'M'.
    const bool weiblich = VarToStr(p->EsName("Geschlecht")->vWert).rfind("W", 0) == 0;
    // Fills the buffer that LoadFromFile later puts at the start of the signal.
    driver->FillHeader(abHESHeader.data(), ExtID(p), weiblich ? 'F' : 'M',
                       TDateTime(Zahl(*p, "GebDatum")), int(Zahl(*p, "AktAlter")),
                       int(Zahl(*p, "AktGewicht")), int(Zahl(*p, "AktGroesse")), dtBeginn, false, 0,
                       3, 5000, 4900, 12, 5000, 50, 4, 74, 0);
}

// Copies the recorder's file behind a new header into the signal property and returns the size of
// the result in bytes, header and blocks included, or -1 on failure. A raw file is stored
// uncompressed under an unfinished name, any other as a temporary file marked as compressed.
int TLangzeitEKG::LoadFromFile(const AnsiString& asDatei, int, bool bRawFile)
{
    try {
        TFileStream eingabe(asDatei, fmOpenRead | fmShareDenyWrite);
        // The recorder's own header is left out of a raw file.
        const int64_t erstes = bRawFile && RohdatenHeaderAm(eingabe) ? kRohLaenge : 0;
        // No end was given, so it is taken from the samples really in the file. This must come
        // before the header is written further down; a HES recording has its raw header in the
        // archive already and needs it written again.
        if (bEndeAusDaten_) {
            const TDateTime ende = EndeAusDaten(TDateTime(lzrhHeader.dBeginn),
                                                eingabe.Size() - erstes, lzrhHeader.nKanalAnzahl,
                                                lzrhHeader.nBytesProPunkt, lzrhHeader.nAbtastRate);
            lzrhHeader.dEnde = ende.Val();
            SetdtUntersuchungsEnde(ende);
            if (GetbHES())
                RohdatenHeaderSchreiben();
        }
        TEigenschaft& e = *bdSignal->EsName("Inhalt");
        const AnsiString name =
            bRawFile ? e.NewRawFileName("LZR", ".LZE") : e.NewTempFileName("EDB");
        // Derived from the final name, as the unfinished path from NeueRohdatei does not last.
        lzekgHES->EsName("FileName")->vWert = Variant(ArchivName(name));
        e.SetasFileName(bRawFile ? NeueRohdatei(name) : name);
        if (!e.stmFile || e.stmAktuell != e.stmFile.get())
            return -1;  // shown by the property
        if (bRawFile) {
            // The user knows the raw file by its name, not by the unfinished one.
            e.stmFile->ShowAs(name);
            e.SetbRawFile(true);
            e.asRawFileName = ExtractFileName(name);
        } else {
            e.bTempFile = true;
        }
        TStream& ziel = *e.stmAktuell;
        ziel.SetPosition(0);
        if (GetbHES()) {
            ziel.WriteBuffer(abHESHeader.data(), abHESHeader.size());
        } else {
            const auto kopf = RohdatenHeaderBytes(lzrhHeader);
            ziel.WriteBuffer(kopf.data(), kopf.size());
            // Leaves a gap between header and samples for the marker and spike blocks, which
            // SetzePatEventData and SetzePacerData fill in afterwards.
            ziel.SetPosition(lzrhHeader.nDatenOffset);
        }
        if (bRawFile) {
            eingabe.SetPosition(erstes);
            ILZEKGHost* host = GetedbOwner();
            if (TEKGAnalyse* detektor = host ? host->GetekgaEKGAnalyse() : nullptr) {
                detektor->lpfilt(0, 1);
                detektor->hpfilt(0, 1);
            }
            Kopieren(eingabe, ziel);
            e.SetbKomprimiert(false);
            e.bTempFile = false;
        } else {
            // Copied from the first byte, as erstes applies to raw files only.
            eingabe.SetPosition(0);
            Kopieren(eingabe, ziel);
            e.SetbKomprimiert(true);
        }
        // The import is complete only once the file holds all of it.
        ziel.Flush();
        const int64_t groesse = ziel.Size();
        // Sizes are passed on as int, so a larger file cannot be represented. The exception is
        // caught below, shown to the user and becomes -1.
        if (groesse > INT_MAX)
            throw EStreamError(Format("Die Rohdaten von %s sind größer als 2 GB.", asDatei));
        return int(groesse);
    } catch (const std::exception& x) {
        ShowErrorBox(x);
        return -1;
    }
}

// Writes the count and the positions into the room the header reserved in the signal or, without
// such room, to the archive's "Frei1". Only in the second case is a separate spikes file made as
// well. With no spikes nothing is written.
void TLangzeitEKG::SetzePacerData(const int* anSpikes, int nAnzahl)
{
    if (nAnzahl < 1 || !anSpikes)
        return;
    const bool imSignal = lzrhHeader.nPacerOffset != 0;
    TStream* s = (imSignal ? bdSignal->EsName("Inhalt") : lzekgHES->EsName("Frei1"))->stmAktuell;
    if (!s)
        return;
    try {
        s->SetPosition(imSignal ? lzrhHeader.nPacerOffset : 0);
        s->WriteInt32(nAnzahl);
        for (int i = 0; i < nAnzahl; ++i)
            s->WriteInt32(anSpikes[i]);
    } catch (const std::exception&) {
    }
    if (imSignal)
        return;
    try {
        lzekgHES->ErzeugePacerSpikesFile(anSpikes, nAnzahl, lzrhHeader.nAbtastRate,
                                         ExtID(patLZEKGAkt));
    } catch (const std::exception& x) {
        // The spikes stay in "Frei1"; the examination goes on without the file.
        ShowErrorBox(Format("Das Langzeit-EKG erhält keine Schrittmacherdatei: %s", x.what()));
    }
}

// Overwrites the archive's copy from its start, so it can be called again after each change of
// lzrhHeader; without an "RHeader" stream it does nothing.
void TLangzeitEKG::RohdatenHeaderSchreiben()
{
    if (TStream* rheader = lzekgHES->EsName("RHeader")->stmAktuell) {
        const auto bytes = RohdatenHeaderBytes(lzrhHeader);
        rheader->SetPosition(0);
        rheader->WriteBuffer(bytes.data(), bytes.size());
    }
}

// Reads back what SetzePacerData stored, choosing the place by the same offset. The list is
// replaced first, so pslSpikes exists even when this returns false.
bool TLangzeitEKG::PacerSpikesLesen()
{
    pslSpikes = std::make_unique<TPacerSpikeList>(GetnAbtastRate());
    const bool imSignal = lzrhHeader.nPacerOffset >= 1;
    TStream* s = (imSignal ? bdSignal->EsName("Inhalt") : lzekgHES->EsName("Frei1"))->stmAktuell;
    if (!s)
        return false;
    bool ok = false;
    try {
        s->SetPosition(imSignal ? lzrhHeader.nPacerOffset : 0);
        ok = pslSpikes->Read(s);
        // Rewound because other readers share this stream.
        s->SetPosition(0);
    } catch (const std::exception&) {
        ok = false;
    }
    return ok;
}

// Looks for a raw header at the start of the signal first and, only if the signal carries the HES
// mark instead, in the archive's "RHeader". Without a valid one the header keeps its defaults and
// the result is false.
bool TLangzeitEKG::RohdatenHeaderLesen()
{
    lzrhHeader = {};
    bRohdatenHeaderGefunden = false;
    bool gefunden = false;
    if (TStream* s = bdSignal->EsName("Inhalt")->stmAktuell) {
        try {
            // A header whose blocks or data lie outside the signal is none:
            // the signal is read as one without a header.
            const auto passt = [s](const std::optional<_TLZEKGRohdatenHeader>& h) {
                return h && RohdatenHeaderPasst(*h, s->Size());
            };
            if (auto h = RohdatenHeaderAm(*s); passt(h)) {
                lzrhHeader = *h;
                // Set only for a header in the signal itself. One found in the archive also
                // returns true but leaves this false, which keeps the two cases apart.
                bRohdatenHeaderGefunden = true;
                gefunden = true;
            } else if (HatHESTag(*s)) {
                TStream* rheader = lzekgHES->EsName("RHeader")->stmAktuell;
                // Checked against the size of the signal, not of the archive stream, since the
                // offsets in the header refer to the signal.
                if (auto hes = rheader ? RohdatenHeaderAm(*rheader) : std::nullopt; passt(hes)) {
                    lzrhHeader = *hes;
                    gefunden = true;
                }
                if (rheader)
                    rheader->SetPosition(0);
            }
            s->SetPosition(0);
        } catch (const std::exception&) {
            gefunden = false;
        }
    }
    // The examination's own times replace those of the header in every case, also when none was
    // found.
    lzrhHeader.dBeginn = GetdtUntersuchungsBeginn();
    lzrhHeader.dEnde = GetdtUntersuchungsEnde();
    return gefunden;
}
