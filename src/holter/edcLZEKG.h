#pragma once
// The Holter (long-term ECG) examination: five child records and everything
// the analysis holds in memory (beats, templates, class lists, event lists,
// pacemaker spikes, statistics, heart-rate variability) with the settings
// of the Holter module. Further operations live in edcLZEKG*.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "holter/HolterSets.h"
#include "holter/edcKomplex.h"
#include "holter/LZEKGAnalyseHeader.h"
#include "holter/LZEKGDistArray.h"
#include "holter/LZEKGRohdatenHeader.h"
#include "holter/LZEKGSettings.h"
#include "holter/LZEKGStatistik.h"
#include "platform/rtl/DateTime.h"
#include "records/edcUntersuchung.h"

class ILZEKGHost;
class TBlobDaten;
class TEKGAnalyse;
class TEKGEreignis;
class TEKGEreignisList;
class TEKGEreignisListList;
class TEKGKomplexList;
class TEKGKomplexListList;
class TFileStream;
class THESInterpretation;
class THRVCalculator;
class TLZEKGHES;
class TLZEKGParAufn;
class TLZEKGParAusw;
class TPacerSpikeList;
class TPatient;
class TStream;
class TStringList;
class TUnfinishedRawFile;
class TdmPat;

class TLangzeitEKG : public TUntersuchung {
public:
    // Works without data module, patient or key.
    TLangzeitEKG(const AnsiString& patientKey, TdmPat* dm, TPatient* patient, bool bHES);
    ~TLangzeitEKG() override;

    // --- child records, in the order of the child list -------------------
    std::unique_ptr<TLZEKGParAufn> lzekgParAufn;  // "ULZEKGPARAUFN"
    std::unique_ptr<TLZEKGParAusw> lzekgParAusw;  // "ULZEKGPARAUSW"
    std::unique_ptr<TBlobDaten> bdSignal;         // "ULZEKGSIGNAL": raw header and samples
    std::unique_ptr<TBlobDaten> bdAnalyse;        // "ULZEKGANAL": analysis header and sections
    std::unique_ptr<TLZEKGHES> lzekgHES;          // "ULZEKGHES": interpretation results

    TPatient* patLZEKGAkt = nullptr;  // not owned
    // The examination's patient, read with it when none was given.
    std::unique_ptr<TPatient> patGelesen;
    // Copies of the facade's bLZEKGStatOrgSave and bLZEKGEStatOrgSave.
    bool bStatOrgSave = false;
    bool bEStatOrgSave = false;
    TLZEKGEinstellungen Einstellungen;

    // --- headers -----------------------------------------------------------
    _TLZEKGRohdatenHeader lzrhHeader;                          // the raw header image
    std::array<uint8_t, kLZEKGHESHeaderLaenge> abHESHeader{};  // interpretation-library header
    bool bRohdatenHeaderGefunden = false;  // the signal starts with a raw header
    // The analysis header: current (192 bytes), version-5 and version-6 images.
    _TLZEKGAnalyseHeader lzahHeader, lzahHeaderV5, lzahHeaderV6;
    TDateTime dtAnalyseBeginn, dtAnalyseEnde;  // analysis window

    // --- in memory ---------------------------------------------------------
    // Owners are declared before the lists that borrow from them, so the
    // borrowers go first.
    std::unique_ptr<TEKGKomplexList> ekgklKomplexe;        // every beat; owns them
    std::unique_ptr<TEKGKomplexListList> ekgkllTemplates;  // 4 x 55 template lists; owns the lists
    // Class lists N, V, S, U, A, P; borrow the beats.
    std::unique_ptr<TEKGKomplexList> ekgklN, ekgklV, ekgklS, ekgklU, ekgklA, ekgklP;
    std::unique_ptr<TPacerSpikeList> pslSpikes;  // owns its spikes
    // One list per event kind; list 0 owns the events, the others borrow.
    std::unique_ptr<TEKGEreignisListList> ekgellEreignisse;
    // Copies of the manual events kept across a reset; owns them.
    std::unique_ptr<TEKGEreignisList> ekgelSavedManualEvents;
    // Interval (50 records at construction), edit, trend and saved statistics:
    // record 0 the total, then the intervals, then two spare records.
    std::vector<_TLZEKGStatistik> lzsStatistik, lzsStatistikEdit, lzsStatistikTrend,
        lzsStatistikOrgSave;
    // Record counts (total included) and interval lengths (s) of the four arrays.
    int nStatistikAnzahl = 0, nStatistikEditAnzahl = 0, nStatistikTrendAnzahl = 0,
        nStatistikOrgSaveAnzahl = 0;
    int nStatistikIntervall = 0, nStatistikEditIntervall = 0, nStatistikTrendIntervall = 0,
        nStatistikOrgSaveIntervall = 0;
    // Current and saved time-course event statistics (count + 2 rows), their
    // row counts and their shared interval length (s).
    std::vector<_TTCEStatistik> tcesAktuell, tcesOrgSave;
    int nTCEStatistikAnzahl = 0, nTCEStatistikOrgSaveAnzahl = 0, nTCEStatistikIntervall = 0;
    // The findings text is rebuilt after the analysis data were read.
    bool bBefundNeu = false;
    // R position and signed RR distance per beat.
    std::vector<int32_t> anRPos, anRRDist;
    std::unique_ptr<THRVCalculator> hrvcBerechnung;
    // Window kind (-1: none yet) and segment length (s) of the last
    // successful HRV run, the calculator version noted with them, and
    // whether the last run failed.
    int nHRVFensterArt = -1;
    int nHRVIntervallLaenge = 0;
    int nHRVVersion = 0;
    bool bHRVFehler = false;
    std::unique_ptr<TStringList> slPatEventTexte;  // null until needed
    std::array<std::array<std::string, 55>, 4> asTemplateNamen;
    // The template lists of each detector (row = EKGAnalyeKomp2Index, 5 x 55
    // lists); owns the lists, not the beats.
    std::unique_ptr<TEKGKomplexListList> ekgkllDetektorTemplates;
    // Beats found by the three gap detectors (row 0, lists 0..2) while a gap
    // check runs, null otherwise; each list owns its beats until they move
    // to the main list.
    std::unique_ptr<TEKGKomplexListList> lekgklEPPausen;
    int nPausenZaehler = 0;    // gaps, or pause events, of the current run
    int nQRSCheckZaehler = 0;  // gap re-detections of the current gap check
    AnsiString asDebugDatei;   // debug file of the last gap check
    // Debug lines of the detection pass; null unless it keeps them.
    std::unique_ptr<TStringList> slDebugText;

