// The training editor's free load table: its blob "FreiesProfil" with the
// free-ECG duration, its cleaning, the step-kind and new-row rules, moves
// and its text files.

#include <QAction>
#include <QToolButton>

#include "controls/extdbgrid.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/Spin.h"
#include "training/FreiDateien.h"
#include "training/FreiTabellen.h"
#include "training/TrainingTexte.h"
#include "training/FreiesProfil.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"

// Fills the step table and the ECG duration from the blob that FreiesProfilInStream writes.
void TfmPatTrKDatNeu::FreiesProfilAusStream(TStream* stream)
{
    if (!stream)
        return;
    // The blob is read in full before the table is emptied, so an exception while reading leaves
    // the old rows in place.
    const TFreiesProfil profil = ReadFreiesProfil(*stream);
    {
        // The block limits the pause to the filling and sorting; it ends before the stream and the
        // duration are handled. The appended rows bring their own number and kind, so they must
        // not get those of a new step.
        TNeueZeilenPause pause(*rxmdFreiLast);
        TabelleLeeren(*rxmdFreiLast, int(profil.Stufen.size()));
        for (const TFreiesProfilStufe& s : profil.Stufen)
            ZeileAnhaengen(*rxmdFreiLast,
                           {s.StufenNr, s.Anstiegszeit, s.Last, s.Dauer, s.StufenArt});
        rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
        rxmdFreiLast->First();
    }
    // Back to the start, so that a later reader of the same stream finds the whole blob again.
    stream->SetPosition(0);
    const int vorgabe = PatTrKDat ? PatTrKDat->nFreiEKGDauer : 15;
    // A duration in the blob wins, even if it is 0, because the test is whether one is present.
    // Otherwise the loaded setting is used, or 15 when there is no PatTrKDat.
    cseFreiEKGTPDauer->SetValue(profil.EKGDauer ? *profil.EKGDauer : vorgabe);
}

void TfmPatTrKDatNeu::FreiesProfilBereinigen()
{
    StufenBereinigen(*rxmdFreiLast, *rxmdFreiLastStufenNr,
                     {rxmdFreiLastAnstiegszeit, rxmdFreiLastLast, rxmdFreiLastDauer});
}

// The cleaning comes first and works on the table itself, so the user's rows change along with
// what is stored. The values of each step are given by position and must keep the order number,
// rise time, load, duration, kind.
void TfmPatTrKDatNeu::FreiesProfilInStream(TStream* stream)
{
    if (!stream)
        return;
    FreiesProfilBereinigen();
    std::vector<TFreiesProfilStufe> stufen;
    JedeZeile(*rxmdFreiLast, [&] {
        stufen.push_back({rxmdFreiLastStufenNr->AsInteger(), rxmdFreiLastAnstiegszeit->AsInteger(),
                          rxmdFreiLastLast->AsInteger(), rxmdFreiLastDauer->AsInteger(),
                          rxmdFreiLastStufenArt->AsInteger()});
    });
    // The duration loses its fraction first and is then narrowed to 16 bits, which hold values up
    // to 32767.
    WriteFreiesProfil(*stream, stufen, int16_t(int32_t(cseFreiEKGTPDauer->Value())));
}

namespace {

// Pairs of description and pattern, separated by bars: the first pair offers the profile files,
// the second all files.
constexpr const char* kTRFFilter = "Freies Trainingsprofil (*.TRF)|*.TRF|Alle Dateien (*.*)|*.*";
constexpr const char* kTRFSchluessel = "\\Software\\Kestrel\\Zuzov\\LP\\TRBFFrei";

}  // namespace

// Keeps the kinds in their places: 0 only in step 1, 2 only in a last step that isn't also the
// first. Anything else of these two becomes 1. With four steps, a 2 in step 3 turns into 1, while
// a 2 in step 4 stays. It runs before each post, so the corrected kind goes into the same record.
void TfmPatTrKDatNeu::StufenArtPruefen()
{
    const int nr = rxmdFreiLastStufenNr->AsInteger();
    const int art = rxmdFreiLastStufenArt->AsInteger();
    const int n = rxmdFreiLast->RecordCount();
    if ((nr <= 1 && art == 2) || (nr > 1 && art == 0) || (nr < n && art == 2) ||
        (n > 1 && nr == n && art == 0))
        rxmdFreiLastStufenArt->SetAsInteger(1);
}

