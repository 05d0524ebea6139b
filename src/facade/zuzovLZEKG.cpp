// Holter examinations through the facade: made from a recorder's data file,
// analysed and stored in one call; the analysis-settings dialog and the
// defaults of new examinations in the settings store.
#include "facade/zuzovLZEKG.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/rawfile/RawFolderSweep.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/keys/UnsettledInsert.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovUArten.h"
#include "holter/LZEKGSettings.h"
#include "holter/edcLZEKG.h"
#include "holter/edfmLZEKGAnParNeu.h"
#include "platform/ib/IBDatabase.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "db/record/saves/LostInsert.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"

namespace {

// The strip selection's flags and the event kinds each stands for (0 ends).
struct TStreifenFlag {
    const char* name;
    // Three places because bEPause needs three; places an entry leaves out are zero.
    std::array<int, 3> arten;
};

// Writing and reading the strip selection both walk this table, and the names are the value names
// in the settings store. A renamed entry no longer finds its stored value, and the next read
// writes true under the new name.
constexpr std::array<TStreifenFlag, 24> kStreifenFlags{{
    {"bEMinRR", {eaMinRR}},
    {"bEMaxRR", {eaMaxRR}},
    {"bEMinHF", {eaMinHF}},
    {"bEMaxHF", {eaMaxHF}},
    {"bETachykardie", {eaTachykardie}},
    {"bEBradykardie", {eaBradykardie}},
    {"bEPause", {eaPause1, eaPause2, eaPause3}},
    {"bESSingle", {eaSVES}},
    {"bESPaar", {eaSVESPaar}},
    {"bESRun", {eaSVESSalve}},
    {"bESTachHFMax", {eaSVESTachSchnellste}},
    {"bESTachLMax", {eaSVESTachLaengste}},
    {"bEVSingle", {eaVES}},
    {"bEVPaar", {eaVESPaar}},
    {"bEVRun", {eaVESSalve}},
    {"bEVTachHFMax", {eaVESTachSchnellste}},
    {"bEVTachLMax", {eaVESTachLaengste}},
    {"bEBigeminus", {eaBigeminus}},
    {"bETrigeminus", {eaTrigeminus}},
    {"bEQuadrigeminus", {eaQuadrigeminus}},
    {"bEVerdachtVorhofFlimmernFlattern", {eaVerdachtVorhofflimmern}},
    {"bEVorhofFlimmernFlattern", {eaVorhofflimmern}},
    {"bEPatEvent", {eaPatientenEreignis}},
    {"bESchrittmacher", {eaSchrittmacher}},
}};

// Paired by position with the grenzen arrays in the write and the read method. Changing the order
// here alone would store one limit under another's name.
constexpr std::array<const char*, 6> kStreifenGrenzen{"nStrMax",       "nStrMaxST",
                                                      "nStrMaxProInt", "nStrMaxGlBezProInt",
                                                      "nStrMaxGlBez",  "nStrMinAbstGlBez"};
// One default for all six limits, used by the read method where a value is missing.
constexpr int kStreifenGrenzeVorgabe = 15;

// A value given with one decimal, times factor and truncated; the small
// allowance keeps 2.3 s at 23 tenths where the product is 22.999...
int Abgeschnitten(double wert, double faktor)
{
    // Truncation goes toward zero and the allowance follows the sign, so both directions behave
    // alike. With factor 1 a value of 25.9 gives 25, with factor 10 a value of 2.57 gives 25, and
    // -2.57 gives -25.
    return int(std::trunc(wert * faktor + (wert < 0 ? -1e-9 : 1e-9)));
}

// Opens key (creating it) and runs the writes, which replace the file once;
// false when the key cannot be opened or a write fails, fehler then says
// why (empty after a success).
template <class Fn>
bool Schreibe(const char* key, std::string& fehler, Fn&& schreiben)
{
    // Cleared first because the string outlives the call: a text from an earlier failure would
    // otherwise be reported for this one.
    fehler.clear();
    try {
        TSettingsBatch geschrieben;
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // This failure leaves fehler empty, so a caller that shows it has no reason to add.
        if (!reg.OpenKey(key, true))
            return false;
        schreiben(reg);
        // Reached only when every write went through; a write that throws skips Finish and ends in
        // the handler below.
        geschrieben.Finish();
        return true;
    } catch (const std::exception& e) {
        fehler = e.what();
        return false;
    }
}

// Bytes of the recorder's file; it stays as it is.
int DateiGroesse(const std::string& datei)
{
    TFileStream eingabe(datei, fmOpenRead);
    const int64_t groesse = eingabe.Size();
    // The size travels on as an int, so the limit is INT_MAX: 2147483647 bytes pass, one more is
    // refused instead of wrapping to a negative size.
    if (groesse > INT_MAX)
        throw EZuzOVError(Format("Die Langzeit-EKG-Datei \"%s\" ist größer als 2 GB.", datei));
    return int(groesse);
}

// Refuses an examination whose analysis lacks parts the host supplies.
void PruefeAnalyseTeile(TLangzeitEKG& l, const std::string& datei)
{
    const std::vector<std::string> fehlen = l.FehlendeAnalyseTeile();
    if (fehlen.empty())
        return;
    std::string namen;
    // The separator goes before each name but the first, so A and B give "A, B".
    for (const std::string& name : fehlen)
        namen += (namen.empty() ? "" : ", ") + name;
    throw EZuzOVError(
        Format("Das Langzeit-EKG aus \"%s\" kann nicht analysiert werden: der "
               "Datenbankkomponente fehlen %s; die Datei bleibt erhalten.",
               datei, namen));
}

// A recording the beat detection cannot read would be stored without beats.
void PruefeAufzeichnung(TLangzeitEKG& l, const std::string& datei)
{
    // An empty text means the recording suits; otherwise it is the reason, put into the message as
    // it is.
    const std::string unpassend = l.UnpassendeAufzeichnung();
    if (!unpassend.empty())
        throw EZuzOVError(
            Format("Das Langzeit-EKG aus \"%s\" kann nicht analysiert werden: %s "
                   "Die Datei bleibt erhalten.",
                   datei, unpassend));
}

// Builds the error and leaves the throwing to the caller. The text of grund follows "werden"
// directly, so it must be empty or bring its own ": ", as both ZielDatenbank and
// ErzeugeLangzeitEKG see to.
EZuzOVError NichtGespeichert(const std::string& datei, const std::string& grund)
{
    return EZuzOVError(
        Format("Das Langzeit-EKG aus \"%s\" konnte nicht gespeichert "
               "werden%s; die Datei bleibt erhalten.",
               datei, grund));
}

// The mark of the database the rows go to, asked before the raw file is
// made: without it nothing is read, for nothing could be stored.
std::string ZielDatenbank(const std::function<std::string()>& frage, const std::string& datei)
{
    // The missing connection is caught ahead of the general case, so its error carries no reason,
    // while another failure adds its message.
    try {
        return frage();
    } catch (const EKeineDatenbankVerbindung&) {
        throw NichtGespeichert(datei, "");  // the connect has shown why
    } catch (const Exception& e) {
        throw NichtGespeichert(datei, ": " + e.Message());
    }
}

}  // namespace