    // --- storage (edcLZEKGSpeichern.cpp) ---------------------------------------
    // The event row and the five children in one transaction; any failed
    // child fails the whole examination (key "" / false, a transaction made
    // here rolled back).
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // Recording parameters, evaluation, analysis and library results; the
    // event row and the signal stay as stored.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // A missing analysis row is created; AfterReadNeu follows a successful
    // read and keeps its own result. Without a given patient the
    // examination's patient is read into patGelesen.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr) override;
    // Creator and creation date of the event row and of each child.
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // The raw header into the library results, the analysis into its blob.
    virtual void BeforeWriteNeu(TIBDatabase* db, TIBTransaction* tr);
    // Raw header, pacemaker spikes and analysis back from the blobs; false
    // after a read without bulk data or when one of them failed.
    virtual bool AfterReadNeu(TIBDatabase* db, TIBTransaction* tr);
    bool bAfterReadNeu = false;  // the result of the last AfterReadNeu

    // The facade behind the data module, or null.
    ILZEKGHost* GetedbOwner() const;
    // floor(x x 10^n + 0.5) / 10^n.
    static double Runde(double x, int n);

    // --- event lists -------------------------------------------------------
    // Frees the collection (with list 0's events) and builds it empty: 29
    // lists for the kinds 0..24 and 96..99 with room, cap and order.
    void ErzeugeEreignisListe();
    // Puts list 0's events into the lists of their kinds (and the marked
    // strips into list 99), then sorts the lists by their order for reading.
    void EreignisseAufListenVerteilen();
    // Keeps copies of the manual events, then builds the collection empty.
    virtual void ResetEreignisListen();
    // Removes the V (S) runs spanning beat nKomplex from their lists.
    void VEreignisLoeschen(int nKomplex);
    void SEreignisLoeschen(int nKomplex);
    void SetnVTachHF(int n) { nVTachHF_ = n; }
    int GetnVTachHF() const { return nVTachHF_; }

    // Progress of the heart-rate-variability calculator, handed on to DBProgress.
    void HRVProgress(TObject* sender, const std::string& s1, const std::string& s2,
                     const std::string& s3, int nProzent);

    // Heart-rate variability of the beats through the calculator; window
    // kind 0..3, segment length in seconds. Errors are shown; false then.
    virtual bool HRVAnalyse(int nFensterArt, int nIntervallLaenge);

    // --- statistics (edcLZEKGStatistik.cpp) ----------------------------------
    // The statistics of the analysed window in intervals of nIntervallLaenge
    // seconds into a: record 0 the total, 1..k the intervals, two spare.
    // The record count (k + 1), or 0 when the recording values do not allow
    // it (a then stays empty).
    virtual int StatistikErzeugen(std::vector<_TLZEKGStatistik>& a, int nIntervallLaenge,
                                  bool bProgress, int nProgressVon, int nProgressBis);
    // Record 0 from records 1..nAnzahl; slots that hold 0 for "no value"
    // take no part in minimum and mean. nAnzahl, or 0 for a null array.
    int StatistikGesamtErzeugen(_TLZEKGStatistik* a, int nAnzahl);
    // Interval number (from 1) of a sample; -1 without rate or length.
    int SampleNr2IntervallIndex(int nSampleNr, int nIntervallLaenge);
    // R position of the event's first beat; -1 for null or a missing beat.
    int Ereignis2SampleNr(TEKGEreignis* e);
    int Ereignis2IntervallNr(TEKGEreignis* e, int nIntervallLaenge);
    static int ZeitMs2IntervallNr(int nZeitMs, int nIntervallLaengeMs);