void TfmPatTrKDatNeu::FreiesProfilVerdrahten()
{
    TMemoryTable& t = *rxmdFreiLast;
    t.BeforePost = [this](TMemoryTable&) { StufenArtPruefen(); };
    // A new step follows the current one; the first one rests.
    NeueZeilenRegel(
        t, *rxmdFreiLastStufenNr,
        {{rxmdFreiLastAnstiegszeit, 0},
         {rxmdFreiLastLast, 0},
         {rxmdFreiLastDauer, 0},
         {rxmdFreiLastStufenArt, 1}},
        [this] {
            // New rows start with kind 1, so a single first row is edited once more to get kind 0.
            // That post passes through StufenArtPruefen again, which accepts 0 in step 1.
            if (rxmdFreiLastStufenNr->AsInteger() == 1 && rxmdFreiLast->RecordCount() == 1) {
                rxmdFreiLast->Edit();
                rxmdFreiLastStufenArt->SetAsInteger(0);
                rxmdFreiLast->Post();
            }
            // RecNo counts from 1 and the model's rows from 0, so record 1 is row 0. The cursor
            // goes to column 1, the one after the first.
            if (QAbstractItemModel* model = dbgLPFrei->model())
                dbgLPFrei->setCurrentIndex(model->index(rxmdFreiLast->RecNo() - 1, 1));
        });
    connect(sbtnAufwaerts, &QToolButton::clicked, this, [this] { sbtnAufwaertsClick(); });
    connect(sbtnAbwaerts, &QToolButton::clicked, this, [this] { sbtnAbwaertsClick(); });
    acTRBFFreiImport = Named(new QAction("Import ...", dbgLPFrei), "acTRBFFreiImport");
    acTRBFFreiExport = Named(new QAction("Export ...", dbgLPFrei), "acTRBFFreiExport");
    // With this policy Qt builds the context menu from the actions added to the grid, so no menu
    // object is needed.
    dbgLPFrei->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgLPFrei->addAction(acTRBFFreiImport);
    dbgLPFrei->addAction(acTRBFFreiExport);
    connect(acTRBFFreiImport, &QAction::triggered, this, [this] { acTRBFFreiImportExecute(); });
    connect(acTRBFFreiExport, &QAction::triggered, this, [this] { acTRBFFreiExportExecute(); });
}

void TfmPatTrKDatNeu::sbtnAufwaertsClick()
{
    ZeileVerschieben(*rxmdFreiLast, *rxmdFreiLastStufenNr, -1);
}

void TfmPatTrKDatNeu::sbtnAbwaertsClick()
{
    ZeileVerschieben(*rxmdFreiLast, *rxmdFreiLastStufenNr, +1);
}

// Kind 7 asks for a file to save to, any other value, such as the import's 6, for one to load. The
// callers take an empty result to mean that no file was chosen.
std::string TfmPatTrKDatNeu::TRFDateiWaehlen(int kind)
{
    const bool speichern = kind == 7;
    return DateiWaehlen({kTRFSchluessel, speichern, kTRFFilter, "TRF",
                         speichern ? kTextTRFSpeichern : kTextTRFLaden});
}

// Errors end here in a message box, which is why the export action has no handler of its own.
void TfmPatTrKDatNeu::FreiesProfilExportieren(const std::string& datei)
{
    try {
        FreiesProfilBereinigen();
        TabelleExportieren(*rxmdFreiLast, datei);
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

// Exceptions are passed on to acTRBFFreiImportExecute, which shows them; the cleaning is then
// skipped.
void TfmPatTrKDatNeu::FreiesProfilImportieren(const std::string& datei)
{
    TabelleImportieren(*rxmdFreiLast, datei, {-1, -1, -1, -1, 1});
    FreiesProfilBereinigen();
}

void TfmPatTrKDatNeu::acTRBFFreiImportExecute()
{
    try {
        if (const std::string datei = TRFDateiWaehlen(6); !datei.empty())
            FreiesProfilImportieren(datei);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

void TfmPatTrKDatNeu::acTRBFFreiExportExecute()
{
    if (const std::string datei = TRFDateiWaehlen(7); !datei.empty())
        FreiesProfilExportieren(datei);
}