// Fits channel choices made for three channels to a recording with two; for another channel count
// both stay as they are. With two channels, analysis 3 and reference 1 become 2 and 1, analysis 2
// and reference 3 become 2 and 1, and 3 with 3 becomes 1 and 2. Choices without a 3 are not
// touched, even when both are equal.
void LZEKGKanalRegel(int nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal)
{
    if (nKanalAnzahl != 2)
        return;
    // The channel 3 of one moves beside the other's channel 1 or 2.
    const auto verlegen = [&](int& kanal, int anderer) {
        // 3 minus the other channel gives the free one of the two: beside 1 it is 2, beside 2 it
        // is 1. Where the other is neither, there is nothing to move beside and the pair falls
        // back to 1 and 2.
        if (anderer == 1 || anderer == 2) {
            kanal = 3 - anderer;
        } else {
            nAnalyseKanal = 1;
            nReferenzKanal = 2;
        }
    };
    if (nAnalyseKanal == 3)
        verlegen(nAnalyseKanal, nReferenzKanal);
    // Tests the value left by the step above. After 3 and 3 the reference is already 2 here, so
    // the pair is not moved a second time.
    if (nReferenzKanal == 3)
        verlegen(nReferenzKanal, nAnalyseKanal);
}

// --- creation --------------------------------------------------------------------