    // --- analysis blob (edcLZEKGAnalyseBlob.cpp) ------------------------------
    // The header of the analysis blob into the current header and its
    // version-5 and version-6 images; false for an unknown header.
    virtual bool AnalyseHeaderLesen();
    // Header, beats and the sections present into the analysis blob, which
    // is cut to what was written. Always true; an event text with a
    // character CP1252 cannot hold raises EConvertError naming it, with the
    // blob unchanged.
    virtual bool AnalyseDatenVonListeInBlob();
    // Beats and sections from the analysis blob; what is missing or of an
    // older layout is rebuilt from the beats. False without beat section.
    virtual bool AnalyseDatenVonBlobInListe();
    bool StatistikSchreiben(const std::vector<_TLZEKGStatistik>& a, int nAnzahl, int nPosition,
                            TStream* s, int nIntervall);
    // A foreign section shows box 15402 and gives true without records.
    bool StatistikLesen(std::vector<_TLZEKGStatistik>& a, int& nAnzahl, int& nIntervall, TStream* s,
                        int nPosition, int nProgressVon, int nProgressBis);
    bool HRVSchreiben(TStream* s, int nPosition);
    bool HRVLesen(TStream* s, int nPosition);
    // An empty list is written too: a reader tells it from a missing section.
    bool EreignisseSchreiben(TEKGEreignisList* liste, TStream* s, int nPosition);
    // Replaces the events of liste (which keeps its place) by the stored ones.
    bool EreignisseLesen(TEKGEreignisList& liste, TStream* s, int nPosition);

    // --- statistics arrays (edcLZEKGStatistikArrays.cpp) ----------------------
    virtual int StatistikNeu(int nIntervall, bool bProgress, int nProgressVon, int nProgressBis);
    virtual int StatistikTrendNeu(int nIntervall, bool bProgress, int nProgressVon,
                                  int nProgressBis);
    virtual int StatistikEditNeu();
    virtual int StatistikOrgSaveNeu();
    int EStatistikAktuellNeu();
    int EStatistikOrgSaveNeu();
    // Events and beats in events per interval of nIntervall seconds; the row
    // count, or 0 (a then empty).
    int EStatistikNeu(std::vector<_TTCEStatistik>& a, int nIntervall);
    bool TCEStatistikSchreiben(const std::vector<_TTCEStatistik>& a, int nAnzahl, int nIntervall,
                               TStream* s, int nPosition);
    // A foreign section shows box 15402 and gives true without rows.
    bool TCEStatistikLesen(std::vector<_TTCEStatistik>& a, int& nAnzahl, int& nIntervall,
                           TStream* s, int nPosition);

    // --- manual events and strips to print (edcLZEKGTCStreifen.cpp) -----------
    // Copies of the saved manual events into the manual and all-events lists.
    virtual void AddSavedManualEvents();
    // Refills the strip list: manual strips matching asSuche, the heart-rate
    // extremes, the other manual strips, then the others and the patient
    // events; their counts into nPatStreifen and nAndereStreifen.
    virtual void ErzeugeTCStreifenToPrint(TLZEKGStreifenArten arten, int& nPatStreifen,
                                          int& nAndereStreifen, const AnsiString& asSuche);

    // --- statistics export and extremes (edcLZEKGStatistikExport.cpp) ---------
    // The comma-separated export of the edited statistics into liste (cleared first).
    void GetStatistikASCII(TStringList& liste);
    std::unique_ptr<TStringList> GetStatistikASCII();
    bool StatistikHFMinMaxAusStatistikTrend();
    bool EKGEMinMaxHFAusTrend();
    // Destroys every event of the list, taking it out of the all-events and
    // strip lists.
    bool EreignisListeLoeschen(TEKGEreignisList* liste);
    bool EKGEMinMaxHF2StatEditGesamt();

    // --- findings text (edcLZEKGBefund.cpp) ----------------------------------
    // The German findings text; bTotal takes the V and S totals counted
    // from the events, else the beats classified V and S.
    AnsiString ErzeugeBefundText(bool bTotal);
    AnsiString GetasBefundText() { return ErzeugeBefundText(true); }
    AnsiString GetasBefundTextE() { return ErzeugeBefundText(true); }
    // Stores the text into the evaluation's "Befund" (and "BefundetAm")
    // unless the findings are marked done. Errors end it silently.
    virtual void CreateLZEKGBefund(bool bE);
    // Medication, diagnosis ("keine Angabe" when empty) and physician into
    // the evaluation record.
    void SetzeMedIndArzt(const AnsiString& asMedikation, const AnsiString& asDiagnose,
                         const AnsiString& asBefundetDurch);

