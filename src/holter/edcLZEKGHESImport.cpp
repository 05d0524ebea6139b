// The interpretation library's run on a Holter recording and the import of
// its beat, ST, event and QT files.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "analysis/HESInterpretation.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/property/edcEigenschaft.h"
#include "holter/LZEKGHESErgebnisDatei.h"
#include "holter/LZEKGHost.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/System.h"
#include "platform/ui/MessageBox.h"
#include "records/edcblob.h"

namespace {

// Runs the interpretation library on the recording and turns its result files into beats and
// events. HESAnalyse lends the archive's files and the raw signal file to the library, takes both
// back at the end of an inner block and then has the beat table read. The beat and ST files are
// merged by time into ekgklKomplexe, the event and QT files by a separate call into the event
// lists. Both merges walk their files forwards once and never step back, so they depend on
// ascending times.
constexpr std::size_t kKopfWort = 255;  // header words
constexpr std::size_t kZahlWort = 19;   // number words
constexpr std::size_t kSTKopfZeile = 254;
// The library's mark for a missing value. STWert turns it into 0, the event import into -1.
constexpr int32_t kKeinWert = 29999;
constexpr double kSTDigit = 4.8828125;  // library units per ST unit
constexpr int kMsProPosition = 5;       // the library's time per sample position
// In ms. Events that begin earlier are passed over silently and do not count as left out in the
// notice.
constexpr int32_t kErsterEreignisBeginn = 10000;

// The kinds whose events the library reports, in the order they are read.
constexpr int kHESArten[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                             14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 97, 98};

int Position(int64_t ms)
{
    // The clamp works on the 64-bit quotient, so the narrowing to int cannot wrap. 10003 ms give
    // position 2000.
    return int(std::clamp<int64_t>(ms / kMsProPosition, INT32_MIN, INT32_MAX));
}

// Whole milliseconds of the recording as the library is told its length, so
// that the float noise of the day fraction cannot cost one.
double AufnahmeMs(TLangzeitEKG& l)
{
    return std::round((l.GetdtUntersuchungsEnde() - l.GetdtUntersuchungsBeginn()) * 86400000.0);
}

// The notice for events of the event table whose duration does not fit the
// recording (negative, or running past its end): they are left out.
void AusgelasseneMelden(int n)
{
    if (n <= 0)
        return;
    const std::string text =
        n == 1
            ? std::string(
                  "Die Ereignistabelle der Interpretation enthält 1 Ereignis, dessen Dauer nicht in die "
                  "Aufzeichnung passt. Es wurde nicht übernommen.")
            : "Die Ereignistabelle der Interpretation enthält " + std::to_string(n) +
                  " Ereignisse, deren Dauer nicht in die Aufzeichnung passt. Sie wurden nicht übernommen.";
    MessageBox(text, LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// One row of the ST file: time and the three leads.
struct TSTZeile {
    int32_t nZeit = 0;
    int32_t anWert[3] = {0, 0, 0};
};

// A row has 16 numbers: column 0 is the time, columns 2, 7 and 12 are the leads. When no full row
// can be read, zeile keeps its old content, so the caller has to go by the result.
bool STZeileLesen(TLZEKGHESErgebnisDatei& st, TSTZeile& zeile)
{
    int32_t w[16];
    if (!st.Zahlen(w, 16, kZahlWort))
        return false;
    zeile = {w[0], {w[2], w[7], w[12]}};
    return true;
}

// Gives 0 for a missing value and for each beat after the end of the ST file. The fraction is cut
// towards zero: 100 / 4.8828125 = 20.48 gives 20, and -100 gives -20.
int16_t STWert(int32_t v, bool erschoepft)
{
    const int16_t wert = erschoepft || v == kKeinWert ? 0 : int16_t(v);
    return int16_t(std::trunc(wert / kSTDigit));
}

// Begin and end distances from the previous beat to this one.
void Verketten(TEKGKomplex& vorher, TEKGKomplex& k)
{
    const int64_t d = int64_t(k.nRPos) - vorher.nRPos;
    // An artefact's distance runs only to the begin of the next beat. Its own end and the begin of
    // k then stay as they were built.
    if (vorher.cClass == 'A') {
        vorher.nRRDist = k.GetnBeginAbs() - vorher.nRPos;
        return;
    }
    vorher.nRRDist = int32_t(d);
    // The two shares meet between the beats: with d = 200 the earlier beat ends 120 after its R
    // position and the later one begins 80 before its own, which is the same sample.
    vorher.nEnd = int16_t(d * 3 / 5);
    k.nBegin = int16_t(d * 2 / 5);
}

// Holds two archive blobs read-only (their files open sharing reading) while
// it lives, so the result files can be read beside them; then gives the
// blobs their flags back. Declare it before the readers.
class TLesend {
public:
    TLesend(TLZEKGHES& archiv, const char* a, const char* b)
        : e_{archiv.EsName(a), archiv.EsName(b)}, alt_{e_[0]->bReadOnly, e_[1]->bReadOnly}
    {
        for (TEigenschaft* e : e_)
            e->SetbReadOnly(true);
    }
    // A blob that was read-only before stays so; only those that were writable become writable
    // again.
    ~TLesend()
    {
        for (int i = 0; i < 2; ++i)
            if (!alt_[i])
                e_[i]->SetbReadOnly(false);
    }
    TLesend(const TLesend&) = delete;
    TLesend& operator=(const TLesend&) = delete;

private:
    // Must stay declared before alt_: members are initialised in the order of declaration, and
    // alt_ reads its flags through e_.
    TEigenschaft* e_[2];
    bool alt_[2];
};

// Couples the signal and the archive back when it goes out of scope.
class TKopplungZurueck {
public:
    explicit TKopplungZurueck(TLangzeitEKG& l) : l_(l) {}
    // Runs during the unwinding of a failed analysis too, so no exception may leave it. If the
    // signal was never handed over, KoppeleRohdatenFile finds nothing noted and returns at once.
    ~TKopplungZurueck()
    {
        try {
            l_.KoppeleRohdatenFile();
            l_.lzekgHES->KoppeleFiles();
        } catch (const std::exception& e) {
            ShowErrorBox(e);
        }
    }
    TKopplungZurueck(const TKopplungZurueck&) = delete;
    TKopplungZurueck& operator=(const TKopplungZurueck&) = delete;

private:
    TLangzeitEKG& l_;
};

}  // namespace

THESInterpretation* TLangzeitEKG::GethlsAnalyse() const
{
    ILZEKGHost* host = GetedbOwner();
    return host ? host->GethlsAnalyse() : nullptr;
}

// Errors derived from std::exception end here: they give false, the error box and the text in
// asHESFehler_. The beats are added to ekgklKomplexe as it stands; a caller who wants only the new
// ones has to reset the list first.
bool TLangzeitEKG::HESAnalyse(bool, bool)
{
    asHESFehler_.clear();
    try {
        THESInterpretation* hes = GethlsAnalyse();
        if (!hes)
            throw Exception("HES-Analyse: Es ist kein Interpretationsprogramm vorhanden.");
        hes->nLTEPar1 = 60;
        hes->nLTEPar2 = 100;
        hes->nLTEPar3 = 450;
        // Whole seconds, cut off: 86400500 ms give 86400. An end before the begin gives 0, not a
        // negative length.
        hes->nAufnahmedauer =
            int32_t(std::clamp(std::trunc(AufnahmeMs(*this) / 1000.0), 0.0, double(INT32_MAX)));
        {
            // Declared before the first handover, so a handover that fails halfway is undone as
            // well. The block closes before the beat table is read, as that needs the files back
            // in the archive's blobs.
            TKopplungZurueck zurueck(*this);
            if (!lzekgHES->EntkoppeleFiles())
                throw Exception("HES-Analyse: Die Ergebnisdateien können nicht übergeben werden.");
            if (!EntkoppeleRohdatenFile())
                throw Exception("HES-Analyse: Die Rohdaten können nicht übergeben werden.");
            hes->SetasWorkingDir(lzekgHES->GetasWorkingDir());
            hes->SetasFileName(VarToStr(lzekgHES->EsName("FileName")->vWert));
            // Filled by EntkoppeleRohdatenFile above; it is empty before that call succeeds.
            hes->SetasECGFile(rohdatenKopplung_->asDatei);
            hes->SetasPMFile("Dummy.pmf");
            // A negative setting counts as no wait; converted to unsigned as it is, it would
            // become a very long one.
            Sleep(unsigned(std::max(nHESWarteZeitMS, 0)));
            if (!hes->Execute(true, false))
                throw Exception(hes->GetasLastError().empty() ? "HES-Analyse fehlgeschlagen."
                                                              : hes->GetasLastError());
        }
        HESBeatTable2KomplexListe();
        return true;
    } catch (const std::exception& e) {
        asHESFehler_ = e.what();
        ShowErrorBox(e);
        return false;
    }
}

// Swaps the file under the signal property: the one with the recording goes to the library, a new
// empty one takes its place. rohdatenKopplung_ is set as the last step, so after a failure
// KoppeleRohdatenFile has nothing to do.
bool TLangzeitEKG::EntkoppeleRohdatenFile()
{
    try {
        TEigenschaft& e = *bdSignal->EsName("Inhalt");
        TRohdatenKopplung k;
        // Noted first, since the move into a file below may put another stream in place.
        k.nPosition = e.stmAktuell->Position();
        if (e.nSpeicherort == 0)
            e.MemToFileStream();
        if (!e.stmFile || e.stmAktuell != e.stmFile.get() || e.asFileName.empty())
            throw EFCreateError("Die Rohdaten können nicht in eine Datei geschrieben werden.");
        k.asDatei = e.asFileName;
        k.nSpeicherort = e.nSpeicherort;
        k.bTempFile = e.bTempFile;
        k.bReadOnly = e.bReadOnly;
        // The file is left to the library; the property gets an empty one.
        e.bTempFile = false;
        e.CreateFileA();
        // The same name means that the property still holds the recording's own file. Its
        // temporary flag is put back before the error is raised.
        if (e.asFileName == k.asDatei) {
            e.bTempFile = k.bTempFile;
            throw EFCreateError("Die Rohdaten bekommen keine temporäre Datei.");
        }
        rohdatenKopplung_ = k;
        return true;
    } catch (const std::exception& x) {
        ShowErrorBox(x);
        return false;
    }
}

void TLangzeitEKG::KoppeleRohdatenFile()
{
    if (!rohdatenKopplung_)
        return;
    const TRohdatenKopplung k = *rohdatenKopplung_;
    // Cleared before the work starts, hence the copy above: a second call does nothing, even if
    // this one fails halfway.
    rohdatenKopplung_.reset();
    TEigenschaft& e = *bdSignal->EsName("Inhalt");
    e.SetbReadOnly(k.bReadOnly);
    e.bTempFile = true;  // the empty file goes
    e.SetasFileName(k.asDatei);
    if (e.stmAktuell != e.stmFile.get())
        return;  // shown by the property
    // Only now, with the recording's file open again, may its own flags and position be restored;
    // set earlier, they would have applied to the empty file.
    e.nSpeicherort = k.nSpeicherort;
    e.bTempFile = k.bTempFile;
    e.stmAktuell->SetPosition(k.nPosition);
}

// Each beat takes the first ST row at or after its own time. With beats at 1000 and 1800 and rows
// at 990, 1500 and 2000, the first beat gets the row of 1500, the second that of 2000. Once the ST
// file has run out, the remaining beats get 0 for all three leads.
void TLangzeitEKG::HESBeatTable2KomplexListe()
{
    TLesend lesend(*lzekgHES, "BeatTable", "ST");
    TLZEKGHESErgebnisDatei beats(lzekgHES->DateiName(".btf"));
    TLZEKGHESErgebnisDatei st(lzekgHES->DateiName(".stf"));
    for (int i = 0; i < 3; ++i)
        st.ZeileUeberspringen(kSTKopfZeile);
    beats.WoerterUeberspringen(3, kKopfWort);

    TSTZeile zeile;
    bool erschoepft = false;
    TEKGKomplex* vorher = nullptr;
    int32_t w[3];
    while (beats.Zahlen(w, 3, kZahlWort)) {
        const uint32_t zeit = uint32_t(w[1]);
        // Compared as unsigned on both sides, so a time past 2^31 still sorts after the smaller
        // ones.
        while (uint32_t(zeile.nZeit) < zeit && !erschoepft)
            erschoepft = !STZeileLesen(st, zeile);
        const std::array<int16_t, 7> werte = {0,
                                              STWert(zeile.anWert[0], erschoepft),
                                              STWert(zeile.anWert[1], erschoepft),
                                              STWert(zeile.anWert[2], erschoepft),
                                              0,
                                              0,
                                              0};
        auto k = std::make_unique<TEKGKomplex>("HES", zeit, w[2], werte, true, 10, 10, false);
        // k is empty after release(), but the beat is needed for chaining now and again as vorher
        // in the next turn.
        TEKGKomplex* neu = k.get();
        ekgklKomplexe->Add(k.release());
        // The first beat has no predecessor to derive its begin from and gets a fixed one. The
        // last beat keeps the distance and end it was built with.
        if (vorher)
            Verketten(*vorher, *neu);
        else
            neu->nBegin = 24;
        vorher = neu;
    }
}

// False when none of the requested kinds has a library code, when the event lists are missing or
// when reading fails; events taken up before a failure stay in the lists. Left-out events alone do
// not make it false.
bool TLangzeitEKG::HESEreignisse2EreignisListe(TEKGEreignisArten arten)
{
    struct TPaar {
        _TEKGEreignisArt eArt;
        int nCode;
    };
    std::vector<TPaar> paare;
    for (int art : kHESArten) {
        const int code = TEKGEreignis::GetHESEreignisCode(art);
        if (code >= 0 && arten.Contains(_TEKGEreignisArt(art)))
            paare.push_back({_TEKGEreignisArt(art), code});
    }
    if (paare.empty() || !ekgellEreignisse)
        return false;
    // An event must end within the recording; so no duration or sum of
    // durations leaves 32 bits.
    const int64_t aufnahmeEnde = int64_t(std::clamp(AufnahmeMs(*this), 0.0, double(INT32_MAX)));
    int ausgelassen = 0;
    bool gelesen = true;
    try {
        TLesend lesend(*lzekgHES, "EventTable", "QTInt");
        TLZEKGHESErgebnisDatei ereignisse(lzekgHES->DateiName(".etf"));
        TLZEKGHESErgebnisDatei qt(lzekgHES->DateiName(".qtf"));
        ereignisse.WoerterUeberspringen(4, kKopfWort);
        qt.WoerterUeberspringen(4, kKopfWort);

        // Time -1 lies before any accepted begin, so the first accepted event makes the loop below
        // read. If the QT file has no rows, the event gets -1 as its value.
        int32_t qtZeile[4] = {-1, 0, 0, kKeinWert}, qtNeu[4];
        bool qtErschoepft = false;
        TEKGEreignis* aktuell = nullptr;
        int nWerte = 0;  // pieces with a heart rate in the current event
        int64_t letztesEnde = -1;
        int32_t zeile[4];
        while (ereignisse.Zahlen(zeile, 4, kZahlWort)) {
            const int32_t beginn = zeile[1], code = zeile[2], dauer = zeile[3];
            for (const TPaar& p : paare) {
                if (p.nCode != code || beginn < kErsterEreignisBeginn)
                    continue;
                // Added in 64 bits: a begin of 2000000000 and a duration of 500000000 would pass
                // the 32-bit limit. An event may end exactly with the recording.
                if (dauer < 0 || int64_t(beginn) + dauer > aufnahmeEnde) {
                    ++ausgelassen;
                    continue;
                }
                while (qtZeile[0] < beginn && !qtErschoepft) {
                    // Read into a second row first, so a failed read cannot spoil the last good
                    // one.
                    qtErschoepft = !qt.Zahlen(qtNeu, 4, kZahlWort);
                    if (!qtErschoepft)
                        std::copy(qtNeu, qtNeu + 4, qtZeile);
                }
                // No value once the file ended before a row at or after the begin.
                const int32_t wert =
                    qtZeile[0] < beginn || qtZeile[3] == kKeinWert ? -1 : qtZeile[3];
                const int64_t ende = int64_t(beginn) + dauer;
                // A piece that starts exactly where the last accepted one ended, and is of the
                // same kind, prolongs it. After 10000 + 500 ms, a piece of 10500 + 700 ms adds 700
                // to nAnzahl and moves nEnde to -2240.
                if (aktuell && beginn == letztesEnde && aktuell->eArt == p.eArt) {
                    aktuell->nAnzahl = int32_t(aktuell->nAnzahl + int64_t(dauer));
                    aktuell->nEnde = -Position(ende);
                    if (wert > 0) {
                        // Running mean over the pieces that had a value: 60 from two pieces and a
                        // new 90 give (120 + 90) / 3 = 70. An event that began with -1 has nWerte
                        // 0, so the -1 drops out of the sum.
                        aktuell->nHF =
                            int32_t((int64_t(aktuell->nHF) * nWerte + wert) / (nWerte + 1));
                        ++nWerte;
                    }
                } else {
                    auto e = std::make_unique<TEKGEreignis>(p.eArt, "", -Position(beginn),
                                                            -Position(ende), dauer, wert, -1, true,
                                                            false, 0);
                    aktuell = e.get();
                    nWerte = wert > 0 ? 1 : 0;
                    EreignisAufnehmen(std::move(e));
                }
                letztesEnde = ende;
            }
        }
        for (const TPaar& p : paare)
            if (TEKGEreignisList* l = ekgellEreignisse->GetEKGEreignisListenByType(p.eArt))
                l->Sort(EreignisVergleichBeginnAbs);
    } catch (const std::exception&) {
        gelesen = false;
    }
    // Outside the try block, so the notice also appears when reading broke off.
    AusgelasseneMelden(ausgelassen);
    return gelesen;
}

// Moves one suspected event to the confirmed list without touching the list of all events, where
// it shows its new kind as the same object. The list must only drop the pointer on Delete, as the
// event is used afterwards. It is appended, not sorted in.
bool TLangzeitEKG::HESChangeCVFF2VFF(int index)
{
    try {
        if (!ekgellEreignisse)
            return false;
        TEKGEreignisList* verdacht =
            ekgellEreignisse->GetEKGEreignisListenByType(eaVerdachtVorhofflimmern);
        TEKGEreignisList* bestaetigt =
            ekgellEreignisse->GetEKGEreignisListenByType(eaVorhofflimmern);
        if (!verdacht || !bestaetigt || index < 0 || index >= verdacht->Count())
            return false;
        TEKGEreignis* e = verdacht->GetEKGEreignisse(index);
        if (!e)
            return false;
        e->eArt = eaVorhofflimmern;
        verdacht->Delete(index);
        bestaetigt->Add(e);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TLangzeitEKG::EreignisAufnehmen(std::unique_ptr<TEKGEreignis> e)
{
    TEKGEreignisList* alle =
        ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
    // Checked before release(), so that an event without a list to go to is still freed by e.
    if (!alle)
        throw EListError("Die Ereignislisten fehlen.");
    TEKGEreignis* ereignis = e.release();
    alle->AddEKGEreignis(ereignis);
    TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(ereignis->eArt);
    // Both lists hold the same object; the comparison keeps it from entering the list of all
    // events twice.
    if (liste && liste != alle)
        liste->AddEKGEreignis(ereignis);
}