TLangzeitEKG* TZuzOV::ErzeugeLangzeitEKG(
    TPatient* patAkt, const std::string& asDatei, const std::string& asGeraet, int nGeraeteTyp,
    TDateTime dtBeginn, TDateTime dtEnde, int nKanaele, int nAbtastRate, int nBytesProPunkt,
    double dMVPerDigit, int* anPatEvents, int nPatEvents, int* anSpikes, int nSpikes,
    int nAnalyseKanal, int nReferenzKanal, int nTachykardieSchlaege, int nBradykardieSchlaege,
    int nTachykardieHF, int nBradykardieHF, int nVTachHF, int nSTachHF, double dPause1,
    double dPause2, double dPause3, bool bKeineSAusw, double dVVorzeitProzent,
    double dSVorzeitProzent, TEKGEreignisArten eaArten, int nStrMax, int nStrMaxST,
    int nStrMaxProInt, int nStrMaxGlBezProInt, int nStrMaxGlBez, int nStrMinAbstGlBez,
    const std::string& asMedikation, const std::string& asIndikation,
    const std::string& asBefundetDurch, int nAnalyseBeginn, int nAnalyseEnde, bool bRawFile,
    bool bHES, TStringList* slPatEventTexte)
{
    // Checked before the first use, since the patient's key is read in the next statement.
    if (!patAkt)
        throw EKeinPatientenObjekt(NullParameterText("ErzeugeLangzeitEKG", "patAkt"));
    // The smart pointer owns the examination until the last line, so each throw on the way frees
    // it. The steps below run from cheap checks through import and analysis to the store, and the
    // recorder's file is deleted only at the end.
    auto l = std::make_unique<TLangzeitEKG>(VarToStr(patAkt->ePK->vWert), dmPat_, patAkt, bHES);
    Verknuepfe(*l);
    l->SetedbAkt(this);
    // Without them the analysis finds no beats: nothing is read or stored.
    PruefeAnalyseTeile(*l, asDatei);
    // Read before the import because the header takes the file size; a file over the limit ends
    // the call here.
    const int nDateiGroesse = DateiGroesse(asDatei);
    l->bStatOrgSave = bLZEKGStatOrgSave;
    l->bEStatOrgSave = bLZEKGEStatOrgSave;
    l->SetzeHeaderSonderDatenAufnPar(asGeraet, nGeraeteTyp, nDateiGroesse, dtBeginn, dtEnde,
                                     nKanaele, nBytesProPunkt, nAbtastRate, dMVPerDigit,
                                     anPatEvents, nPatEvents, anSpikes, nSpikes, bHES);
    l->SetzeAuswerteParameter(nAnalyseKanal, nReferenzKanal, dSVorzeitProzent);
    // Stands after the header and the channels are set, which describe the recording, and before
    // the import, so a refused recording leaves no raw file behind.
    PruefeAufzeichnung(*l, asDatei);
    // A raw file records its database from its creation on: a process that
    // ends before storing it leaves it to that database's sweep.
    std::string datenbank;
    // The mark is needed before LoadFromFile, which makes the raw file. Without a raw file the
    // string stays empty and is not used.
    if (bRawFile) {
        datenbank = ZielDatenbank([this] { return RohdatenDatenbank(); }, asDatei);
        l->SetzeRohdateiDatenbank(datenbank);
    }
    // A negative result means the import failed. Otherwise it is the data size that
    // SetzeAnalyseParameter takes further down, which is why the analysis settings can only follow
    // the import.
    const int nDatenGroesse = l->LoadFromFile(asDatei, 0, bRawFile);
    // The recorder's file is the only copy of the recording until the
    // examination is stored; a raw file the import wrote goes with l.
    if (nDatenGroesse < 0)
        throw EZuzOVError(
            Format("Die Langzeit-EKG-Datei \"%s\" konnte nicht übernommen werden; "
                   "sie bleibt erhalten.",
                   asDatei));
    // Asks whether a database row names the given raw file. The sweep uses it for files left in
    // the folder, and RohdateiKlaeren for this examination's own file after a failed store.
    const auto zeileNenntRohdatei = [this](const std::string& name) {
        return RohdateiInZeile(name);
    };
    // What processes that ended while storing left in the raw-data folder.
    if (bRawFile)
        SweepRawFolder(
            ExtractFilePath(l->bdSignal->EsName("Inhalt")->asFileName),
            [&datenbank] { return datenbank; }, zeileNenntRohdatei);
    l->SetzePatEventData(anPatEvents, nPatEvents, slPatEventTexte);
    l->SetzePacerData(anSpikes, nSpikes);
    l->SetzeAnalyseParameter(nDatenGroesse, nTachykardieSchlaege, nBradykardieSchlaege,
                             nTachykardieHF, nBradykardieHF, nVTachHF, nSTachHF, dPause1, dPause2,
                             dPause3, bKeineSAusw, nKanaele, nAnalyseKanal, nReferenzKanal,
                             dSVorzeitProzent, dVVorzeitProzent, eaArten, nStrMax, nStrMaxST,
                             nStrMaxProInt, nStrMaxGlBezProInt, nStrMaxGlBez, nStrMinAbstGlBez,
                             nBytesProPunkt, nAnalyseBeginn, nAnalyseEnde);
    l->SetzeMedIndArzt(asMedikation, asIndikation, asBefundetDurch);
    // Runs outside the try block below: an error in the analysis goes straight to the caller, with
    // nothing stored and the recorder's file still in place.
    l->StartAnalyse();
    ReportRawFileStep(TRawFileStep::Analysed);
    // One message for the store: what went wrong goes into it, no box.
    std::string key, grund;
    {
        // Lives until the end of this block, so boxes raised while storing or rolling back are
        // held back and can be sorted into message or display afterwards.
        TErrorBoxCollector boxen;
        try {
            // The key stays empty unless the store returns one. An empty key does not yet prove
            // that the rows are missing; that is settled after this block.
            key = SpeichereVerbunden(uart::LangzeitEKG, l.get(), patAkt, [] { return nullptr; });
        } catch (const ECommitUnsettled&) {
            // An unsettled commit is caught ahead of the general case and leaves grund empty,
            // because whether it took effect is still to be found out.
            RollbackDefaultTransaction(*this);
        } catch (const Exception& e) {
            RollbackDefaultTransaction(*this);
            grund = e.Message();
        }
        // After a success the collected boxes are shown as they came. After a failure the
        // exception's message takes precedence, and the first box serves as the reason only where
        // the exception gave none.
        if (!key.empty())
            boxen.Show();
        else if (grund.empty() && !boxen.Texts().empty())
            grund = boxen.Texts().front();
    }
    // Adds the separator NichtGespeichert expects; an empty reason stays empty, so the message has
    // no stray colon.
    if (!grund.empty())
        grund = ": " + grund;
    if (key.empty()) {
        // A raw file whose rows went to a commit stays while it is unknown
        // whether they are stored; without one the insert's own answer tells.
        std::optional<bool> gespeichert = l->RohdateiKlaeren(zeileNenntRohdatei);
        // Without a raw file an insert marked as unsettled turns the answer into unknown, so it is
        // not taken for a plain failure.
        if (!bRawFile && InsertUnsettled(*l))
            gespeichert.reset();
        // The answer has three states. Unknown must not be reported as a failure, or the user
        // would create the examination again and might have it twice.
        if (!gespeichert)
            throw EZuzOVError(
                Format("Ob das Langzeit-EKG aus \"%s\" gespeichert wurde, lässt sich "
                       "nicht feststellen, solange die Datenbank nicht erreichbar ist. "
                       "Es ist vielleicht schon gespeichert: bitte in den "
                       "Untersuchungen des Patienten nachsehen, bevor es aus der Datei "
                       "noch einmal erzeugt wird. Die Datei wird nicht gelöscht.",
                       asDatei));
        // A certain no: the examination is freed by the throw, and the recorder's file remains for
        // another attempt.
        if (!*gespeichert)
            throw NichtGespeichert(asDatei, grund);
        // A certain yes: the rows are stored although the call reported no key. The record is no
        // longer new, its unsettled mark goes, and the method continues as after a normal store.
        l->bNeu = false;
        ClearInsertUnsettled(*l);
    }
    // A raw file reports the commit itself, right after it (edcLZEKGRohdatei.cpp).
    if (!bRawFile)
        ReportRawFileStep(TRawFileStep::Committed);
    // Reached only when the examination is known to be stored, by its key or by the later answer.
    // Deleting the recorder's file before this point could lose the recording.
    l->RohdateiGespeichert();
    if (FileExists(asDatei))
        DeleteFile(asDatei);
    // From here on the caller owns the examination and must free it.
    return l.release();
}