    // --- recording parameters (edcLZEKGAufnahme.cpp) -------------------------
    // Channel count, sampling rate and bytes per point keep the column's
    // value from their first read (until set, or until the recording
    // parameters are read again); KanalZahl always reads the column.
    void SetnKanalAnzahl(int n);
    int GetnKanalAnzahl();
    void SetnKanalZahl(int n);
    int GetnKanalZahl();
    void SetnAbtastRate(int n);
    int GetnAbtastRate();
    void SetnBytesProPunkt(int n);
    int GetnBytesProPunkt();
    void SetdtUntersuchungsBeginn(TDateTime dt);
    TDateTime GetdtUntersuchungsBeginn();
    void SetdtUntersuchungsEnde(TDateTime dt);
    TDateTime GetdtUntersuchungsEnde();
    void SetasGeraet(const AnsiString& s);
    AnsiString GetasGeraet();
    // The evaluation's column and the analysis header; the getter gives the header's.
    void SetnAnalyseKanal(int n);
    int GetnAnalyseKanal() const { return lzahHeader.nAnalyseKanal; }
    void SetnReferenzKanal(int n);
    int GetnReferenzKanal() const { return lzahHeader.nReferenzKanal; }
    // Both name the evaluation's "VorzeitigkeitProzent".
    void SetdVorzeitProzent(double d);
    double GetdVorzeitProzent();
    void SetdFrueheVProzent(double d) { SetdVorzeitProzent(d); }
    double GetdFrueheVProzent() { return GetdVorzeitProzent(); }
    // A column value that is no number or flag becomes false first.
    void SetbHES(bool b);
    bool GetbHES();
    void SetdMVPerDigit(double d) { dMVPerDigit_ = d; }
    double GetdMVPerDigit() const { return dMVPerDigit_; }

    virtual void SetzeAufnahmeParameter(const AnsiString& asGeraet, TDateTime dtBeginn,
                                        TDateTime dtEnde, int nKanaele, int nBytesProPunkt,
                                        int nAbtastRate, double dMVPerDigit);
    virtual void SetzeAuswerteParameter(int nAnalyseKanal, int nReferenzKanal,
                                        double dVorzeitProzent);
    // Moves the recording to a new begin, keeping its length.
    void SetzeAufzeichnungsBeginn(TDateTime dtBeginn);

    // --- raw data (edcLZEKGRohdaten.cpp) -------------------------------------
    // Recording parameters and the raw header from the recorder's data; an
    // end of 0 follows from the data size until LoadFromFile sets it from
    // the samples it takes. The two arrays count only.
    virtual void SetzeHeaderSonderDatenAufnPar(const AnsiString& asGeraet, int nGeraeteTyp,
                                               int nDatenGroesse, TDateTime dtBeginn,
                                               TDateTime dtEnde, int nKanaele, int nBytesProPunkt,
                                               int nAbtastRate, double dMVPerDigit,
                                               const int* anPatEvents, int nPatEvents,
                                               const int* anSpikes, int nSpikes, bool bHES);
    // Takes the recorder's file into the signal blob (compressed when stored)
    // or, with bRawFile, into a new raw file: the computed header, then the
    // samples. The input is never changed or deleted. Where the end was
    // given as 0, the recording ends after the samples taken. The size of
    // the signal, or -1 after an error (shown).
    virtual int LoadFromFile(const AnsiString& asDatei, int nUnbenutzt, bool bRawFile);
    // The recorder's spikes into the raw header's pacemaker block, or into
    // the archive's "Frei1" with the pacemaker file (in the archive's
    // working folder). A pacemaker file that cannot be written is told in
    // the error box; nothing else is reported.
    void SetzePacerData(const int* anSpikes, int nAnzahl);
    // Rebuilds the spike list from where SetzePacerData put the spikes.
    bool PacerSpikesLesen();
    // The raw header from the signal (or, for a recording of the
    // interpretation library, from "RHeader"); begin and end then come from
    // the recording parameters. False when none was found.
    virtual bool RohdatenHeaderLesen();

    // --- analysis header (edcLZEKGAnalyseHeader.cpp) --------------------------
    // A window start below 0 becomes 0; an end of 0 or below, or beyond the
    // data, becomes the last sample.
    void SetzeAnalyseParameter(int nDatenGroesse, int nTachykardieSchlaege,
                               int nBradykardieSchlaege, int nTachykardieHF, int nBradykardieHF,
                               int nVTachHF, int nSTachHF, double dPause1, double dPause2,
                               double dPause3, bool bKeineSAusw, int nKanalAnzahl,
                               int nAnalyseKanal, int nReferenzKanal, double dSVorzeitProzent,
                               double dVVorzeitProzent, TEKGEreignisArten eaArten, int nStrMax,
                               int nStrMaxST, int nStrMaxProInt, int nStrMaxGlBezProInt,
                               int nStrMaxGlBez, int nStrMinAbstGlBez, int nBytesProPunkt,
                               int nErsterSample, int nLetzterSample);