std::string TZuzOV::RohdatenDatenbank()
{
    // The bracket lasts until the return, so the database is still active while its mark is read.
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok())
        throw EKeineDatenbankVerbindung(kKeineVerbindungText);
    return RawFileDatabaseMark(*dmPat_->ibdbQuillstore);
}

// Takes one of three ways, by the state of the connection: an active or connected database is
// asked directly, one without a name yet goes through the activation, and one that has a name but
// is closed is opened for this question only.
bool TZuzOV::RohdateiInZeile(const std::string& name)
{
    TIBDatabase& db = *dmPat_->ibdbQuillstore;
    if (aktiv_ || db.Connected())
        return RawFileNamedByRow(db, name);
    // Not yet connected in this process: the activation knows how.
    if (db.DatabaseName().empty()) {
        TAktivBracket aktiv(*this);
        return RawFileNamedByRow(db, name);
    }
    // Connected before: a question whose failure is no answer, connected for
    // it alone, without the activation's boxes.
    db.Open();
    // Closes the connection on each way out, also when the query throws. It is declared after
    // Open, so a failed Open is not followed by a Close. The return value is computed before the
    // destructor runs, so the query still has its connection.
    struct TSchliessen {
        TIBDatabase& db;
        ~TSchliessen()
        {
            // An exception leaving a destructor ends the program, so a failed Close is swallowed
            // here.
            try {
                db.Close();
            } catch (const std::exception&) {
                // the answer stands
            }
        }
    } schliessen{db};
    return RawFileNamedByRow(db, name);
}

// --- settings dialog -----------------------------------------------------------------

bool TZuzOV::EditLZEKGAnalyseParameter(
    int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal, int& nTachykardieSchlaege,
    int& nBradykardieSchlaege, int& nTachykardieHF, int& nBradykardieHF, int& nVTachHF,
    int& nSTachHF, double& dPause1, double& dPause2, double& dPause3, bool& bKeineSAusw,
    double& dVVorzeitProzent, double& dSVorzeitProzent, TEKGEreignisArten& eaArten, int& nStrMax,
    int& nStrMaxST, int& nStrMaxProInt, int& nStrMaxGlBezProInt, int& nStrMaxGlBez,
    int& nStrMinAbstGlBez, bool& bVorgabe, bool bVorgabeAnzeigen, TDateTime& dtAufzBeginn,
    bool& bHES, bool bBeginnAnzeigen, bool bHESMoeglich)
{
    // The dialog is filled, shown and read back inside this block, and destroyed at its end,
    // before the defaults are stored. Cancelling returns false before the first read, so the
    // caller's values stay as they were.
    try {
        TfmLZEKGAnParNeu dialog;
        dialog.SetzeAnalyseParameter(nKanalAnzahl, nAnalyseKanal, nReferenzKanal,
                                     nTachykardieSchlaege, nBradykardieSchlaege, nTachykardieHF,
                                     nBradykardieHF, nVTachHF, nSTachHF, dPause1, dPause2, dPause3,
                                     bKeineSAusw, dVVorzeitProzent, dSVorzeitProzent,
                                     bBeginnAnzeigen, dtAufzBeginn, bHES, bHESMoeglich);
        dialog.SetzeEreignisArten(eaArten);
        dialog.SetzeStreifenParameter(nStrMax, nStrMaxST, nStrMaxProInt, nStrMaxGlBezProInt,
                                      nStrMaxGlBez, nStrMinAbstGlBez);
        dialog.SetzeVorgabe(bVorgabe, bVorgabeAnzeigen);
        if (dialog.ShowModal() != mrOk)
            return false;
        bool bBeginnGezeigt = false;
        dialog.LeseAnalyseParameter(
            nKanalAnzahl, nAnalyseKanal, nReferenzKanal, nTachykardieSchlaege, nBradykardieSchlaege,
            nTachykardieHF, nBradykardieHF, nVTachHF, nSTachHF, dPause1, dPause2, dPause3,
            bKeineSAusw, dVVorzeitProzent, dSVorzeitProzent, bBeginnGezeigt, dtAufzBeginn, bHES);
        eaArten = dialog.LeseEreignisArten();
        dialog.LeseStreifenParameter(nStrMax, nStrMaxST, nStrMaxProInt, nStrMaxGlBezProInt,
                                     nStrMaxGlBez, nStrMinAbstGlBez);
        bVorgabe = dialog.GetbVorgabe();
    } catch (const Exception& e) {
        // An error in the dialog is shown here and then looks like a cancel to the caller, who
        // gets false and no exception.
        ShowFacadeError(e.Message());
        return false;
    }
    // Stores the defaults only when the option was offered and is set; a bVorgabe that came in
    // true without being offered writes nothing.
    if (bVorgabeAnzeigen && bVorgabe) {
        const bool analyse = LZEKGAnalyseParameterInRegistrySchreiben(
            nKanalAnzahl, nAnalyseKanal, nReferenzKanal, nTachykardieSchlaege, nBradykardieSchlaege,
            nTachykardieHF, nBradykardieHF, nVTachHF, nSTachHF, dPause1, dPause2, dPause3,
            bKeineSAusw, dVVorzeitProzent, dSVorzeitProzent, bHES);
        // Copied because the second write clears vorgabeFehler_ at its start. If the analysis
        // values fail and the strip selection succeeds, the reason would otherwise be gone before
        // the box is shown.
        const std::string grund = vorgabeFehler_;
        const bool streifen = LZEKGStreifenAuswahlInRegistrySchreiben(
            eaArten, nStrMax, nStrMaxST, nStrMaxProInt, nStrMaxGlBezProInt, nStrMaxGlBez,
            nStrMinAbstGlBez);
        // One box: where both are refused, it is for one reason.
        if (!analyse || !streifen)
            ShowFacadeError("Die Einstellungen wurden nicht gespeichert. " +
                            (analyse ? vorgabeFehler_ : grund));
    }
    // True also when the defaults could not be stored: the settings were confirmed and still apply
    // to the caller's values.
    return true;
}