    // --- time (edcLZEKGZeit.cpp) ---------------------------------------------
    TDateTime RPos2DateTime(int nPos);
    int DateTime2RPos(TDateTime dt);
    // Samples per channel in the signal blob behind the data offset.
    virtual int GetnEndePos();
    AnsiString GetasAufzeichnungsZeitraum();
    AnsiString GetasAufzeichnungsDauer();
    AnsiString GetasAufzeichnungsDatum();
    AnsiString GetasAufzeichnungsUhrzeit();
    AnsiString GetasAnalyseBeginn();
    AnsiString GetasAnalyseEnde();
    AnsiString GetasAnalyseZeitraum();
    AnsiString GetasAnalyseDauer();
    // "h:mm:ss" of b - a in whole seconds; the hours are not wrapped.
    static AnsiString GetDauerAsString(TDateTime a, TDateTime b);
    // Heart rate over the intervals ending at beats nVon..nBis, leaving out
    // intervals at an artefact; 0 when none counts.
    virtual int GetEreignisHF(int nVon, int nBis);
    virtual void EreignisMarkerSetzen(int nVon, int nBis);

    // --- beat arrays and strips (edcLZEKGKomplexArrays.cpp) -------------------
    // Event lists, class and template lists, then the main list, with room
    // for the recording's length.
    virtual void ResetAlleKomplexEreignisListen();
    virtual void ResetSonderKomplexListen();
    virtual void ResetHauptKomplexListe();
    // Class and template lists and the R arrays from the main list.
    virtual bool SonderKomplexListenAuffuellen();
    // nIntervalle: intervals of nIntervallLaenge seconds in the analysis.
    virtual std::unique_ptr<TRPosRRDistArray> GetRPosRRDistArray(int& nAnzahl, int nIntervallLaenge,
                                                                 int& nIntervalle);
    virtual void FreeRPosRRDistArray(std::unique_ptr<TRPosRRDistArray>& a) { a.reset(); }
    virtual std::unique_ptr<TRPosNNDistArray> GetRPosNNDistArray(int& nAnzahl);
    virtual void FreeRPosNNDistArray(std::unique_ptr<TRPosNNDistArray>& a) { a.reset(); }
    // Marks the first event of each kind list for a strip (and, with the
    // setting, every patient event). False when a list is missing.
    virtual bool StreifenListeErzeugen();
    // Refills the strip list with the marked events of the given strip kinds;
    // the all-events list, or null.
    virtual TEKGEreignisList* ErzeugeStreifenToPrint(TLZEKGStreifenArten arten);

    // --- interpretation library (edcLZEKGHESImport.cpp) -----------------------
    // The host's interpretation driver, or null without one.
    THESInterpretation* GethlsAnalyse() const;
    // Long-term run of the interpretation library on the signal, then its
    // beat table into the main list; the two flags are not used. The signal
    // and the archive's files are coupled back on every path. False, with
    // the reason in GetasHESFehler() and in the error box, when there is no
    // driver, a file cannot be handed over, the run fails or a result file
    // cannot be read.
    virtual bool HESAnalyse(bool bUnbenutzt1, bool bUnbenutzt2);
    const AnsiString& GetasHESFehler() const { return asHESFehler_; }
    // Appends the beats of the beat table with the ST values of the ST file
    // to the main list. Raises when a file cannot be opened.
    void HESBeatTable2KomplexListe();
    // Events of the chosen kinds that the library reports (23 and 24) from
    // the event table with heart rates from the QT file. False when no chosen
    // kind has a library code, or on an error.
    bool HESEreignisse2EreignisListe(TEKGEreignisArten arten);
    // Moves event index of the kind-23 list to the kind-24 list.
    bool HESChangeCVFF2VFF(int index);
    // Hands the signal's file over (its place, flags and position kept; a
    // signal in memory is first put into a file) and gives the property an
    // empty file; false, with the error box, when that cannot be done.
    bool EntkoppeleRohdatenFile();
    // Puts the signal property back on its file with its flags and position.
    void KoppeleRohdatenFile();
    // The raw header image into the archive's "RHeader".
    void RohdatenHeaderSchreiben();
    // Wait before the library run, in ms.
    int nHESWarteZeitMS = 2000;

    // --- a new raw file (edcLZEKGRohdatei.cpp) --------------------------------
    // Makes the raw file for finalPath, marked unfinished and this object's
    // until its store is settled (UnfinishedRawFile.h); the path the file
    // has now. Raises when it cannot be made.
    AnsiString NeueRohdatei(const AnsiString& finalPath);
    // The mark (DatabaseMark.h) of the database a new raw file's rows go
    // to: its unfinished name records it from its creation on, so that a
    // file whose owner died before storing it is that database's to sweep.
    void SetzeRohdateiDatenbank(const std::string& mark) { rohdateiDatenbank_ = mark; }
    // Gives the new raw file its final name as a second name: after the rows
    // are inserted, before tr commits them; the commit takes the unfinished
    // name away. Raises when the final name cannot be given.
    void RohdateiBenennen(TIBTransaction& tr);
    // After a store that succeeded: the final name becomes the file's only
    // name, where the commit has not done so. Where that fails the file
    // stays pending; a sweep finishes it once this process has ended.
    void RohdateiGespeichert();
    // After a store that reported failure: whether the new raw file is
    // stored, by whether a row names it (rowNamesFile). True: the file is
    // finished; false: it is gone, or there was none; nothing: the database
    // could not be asked and the file stays as it is.
    std::optional<bool> RohdateiKlaeren(
        const std::function<bool(const std::string&)>& rowNamesFile);