// --- defaults in the settings store --------------------------------------------------

bool TZuzOV::LZEKGAnalyseParameterInRegistrySchreiben(
    int nKanalAnzahl, int nAnalyseKanal, int nReferenzKanal, int nTachykardieSchlaege,
    int nBradykardieSchlaege, int nTachykardieHF, int nBradykardieHF, int nVTachHF, int nSTachHF,
    double dPause1, double dPause2, double dPause3, bool bKeineSAusw, double dVVorzeitProzent,
    double dSVorzeitProzent, bool bHES)
{
    // Works on this method's own copies, so the caller's channels do not change. The channel count
    // itself is not stored.
    LZEKGKanalRegel(nKanalAnzahl, nAnalyseKanal, nReferenzKanal);
    // The values go out in one batch through Schreibe, which leaves the reason for a failure in
    // vorgabeFehler_.
    return Schreibe(kLZEKGAnalyseKey, vorgabeFehler_, [&](TRegistry& reg) {
        // Percentages are stored as whole numbers, so decimals are lost: 25.7 comes back as 25.
        reg.WriteInteger("dVVorzeitProzent", Abgeschnitten(dVVorzeitProzent, 1));
        reg.WriteInteger("dSVorzeitProzent", Abgeschnitten(dSVorzeitProzent, 1));
        reg.WriteInteger("nBradykardieSchlaege", nBradykardieSchlaege);
        reg.WriteInteger("nTachykardieSchlaege", nTachykardieSchlaege);
        reg.WriteInteger("nBradykardieHF", nBradykardieHF);
        reg.WriteInteger("nTachykardieHF", nTachykardieHF);
        reg.WriteInteger("nSTachHF", nSTachHF);
        reg.WriteInteger("nVTachHF", nVTachHF);
        // Pauses are stored in tenths and divided by ten again when read: 2.5 becomes 25 and
        // returns as 2.5. A second decimal is cut off.
        reg.WriteInteger("nPause1Dauer10", Abgeschnitten(dPause1, 10));
        reg.WriteInteger("nPause2Dauer10", Abgeschnitten(dPause2, 10));
        reg.WriteInteger("nPause3Dauer10", Abgeschnitten(dPause3, 10));
        reg.WriteInteger("nAnalyseKanal", nAnalyseKanal);
        reg.WriteInteger("nReferenzKanal", nReferenzKanal);
        reg.WriteBool("bKeineSAusw", bKeineSAusw);
        reg.WriteBool("bHES", bHES);
    });
}

bool TZuzOV::LZEKGAnalyseParameterAusRegistryLesen(
    int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal, int& nTachykardieSchlaege,
    int& nBradykardieSchlaege, int& nTachykardieHF, int& nBradykardieHF, int& nVTachHF,
    int& nSTachHF, double& dPause1, double& dPause2, double& dPause3, bool& bKeineSAusw,
    double& dVVorzeitProzent, double& dSVorzeitProzent, bool& bHES)
{
    TSettingsBatch vorgaben;  // the defaults written at once
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // On this early return none of the caller's values has been changed.
    if (!reg.OpenKey(kLZEKGAnalyseKey, true))
        return false;
    // Each missing value is written with its default and returned, so a first read also fills the
    // key. The defaults stand only here and must fit the stored form: whole percentages, and
    // tenths for the pauses.
    nAnalyseKanal = ReadIntegerOrWriteDefault(reg, "nAnalyseKanal", 1);
    nReferenzKanal = ReadIntegerOrWriteDefault(reg, "nReferenzKanal", 2);
    dVVorzeitProzent = ReadIntegerOrWriteDefault(reg, "dVVorzeitProzent", 25);
    dSVorzeitProzent = ReadIntegerOrWriteDefault(reg, "dSVorzeitProzent", 25);
    nBradykardieSchlaege = ReadIntegerOrWriteDefault(reg, "nBradykardieSchlaege", 10);
    nTachykardieSchlaege = ReadIntegerOrWriteDefault(reg, "nTachykardieSchlaege", 10);
    nBradykardieHF = ReadIntegerOrWriteDefault(reg, "nBradykardieHF", 50);
    nTachykardieHF = ReadIntegerOrWriteDefault(reg, "nTachykardieHF", 100);
    nSTachHF = ReadIntegerOrWriteDefault(reg, "nSTachHF", 120);
    nVTachHF = ReadIntegerOrWriteDefault(reg, "nVTachHF", 120);
    // The divisor is 10.0 because an integer division would turn the default 25 of the second
    // pause into 2 instead of 2.5.
    dPause1 = ReadIntegerOrWriteDefault(reg, "nPause1Dauer10", 20) / 10.0;
    dPause2 = ReadIntegerOrWriteDefault(reg, "nPause2Dauer10", 25) / 10.0;
    dPause3 = ReadIntegerOrWriteDefault(reg, "nPause3Dauer10", 30) / 10.0;
    bHES = ReadBoolOrWriteDefault(reg, "bHES", false);
    // Without a stored value the flag is off; none is written.
    bKeineSAusw = reg.ValueExists("bKeineSAusw") && reg.ReadBool("bKeineSAusw");
    reg.CloseKey();
    vorgaben.Finish();
    // Applied after the batch is finished, so only the caller's values are fitted and the store
    // keeps its own. With two channels a stored 1 and 3 is returned as 1 and 2, while a recording
    // with three channels still gets 1 and 3.
    LZEKGKanalRegel(nKanalAnzahl, nAnalyseKanal, nReferenzKanal);
    return true;
}