    // --- patient events (edcLZEKGPatEvents.cpp) --------------------------------
    // The recorder's markers: count and positions into the raw header's
    // block of the signal (when it has one), and the whole block with the
    // texts into the archive's "PatEvents". Errors are swallowed, but for a
    // text with a character CP1252 cannot hold: EConvertError naming it,
    // raised before anything is written.
    void SetzePatEventData(const int* anPositionen, int nAnzahl, const TStringList* slTexte);
    // Patient events (kind 96) from the stored markers.
    bool PatEvents2EreignisListe();

    // --- plausibility and analysis start (edcLZEKGPlausibel.cpp) -------------
    // False for null; kinds 3 and 4 by EPHFMinMax, 7 to 9 by EPPause; true
    // for every other kind.
    virtual bool EreignisPlausibel(TEKGEreignis* e);
    // The 2n + 1 beats from the event's first beat must be N beats with a
    // steady rhythm and a plausible mean rate, which goes into nHF.
    virtual bool EPHFMinMax(TEKGEreignis* e);
    // The class letters of beats nBeginn .. nBeginn + 2n ('#' where the beat
    // or its predecessor is missing) and the RR intervals ending at them
    // into rr (may be null).
    virtual AnsiString EPRhythmus(TEKGEreignis* e, int n, double* rr);
    // Duration, saturation and scatter checks of a pause.
    virtual bool EPPause(TEKGEreignis* e);
    // Runs Analyse with the steps of the setting lsStartAnalyse.
    virtual bool StartAnalyse();
    // The host's parts (by their property names) that the beat detection
    // of StartAnalyse needs and that are missing: in interpretation-library
    // mode hlsAnalyse, else the five detectors and two filters. Empty when
    // nothing is missing or the start analysis detects no beats.
    std::vector<std::string> FehlendeAnalyseTeile();
    // What keeps the beat detection of StartAnalyse from reading the
    // recording (its channels or bytes per point); empty when it fits or
    // the start analysis detects no beats with the detectors.
    std::string UnpassendeAufzeichnung();
    // The same for any beat detection, whatever the start analysis.
    std::string UnpassendeKanaele();
    // The analysis driver: the chosen steps in the order 0, 1, 7, 2, 3, 4, 5,
    // 6, then the findings text. True when every step that reports success
    // succeeded; after a failure those steps are skipped.
    virtual bool Analyse(TLZEKGAnalyseTypen typen, int nIntervallLaenge, int nTrendIntervallLaenge,
                         bool bOhneVorz);

    // --- beat detection loop (edcLZEKGBDAC.cpp) -------------------------------
    // The analysed window through both detectors into the main list. False
    // without detectors or filters, or (with an error box) for channels or
    // bytes per point the recording cannot have.
    virtual bool BDAC();
    // Whole frames read from nErster on into puffer (64-bit positions).
    virtual int GetSamples(TStream* stream, int nKanaele, int nBytesProPunkt, int nKanal,
                           int nDatenOffset, int nErster, int nAnzahl, unsigned char* puffer);
    // Largest absolute value per channel over every (channels x bytes)-th
    // frame from nStart; -1 for a channel without frames. Always true.
    bool GetMaxValues(TStream* stream, int nKanaele, int nBytesProPunkt, int nDatenOffset,
                      int nStart, short* maxima);
    // The analysed window; it is kept inside the samples of the data.
    virtual void Abschneiden(int nErster, int nLetzter);

    // --- gap checks and pauses (edcLZEKGLuecken.cpp, edcLZEKGPausen.cpp) -------
    // One gap-check pass over the main list: gaps counted into nGaps (-1
    // after an error), each re-detected unless bNurZaehlen.
    virtual bool LueckenPruefen(int nDurchgang, int nDurchgaenge, int& nGaps, bool bNurZaehlen);
    // Runs the three plausibility detectors over the gap after beat i.
    bool EPPauseQRSCheck(int i);
    bool CreatelekgklEPPausen();
    void FreelekgklEPPausen();
    // Moves the re-detected beats into the main list (one per beat found by
    // several detectors; the duplicates are freed).
    virtual void ProcesslekgklEPPausen();
    // Removes and frees every re-detected beat.
    virtual bool DeletePausenQRSCheckKomplexe();
    // Pause events of kinds 7 to 9 from the long RR intervals.
    virtual bool PausenErmitteln();
    // Removes and frees every pause event.
    virtual void ResetPausenListen();
    // Creates no events.
    bool PMSpikes2EreignisListe() { return true; }
    // 10-tap low-pass filter with a gain of 1; reset non-zero clears it.
    int16_t lpfiltNeu(int16_t x, int16_t reset);
    // Creates "Test<time>.DAT" in the current directory; nothing writes it.
    void InitFileStream();
    void CloseFileStream();

    // --- template call-backs of the classifiers (edcLZEKGTemplEvents.cpp) ------
    // 0..4 for the host's five classifiers, -1 for any other.
    int EKGAnalyeKomp2Index(TEKGAnalyse* a) const;
    // Template st (class code sc) merged into dt (code dc).
    void EKGAnalyseTemplComb(TObject* sender, int dt, int st, int dc, int sc);
    // Template st (class code sc) moved to number dt (code dc).
    void EKGAnalyseTemplShift(TObject* sender, int dt, int st, int dc, int sc);
    // Every beat of template t gets class code cn.
    void EKGAnalyseTemplClassSet(TObject* sender, int t, int cn);
    // Every detector template list replaced by a new empty one.
    void DetektorTemplatesErneuern();

    // --- beat classes (edcLZEKGKlassen.cpp) -------------------------------------
    // 'A' 4, 'N' 0, 'P' 5, 'S' 1, 'V' 2, every other letter 3.
    virtual _TKategorie Class2Kat(char c);
    // 0 'N', 1 'S', 2 'V', 4 'A', 5 'P', every other value 'U'.
    virtual char Kat2Class(_TKategorie k);
    // The class list of a letter: N, V, S, A, P; the U list for any other.
    virtual TEKGKomplexList* Class2SKList(char c);
    virtual TEKGKomplexList* Kat2SKList(_TKategorie k) { return Class2SKList(Kat2Class(k)); }

    // --- special-complex event lists (edcLZEKGSonderKomplexe.cpp) ------------
    // SKELEVorz, then SKELEE; true when both succeed (both run).
    virtual bool SonderKomplexEreignisListenErzeugen(bool bOhneVorz);
    // The events alone, from the class and template lists as they are.
    virtual bool EreignisListenErzeugen();
    // Class and template lists and events without the prematurity pass.
    virtual bool SonderKomplexOhneVzEreignisListenErzeugen();
    // Premature normal beats become 'S', premature V and S beats are
    // flagged. Always true; an error of the settings store reaches the caller.
    virtual bool SKELEVorz(bool bOhneVorz);
    // The event pass over the main list; with bNurEreignisse the class and
    // template lists are not filled. Expects empty event lists (and, without
    // bNurEreignisse, empty class and template lists). An error is shown in
    // two boxes and gives false.
    virtual bool SKELEE(bool bUnbenutzt, bool bNurEreignisse);

    // --- beat template management (edcLZEKGTemplates.cpp) --------------------
    // A new beat at nRPos of class cClass in the main list, its template
    // (a negative number: the first empty one of its category) and its
    // class list; negative positions are not given. The positions and
    // distances used come back through the arguments, the beat through k
    // (which must be null). False on an error.
    virtual bool AddKomplex(int nRPos, int& nBeginn, int& nEnde, int& nOnset, int& nOffset,
                            int& nRRDist, int& nBeginnDist, int& nEndeDist, bool& bVorzeitig,
                            char& cClass, int& nTemplate, TEKGKomplex*& k);
    // Takes a beat of the main list out of every list and frees it; its
    // predecessor takes over its interval and end.
    virtual bool DeleteKomplex(TEKGKomplex* k, bool bGanzesTemplate);
    // DeleteKomplex for every beat of the list, last first.
    virtual bool DeleteTemplate(TEKGKomplexList* liste);
    // Moves a beat into template nTemplate of a class.
    virtual bool ChangeKomplexTemplate(TEKGKomplex* k, char cClass, int nTemplate);
    virtual bool ChangeKomplexTemplate(TEKGKomplex* k, _TKategorie kat, int nTemplate);
    // Moves a beat into template 54 of a class (nTemplate: 54).
    virtual bool ChangeKomplexNewTemplate(TEKGKomplex* k, char cClass, int& nTemplate);
    virtual bool ChangeKomplexNewTemplate(TEKGKomplex* k, _TKategorie kat, int& nTemplate);
    // Gives a whole template of the grid another class: it takes the place
    // of an empty template of that class (its number into nTemplate).
    virtual bool ChangeTemplateClass(TEKGKomplexList* liste, char cClass, int& nTemplate);
    virtual bool ChangeTemplateClass(TEKGKomplexList* liste, _TKategorie kat, int& nTemplate);
    // Every beat of quelle joins ziel with its class and number.
    virtual bool MergeTemplates(TEKGKomplexList* quelle, TEKGKomplexList* ziel);

protected:
    // Hands a new event to the all-events list (which owns it) and adds it
    // to the list of its kind. Raises when there is no all-events list.
    void EreignisAufnehmen(std::unique_ptr<TEKGEreignis> e);
    // Heart rate of a patient event from the beats at its begin and end
    // (rounded up); 0 without two beats apart.
    int PatEventHF(int nVon, int nBis);
    // Frames nStart .. nStart + nAnzahl - 1 of the signal, one vector per
    // channel (8-bit samples - 128, 16-bit samples - 2048), each sized for
    // the frames there plus 100; no vector when no frame of the stretch
    // lies in the data. The number of whole frames read.
    int SignalAbschnittLesen(int nStart, int nAnzahl, std::vector<std::vector<int32_t>>& kanaele);
    // Walks the main list: fortschritt(i) every tenth beat, each beat's event
    // mark cleared, and paar(i, beat) for every beat with an interval whose
    // successor exists, both of class N, V, S or U.
    void HerzschlagPaare(const std::function<void(int i)>& fortschritt,
                         const std::function<void(int i, TEKGKomplex& a)>& paar);
    // Appends a beat of class N, S, V, U, A or P to its class list and (N,
    // S, V, U) to its template list, whose representative it becomes when
    // it carries the flag.
    void SonderListenEinordnen(TEKGKomplex& k);
    // Takes a beat out of its class list and its template list.
    void KomplexAusSonderListen(TEKGKomplex* k);
    // The bytes of the analysis window first .. last (0 .. INT32_MAX).
    int32_t FensterBytes(int nErster, int nLetzter, int nKanaele) const;