bool TZuzOV::LZEKGStreifenAuswahlInRegistrySchreiben(TEKGEreignisArten eaArten, int nStrMax,
                                                     int nStrMaxST, int nStrMaxProInt,
                                                     int nStrMaxGlBezProInt, int nStrMaxGlBez,
                                                     int nStrMinAbstGlBez)
{
    // Same order as kStreifenGrenzen, whose names are taken by index in the loop below.
    const std::array<int, 6> grenzen{
        nStrMax, nStrMaxST, nStrMaxProInt, nStrMaxGlBezProInt, nStrMaxGlBez, nStrMinAbstGlBez};
    return Schreibe(kLZEKGStreifenKey, vorgabeFehler_, [&](TRegistry& reg) {
        for (const TStreifenFlag& flag : kStreifenFlags) {
            // One chosen kind is enough to set the flag. With only eaPause2 selected, bEPause is
            // stored as true, and the next read returns all three pause kinds.
            bool gesetzt = false;
            for (int art : flag.arten)
                gesetzt = gesetzt || eaArten.Contains(art);
            reg.WriteBool(flag.name, gesetzt);
        }
        for (std::size_t i = 0; i < grenzen.size(); ++i)
            reg.WriteInteger(kStreifenGrenzen[i], grenzen[i]);
    });
}

bool TZuzOV::LZEKGStreifenAuswahlAusRegistryLesen(TEKGEreignisArten& eaArten, int& nStrMax,
                                                  int& nStrMaxST, int& nStrMaxProInt,
                                                  int& nStrMaxGlBezProInt, int& nStrMaxGlBez,
                                                  int& nStrMinAbstGlBez)
{
    // Happens before the key is opened: when that fails, the selection comes back empty while the
    // limits keep the caller's values.
    eaArten.Clear();
    TSettingsBatch vorgaben;  // the defaults written at once
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kLZEKGStreifenKey, true))
        return false;
    // A flag without a stored value counts as set, so an empty store selects the kinds of the
    // whole table. A kind the table does not name cannot survive a write followed by a read.
    for (const TStreifenFlag& flag : kStreifenFlags)
        if (ReadBoolOrWriteDefault(reg, flag.name, true))
            for (int art : flag.arten)
                eaArten << art;
    // Pointers to the caller's variables, again in the order of kStreifenGrenzen, so that one loop
    // can fill all six.
    const std::array<int*, 6> grenzen{&nStrMax,       &nStrMaxST,
                                      &nStrMaxProInt, &nStrMaxGlBezProInt,
                                      &nStrMaxGlBez,  &nStrMinAbstGlBez};
    for (std::size_t i = 0; i < grenzen.size(); ++i)
        *grenzen[i] = ReadIntegerOrWriteDefault(reg, kStreifenGrenzen[i], kStreifenGrenzeVorgabe);
    reg.CloseKey();
    // Finishes the batch after the last read, since each read may have added a default to it.
    vorgaben.Finish();
    return true;
}