    // Recording length in days (end - begin of the recording), limited to
    // 0..31: the room reserved for lists.
    double AufzeichnungsTage();
    // Whole intervals of nIntervall seconds (above 0) in the analysed bytes
    // of the header, intervallBytes each; at most those of 31 days, however
    // many bytes a damaged header claims.
    int GanzeIntervalle(int64_t intervallBytes, int nIntervall) const;
    // Forgets the cached recording values: the recording parameters were read.
    void AufnahmeCacheLeeren();

private:
    friend class TSonderKomplexPass;
    // Template list t of a category, or null (A, P, t outside 0..54).
    TEKGKomplexList* TemplateListe(_TKategorie kat, int nTemplate) const;
    // The first empty template of a category, or -1.
    int FreiesTemplate(_TKategorie kat) const;
    // Asks before a template of more beats than the setting allows is moved.
    bool TemplateWarnung(int nAnzahl);
    // A new class letter for a beat and its move between the class lists.
    void KlasseWechseln(TEKGKomplex& k, char alt, char neu);
    // Beats from one class list to another, which is then sorted.
    void KlassenListeTauschen(TEKGKomplexList& alt, TEKGKomplexList& neu,
                              const std::vector<TEKGKomplex*>& beats);
    // The signal verdicts of EPPause; they stay as given when the stretch is
    // missing or empty.
    void PauseSignalPruefen(const TEKGEreignis& e, bool& saettigung, bool& streuung);
    // Feeds one sample to gap detector k; a beat behind the gap's first
    // sample goes into its list.
    void Nachweisen(TEKGAnalyse& d, int k, int32_t wert, int start, int t, int offset);
    // The beats of the detector lists into a debug file (nLogLevel bit 1).
    void LueckenDebug();
    // bLZEKGDebug and the bit of nLogLevel.
    bool DebugAn(int bit) const;
    // Detector template t of a host classifier (its row into x), or null.
    TEKGKomplexList* DetektorTemplate(TObject* sender, int t, int& x) const;
    // Frees detector template (x, t) (not its beats) and puts a new empty one there.
    TEKGKomplexList* DetektorTemplateLeeren(int x, int t);
    // Merge (or, with bErsetzen, move) of detector template st onto dt.
    void TemplateUmhaengen(TObject* sender, int dt, int st, int dc, int sc, bool bErsetzen);
    void TemplateDebug(TObject* sender, const char* art, int x, int dt, int st, int dc, int sc);
    // Into the debug text of the detection pass, when it keeps one, and to
    // the debug output.
    void TemplateDebugZeile(const AnsiString& zeile);

    int nVTachHF_ = 0;
    // Work buffer of EPHFMinMax, kept between calls.
    std::vector<double> adEPRR_;
    // lpfiltNeu: the two previous outputs and the last ten inputs.
    int32_t nLPY1_ = 0, nLPY2_ = 0;
    std::array<int16_t, 10> anLPX_{};
    int16_t nLPIndex_ = 0;
    std::unique_ptr<TFileStream> fsTest_;
    int nKanalAnzahl_ = -1;
    int nBytesProPunkt_ = -1;
    int nAbtastRate_ = 0;
    double dMVPerDigit_ = 0.0;

    AnsiString asHESFehler_;
    // The signal property while its file is with the library.
    struct TRohdatenKopplung {
        AnsiString asDatei;
        int64_t nPosition = 0;
        uint8_t nSpeicherort = 0;
        bool bTempFile = false;
        bool bReadOnly = false;
    };
    std::optional<TRohdatenKopplung> rohdatenKopplung_;  // empty while coupled
    // The raw file this object made, until its store is settled.
    std::shared_ptr<TUnfinishedRawFile> rohdateiNeu_;
    std::string rohdateiDatenbank_;  // the mark its name records from the start
    bool bEndeAusDaten_ = false;     // the end was given as 0
};
