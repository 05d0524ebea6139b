#pragma once
// The database facade: the one road by which a host program reaches the
// central database. It owns the patient data module, keeps the connection
// settings in the settings store, tells the host of changes through its
// events and reports its version with those of the components it uses.

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/VersionMembers.h"
#include "facade/zuzovTypes.h"
#include "holter/HolterSets.h"
#include "holter/LZEKGHost.h"
#include "platform/rtl/Component.h"
#include "platform/sys/Registry.h"

class TStringList;
class TIBTransaction;
class TdmPat;
class TForm;
class TfmBelegung;
class TLastProfile;
class TTrGruppe;
class TRehaTraining;
class TUserList;
class TSysParOperations;
class TMemoryStream;
class TEKGAnalyse;
class TSignalFilter;
class THESInterpretation;
class TDateTime;
class TLastProfil;
class TRuheEKG;
class TRuheEKGNK;
class TBelastungsEKG;
class TRhythmusEKG;
class TLangzeitBlutdruckMessung;
class TSpirometrie;
class TIPNTest;
class TLaktatTest;
class TArchivUntersuchung;
struct TUArt;
struct TDestArt;
class TSchluessel;
class TLangzeitEKG;
class TUnfinishedRawFile;
class TRehaTraining;
class TRTAuswertung;
class TDBObject;
class TfmRepBefund;
class TfrUAusw;
class TfrPatVerw;
class TIBCustomDataSet;
class TfrRTAuswPar;
class TTrainingsBereichsList;
class QWidget;

// The per-user copy of the machine settings under HKEY_CURRENT_USER, and
// that of a 32-bit process on a 64-bit system.
inline constexpr const char* kZuzOVUserCopyKey =
    "\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Kestrel\\ZuzOV";
inline constexpr const char* kZuzOVUserCopyKeyWow64 =
    "\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Wow6432Node\\Kestrel\\ZuzOV";

class TZuzOV : public TComponent, public IZuzOV, public ILZEKGHost, public TVersionMembers {
public:
    explicit TZuzOV(TComponent* owner);
    ~TZuzOV() override;

    // The owner is about to set the stored property values; setters that
    // would write the settings ignore their values until Loaded().
    void BeginLoading() { loading_ = true; }
    bool Loading() const { return loading_; }
    void Loaded() override;

    // Own version line at level, then those of the components used at level + 1.
    void EVI(TStringList* slInfo, int nLevel);

    // --- published properties without side effects ---------------------
    TAnwendung awTyp = awKeine;
    std::string asUserName, asPassWord;
    std::string asSoftwareName;
    int nMajorVersion = 0, nMinorVersion = 0, nBuild = 0;
    QColor colPatVerw, colUAusw, colTrAusw, colTrGrAusw;
    std::string asTxtSprache;
    bool bShowConnectProgress = false;
    bool bStartLocalIB = false;
    TUADlgButtons uadbSchaltflaechen;
    int nSleepTime = 0;
    bool bLPBeimStartLaden = false;
    bool bCheckAndCreateFiles = false;
    TDBMultiFile* dbmfZuzOV = nullptr;
    bool bBelegungsFormBeimStartErzeugen = false;
    bool bRehaBelegungEinzelReserviert = false, bRehaBelegungGruppeReserviert = false,
         bRehaBelegungGruppen = false;
    bool bLZEKGStatOrgSave = false, bLZEKGEStatOrgSave = false;
    TEKGAnalyse *ekgaEKGAnalyse = nullptr, *ekgaEKGAnalyseReferenz = nullptr, *ekgaPlaus1 = nullptr,
                *ekgaPlaus2 = nullptr, *ekgaPlaus3 = nullptr;
    TSignalFilter *sfLZEKGK = nullptr, *sfLZEKGTP = nullptr;
    THESInterpretation* hlsAnalyse = nullptr;
    bool bGenExtId = false;
    bool bDovrane = false, bTrevik = false;
    bool bUseAltDB = false, bAskAltDB = false;

    // --- destination database (read only while MiniMerge is set) --------
    bool bMiniMerge = false;
    std::string asDestDBFile, asUNCDestDBFileName, asDestServerName, asDestRawFilePath;
    TProtocol ibpDestProtocol = TCP;

    // --- destination connection and merge checks (zuzovDest.cpp) --------
    // Opens (once; only while bMiniMerge) or closes the destination with
    // the main database's account; errors are shown.
    bool bDestAktiv() const { return destAktiv_; }
    void SetbDestAktiv(bool value);
    // Connection string of the destination; writing it has no effect.
    std::string GetasDestDBName() const;
    void SetasDestDBName(const std::string&) {}
    // The patient the given one was merged into, read from the main
    // database; null without one. The caller owns it.
    virtual TPatient* GetMergePatientDest(TPatient* patient);
    // The merge target when the user sends the examination there, else null.
    virtual TPatient* CheckAndChangeMergePatient(TPatient* patient);
    virtual void PatMerged(const std::string& asSurrogat, const std::string& asPatAnzeigeName);
    // Whether the examination may be copied (mode 0: always; 1: unless
    // marked transferred; others: unless an equal one is in the
    // destination), the user deciding a conflict. Failures give false.
    virtual bool CheckMiniMergeStatus(TUntersuchung* examination, TPatient* patient,
                                      int nCheckMode);

    // --- connection settings with setters ------------------------------
    const std::string& asServerName() const { return asServerName_; }
    const std::string& asDBFile() const { return asDBFile_; }
    const std::string& asUNCFileName() const { return asUNCFileName_; }
    const std::string& asLocalName() const { return asLocalName_; }
    const std::string& asRawFilePath() const { return asRawFilePath_; }
    TProtocol ibpProtocol() const { return ibpProtocol_; }
    bool bNetzwerkFaehig() const { return bNetzwerkFaehig_; }
    int nMaxMemoryStreamSize() const { return nMaxMemoryStreamSize_; }
    int nCompLevel() const { return nCompLevel_; }
    bool bDoNotCheckCreateFiles() const { return bDoNotCheckCreateFiles_; }
    const std::string& asAltDBDefaultName() const { return altDBName_; }
    const std::string& asAltDBDefaultBeschreibung() const { return altDBBeschreibung_; }
    const std::string& asAltDBDefaultRAWPath() const { return altDBRawPath_; }
    void SetasServerName(const std::string& value);
    void SetasDBFile(const std::string& value);
    void SetasUNCFileName(const std::string& value);
    void SetasRawFilePath(const std::string& value);
    void SetibpProtocol(TProtocol value);
    void SetbNetzwerkFaehig(bool value);
    void SetnMaxMemoryStreamSize(int value);
    void SetnCompLevel(int value);
    void SetasDBName(const std::string&) {}
    void SetasLocalName(const std::string&) {}

    // --- settings store ------------------------------------------------
    virtual void SpeichereRegistry_Intern(HKEY root, const std::string& path);
    virtual void LadeRegistry_Intern(HKEY root, const std::string& path);
    virtual void SpeichereRegistry();
    virtual void CopyExistingRegOnVistaFromUser();
    virtual void CopyExistingRegOnVistaFromMachine();
    virtual void UpdateAndSaveProperties();
    virtual void LadeRegistry();
    // The database file used when none or an unusable one is configured.
    static std::string DefaultDBFile();
    static std::string DefaultDestDBFile();

    // --- activation (zuzovAktivierung.cpp) ------------------------------
    bool bAktiv() const { return aktiv_; }
    // Connects (connection string, data module's connect, emergency
    // patient, load-profile list, occupancy form, version) or disconnects.
    // Errors are shown; the end of the program chosen in the update notice
    // (EUpdateAbbruch) reaches the caller.
    void SetbAktiv(bool value);
    // Connection string of the main database from protocol, server and file.
    std::string GetasDBName() const;
    static std::string ConnectionString(TProtocol protocol, const std::string& server,
                                        const std::string& file);
    // The alternative database's connection string: the one chosen in the
    // dialog (empty when cancelled) or the default; keeps its raw-data path.
    std::string GetasAltDBName();
    // "%i.%02i.%03i" of the version read at the last activation.
    std::string GetasDBVersion() const;
    const TDBVersion& DBVersion() const { return dbVersion_; }
    // Users attached to the main database; null without data module.
    TUserList* GetulUser() const;
    // Free megabytes of the database drive; -1 while inactive.
    int GetnDBDriveFreeDiscSpaceMB();
    void SetnDBDriveFreeDiscSpaceMB(int) {}
    // Default transaction of the main database; null without data module.
    TIBTransaction* DefaultTransaction() const;
    TdmPat* dmPat() const { return dmPat_; }
    // The data module's main database; creates the data module when missing.
    TIBDatabase* GetAktibdbQuillstore();
    // The load-profile list built on activation (or handed over by a host);
    // deleted on deactivation.
    TLastProfile* LastProfile() const { return lastProfile_.get(); }
    void SetLastProfile(std::unique_ptr<TLastProfile> list);
    // The training-place occupancy form; it outlives deactivation.
    TfmBelegung* fmBelegung() const { return fmBelegung_.get(); }

    // --- storing examinations (zuzovSpeichern.cpp) -------------------------
    // Each stores a new examination with all its children in one write
    // transaction under the patient and answers the new key, "" when
    // nothing was stored. The caller keeps the objects.
    virtual std::string SpeichereUntersuchung(TUntersuchung* usDaten, TPatient* patAkt,
                                              TLastProfil* lpAkt);
    virtual std::string SpeichereRuheEKG(TRuheEKG* bekgDaten, TPatient* patAkt);
    virtual std::string SpeichereRuheEKGNK(TRuheEKGNK* rekgnkDaten, TPatient* patAkt);
    virtual std::string SpeichereBelastungsEKG(TBelastungsEKG* bekgDaten, TPatient* patAkt,
                                               TLastProfil* lpAkt);
    virtual std::string SpeichereRhythmusEKG(TRhythmusEKG* ryekgDaten, TPatient* patAkt);
    virtual std::string SpeichereRehaTraining(TRehaTraining* rtrDaten, TPatient* patAkt);
    virtual std::string SpeichereRehaTrainingsAuswertung(TRTAuswertung* rtaDaten, TPatient* patAkt);
    virtual std::string SpeichereLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* lbdmDaten,
                                                          TPatient* patAkt);
    virtual std::string SpeichereLangzeitEKG(TLangzeitEKG* lbdmDaten, TPatient* patAkt);
    virtual std::string SpeichereSpirometrie(TSpirometrie* spmDaten, TPatient* patAkt);
    virtual std::string SpeichereIPNTest(TIPNTest* ipntDaten, TPatient* patAkt);
    virtual std::string SpeichereLaktatTest(TLaktatTest* lktDaten, TPatient* patAkt,
                                            TLastProfil* lpAkt);
    virtual std::string SpeichereArchivUntersuchung(TArchivUntersuchung* auDaten, TPatient* patAkt);
    // A resting ECG under the emergency patient, its recording flagged 2.
    virtual std::string SpeichereNotfallEKG(TRuheEKG* bekgDaten);
    // "%i.%02i.%03i" of nMajorVersion, nMinorVersion and nBuild.
    std::string GetasSoftwareVersion() const;

    // --- copying examinations into the destination (zuzovDestSpeichern.cpp)
    // Copies a loaded examination with its children under the destination's
    // record of the patient, marks the source transferred and its findings
    // exported; the new key, "" when nothing was copied or marked. The
    // caller keeps the objects; the examination holds its main keys after.
    virtual std::string SpeichereDestUntersuchung(TUntersuchung* usDaten, TPatient* patAkt,
                                                  int nCheckMode);
    // The copy members take the destination's patient record.
    virtual std::string SpeichereDestRuheEKG(TRuheEKG* rekgDaten, TPatient* patAkt);
    virtual std::string SpeichereDestRuheEKGNK(TRuheEKGNK* rekgnkDaten, TPatient* patAkt);
    virtual std::string SpeichereDestBelastungsEKG(TBelastungsEKG* bekgDaten, TPatient* patAkt);
    virtual std::string SpeichereDestRhythmusEKG(TRhythmusEKG* ryekgDaten, TPatient* patAkt);
    virtual std::string SpeichereDestRehaTraining(TRehaTraining* rtrDaten, TPatient* patAkt);
    virtual std::string SpeichereDestRehaTrainingsAuswertung(TRTAuswertung* rtaDaten,
                                                             TPatient* patAkt);
    virtual std::string SpeichereDestLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* lbdmDaten,
                                                              TPatient* patAkt);
    virtual std::string SpeichereDestLangzeitEKG(TLangzeitEKG* lbdmDaten, TPatient* patAkt);
    virtual std::string SpeichereDestSpirometrie(TSpirometrie* spmDaten, TPatient* patAkt);
    virtual std::string SpeichereDestIPNTest(TIPNTest* ipntDaten, TPatient* patAkt);
    virtual std::string SpeichereDestLaktatTest(TLaktatTest* lktDaten, TPatient* patAkt);
    virtual std::string SpeichereDestArchivUntersuchung(TArchivUntersuchung* auDaten,
                                                        TPatient* patAkt);

    // --- updating examinations (zuzovUpdate.cpp) ------------------------------
    // Each writes a stored examination's changes back in one transaction,
    // the changed children re-stamped with the host program; true when
    // committed. A null examination or no connection: false, nothing touched.
    virtual bool UpdateUntersuchung(TUntersuchung* usDaten);
    virtual bool UpdateRehaTraining(TRehaTraining* rtrDaten);
    virtual bool UpdateRuheEKG(TRuheEKG* bekgDaten);
    virtual bool UpdateRuheEKGNK(TRuheEKGNK* rekgnkDaten);
    virtual bool UpdateBelastungsEKG(TBelastungsEKG* bekgDaten);
    virtual bool UpdateRhythmusEKG(TRhythmusEKG* ryekgDaten);
    virtual bool UpdateRehaTrainingsAuswertung(TRTAuswertung* rtaDaten);
    virtual bool UpdateLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* lbdmDaten);
    virtual bool UpdateLangzeitEKG(TLangzeitEKG* lbdmDaten);
    virtual bool UpdateSpirometrie(TSpirometrie* spmDaten);
    virtual bool UpdateIPNTest(TIPNTest* ipntDaten);
    virtual bool UpdateLaktatTest(TLaktatTest* lktDaten);
    virtual bool UpdateArchivUntersuchung(TArchivUntersuchung* auDaten);

    // --- loading examinations (zuzovLaden.cpp) --------------------------------
    // Each reads the examination stored under key with all its children
    // into the object passed (taken over) or a new one and returns it, the
    // caller's now; NULL when the key is empty (the object stays the
    // caller's) or the read or a commit around it fails (the object is
    // deleted, the error shown in one box). The default transaction is
    // running afterwards where the database answers.
    virtual TRuheEKG* LadeRuheEKG(std::string key, TRuheEKG* bekgDaten);
    virtual TRuheEKGNK* LadeRuheEKGNK(std::string key, TRuheEKGNK* rekgnkDaten);
    virtual TRehaTraining* LadeRehaTraining(std::string key, TRehaTraining* rtrDaten);
    virtual TBelastungsEKG* LadeBelastungsEKG(std::string key, TBelastungsEKG* bekgDaten);
    virtual TRhythmusEKG* LadeRhythmusEKG(std::string key, TRhythmusEKG* ryekgDaten);
    virtual TRTAuswertung* LadeRehaTrainingsAuswertung(std::string key, TRTAuswertung* rtaDaten);
    // The facade's two statistics flags go into the object before it is read.
    virtual TLangzeitEKG* LadeLangzeitEKG(const std::string& key, TLangzeitEKG* lzekgDaten);
    virtual TLangzeitBlutdruckMessung* LadeLangzeitBlutdruckMessung(
        std::string key, TLangzeitBlutdruckMessung* lbdmDaten);
    virtual TSpirometrie* LadeSpirometrie(std::string key, TSpirometrie* spmDaten);
    virtual TIPNTest* LadeIPNTest(std::string key, TIPNTest* ipntDaten);
    virtual TLaktatTest* LadeLaktatTest(std::string key, TLaktatTest* lktDaten);
    virtual TArchivUntersuchung* LadeArchivUntersuchung(std::string key,
                                                        TArchivUntersuchung* auDaten);

    // --- findings report (zuzovBefundReport.cpp) -------------------------------
    // The findings report form filled from the records in memory, the
    // caller's to delete; null without patient or examination, for a kind
    // without a report, without its findings record, or after an error
    // shown in the error box. An empty version line gives the software name
    // and the facade's version.
    TfmRepBefund* ErzeugeBefundReport(TPatient* patAkt, TUntersuchung* usAkt,
                                      const std::string& asKlinikName,
                                      const std::string& asKlinikStrasse,
                                      const std::string& asKlinikOrt,
                                      const std::string& asKlinikTelefon,
                                      const std::string& asVersionZeile);
    // Prints or previews that report; nDrucker indexes the printer list, a
    // negative one keeps the report's printer.
    virtual void DruckeBefund(TPatient* patAkt, TUntersuchung* usAkt,
                              const std::string& asKlinikName, const std::string& asKlinikStrasse,
                              const std::string& asKlinikOrt, const std::string& asKlinikTelefon,
                              const std::string& asVersionZeile, bool bVorschau, int nDrucker);

    // --- archive conversion (zuzovArchiv.cpp) -----------------------------------
    // An archived examination, new and not stored, the caller's: the archive
    // code of the source's kind, the PDF file as its read-only document, and
    // from a stored examination its key, period and findings (the document
    // marked compressed). Null for a kind that cannot be archived (notice),
    // a missing, empty or unreadable PDF file or another error (box).
    virtual TArchivUntersuchung* ErzeugeArchivUntersuchung(TUntersuchung* usAkt,
                                                           const std::string& asPDFDatei);
    virtual TArchivUntersuchung* ErzeugeArchivUntersuchung(const std::string& asEreignis,
                                                           const std::string& asPDFDatei,
                                                           TDateTime dtBeginn, TDateTime dtEnde);

    // --- Holter creation and settings (zuzovLZEKG.cpp) ----------------------------
    // The recorder's data file imported, analysed and stored under the
    // patient; the record is the caller's. The file is deleted once the
    // examination is stored. A failed import or store raises an Exception
    // naming the file, which is kept; nothing is stored then. So does an
    // analysis without the detectors and filters above (with bHES: without
    // hlsAnalyse), before the file is read.
    // The file holds the samples alone, no header: frames of one sample per
    // channel, channel 1 first; a sample of 2 bytes is unsigned little-endian
    // with its zero line at 2048, one of 1 byte unsigned with it at 128.
    // Positions (events, spikes, the part to analyse) count frames; dtEnde 0
    // takes the end from the file's size; the pauses are seconds.
    virtual TLangzeitEKG* ErzeugeLangzeitEKG(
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
        bool bHES, TStringList* slPatEventTexte);
    // The analysis-settings dialog; true when it ended with OK, the values
    // then read back (and, when the default box was shown and ticked,
    // written as the defaults; defaults the store refuses are told). Errors
    // are shown and give false.
    virtual bool EditLZEKGAnalyseParameter(
        int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal, int& nTachykardieSchlaege,
        int& nBradykardieSchlaege, int& nTachykardieHF, int& nBradykardieHF, int& nVTachHF,
        int& nSTachHF, double& dPause1, double& dPause2, double& dPause3, bool& bKeineSAusw,
        double& dVVorzeitProzent, double& dSVorzeitProzent, TEKGEreignisArten& eaArten,
        int& nStrMax, int& nStrMaxST, int& nStrMaxProInt, int& nStrMaxGlBezProInt,
        int& nStrMaxGlBez, int& nStrMinAbstGlBez, bool& bVorgabe, bool bVorgabeAnzeigen,
        TDateTime& dtAufzBeginn, bool& bHES, bool bBeginnAnzeigen, bool bHESMoeglich);
    // The defaults of new Holter examinations in the settings store. The
    // writers answer false when the key cannot be opened or a write fails;
    // the readers false when the key cannot be opened, write missing values
    // back with their defaults and apply the two-channel rule.
    virtual bool LZEKGAnalyseParameterInRegistrySchreiben(
        int nKanalAnzahl, int nAnalyseKanal, int nReferenzKanal, int nTachykardieSchlaege,
        int nBradykardieSchlaege, int nTachykardieHF, int nBradykardieHF, int nVTachHF,
        int nSTachHF, double dPause1, double dPause2, double dPause3, bool bKeineSAusw,
        double dVVorzeitProzent, double dSVorzeitProzent, bool bHES);
    virtual bool LZEKGAnalyseParameterAusRegistryLesen(
        int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal, int& nTachykardieSchlaege,
        int& nBradykardieSchlaege, int& nTachykardieHF, int& nBradykardieHF, int& nVTachHF,
        int& nSTachHF, double& dPause1, double& dPause2, double& dPause3, bool& bKeineSAusw,
        double& dVVorzeitProzent, double& dSVorzeitProzent, bool& bHES);
    virtual bool LZEKGStreifenAuswahlInRegistrySchreiben(TEKGEreignisArten eaArten, int nStrMax,
                                                         int nStrMaxST, int nStrMaxProInt,
                                                         int nStrMaxGlBezProInt, int nStrMaxGlBez,
                                                         int nStrMinAbstGlBez);
    virtual bool LZEKGStreifenAuswahlAusRegistryLesen(TEKGEreignisArten& eaArten, int& nStrMax,
                                                      int& nStrMaxST, int& nStrMaxProInt,
                                                      int& nStrMaxGlBezProInt, int& nStrMaxGlBez,
                                                      int& nStrMinAbstGlBez);

    // --- rehabilitation training operations (zuzovReha.cpp) -------------------
    using TRTAErzeugtEvent = std::function<void(TObject* sender, TRTAuswertung* rta, bool ok)>;
    // The training-place occupancy form (the facade's own, else one made for
    // this call) with nAnzahlPlaetze places, centred when a position is
    // -999999 or less; true when closed with OK. Errors are shown.
    virtual bool REBelegung(int nAnzahlPlaetze, int nFormLeft, int nFormTop);
    // A new stored training evaluation of the patient (chosen in the patient
    // dialog when null; the given one stays the caller's), its parameters
    // asked in their dialog or given; the caller owns it. With bTemporaer
    // its row is deleted again once built, the object keeping the data.
    // Null for an empty key, no patient, a cancelled dialog or a failure,
    // with nothing of it left stored.
    virtual TRTAuswertung* ErzeugeRehaAuswertung(TPatient* patAkt);
    virtual TRTAuswertung* ErzeugeRehaAuswertung(TPatient* patAkt, TDateTime dtBeginn,
                                                 TDateTime dtEnde, const std::string& asArten,
                                                 bool bTemporaer);
    virtual TRTAuswertung* ErzeugeRehaAuswertung(const std::string& asPatName,
                                                 const std::string& asPatSur);
    virtual TRTAuswertung* ErzeugeRehaAuswertung(const std::string& asPatName,
                                                 const std::string& asPatSur, TDateTime dtBeginn,
                                                 TDateTime dtEnde, const std::string& asArten,
                                                 bool bTemporaer, bool bAuto);
    // The parameters in a frame on parent (the one referenced, else a new
    // one); true once it is shown: the evaluation then lives on until the
    // frame ends and hands it to the handler. False, with nothing stored,
    // for an empty key, when no frame could be shown or after an error.
    bool ErzeugeRehaAuswertungFrame(const std::string& asPatName, const std::string& asPatSur,
                                    QPointer<TfrRTAuswPar>& frRTAuswPar, QWidget* parent, int nLeft,
                                    int nTop, TRTAErzeugtEvent handler, bool bTemporaer);
    // The load-profile editor offering nAnzahl (1..20) profiles with profile
    // nAuswahl shown first; its answer, committed on true. An error of the
    // editor reaches the caller after a rollback.
    virtual bool EditLastProfile(int nAnzahl, int nAuswahl);
    // A copy of profile nNummer with its key, the caller's; null outside
    // 1..20 or when the profiles cannot be read.
    virtual TLastProfil* LadeLastprofil(int nNummer);
    // The training-zone editor of the language (else asTxtSprache, else
    // "D"); its modal result.
    int EditTrainingsBereiche(const std::string& asSprache);
    // The zones of the language sorted by number, the caller's; null when
    // they cannot be read.
    TTrainingsBereichsList* GetTrainingsBereiche(const std::string& asSprache);

    // --- events ------------------------------------------------------------
    TDBObjectChangedEvent OnDBObjectChanged;
    TDBProgressEvent OnDBProgress;
    TDBUntersuchungLadenEvent OnDBUntersuchungLaden;
    TUntersuchungRequestEvent OnUntersuchungDrucken, OnUntersuchungXDTExportieren;
    TBefundDruckenEvent OnBefundDrucken;
    TREStatusEvent OnREStatusRequest, OnREStatusChanged;
    TREGeraetRequestEvent OnREGeraetRequest;
    TGruppeChangedEvent OnGruppeChanged;
    TTrainingsDatenChangedEvent OnTrainingsDatenChanged;
    TPatSurEvent OnTrainingsDatenExport, OnDiagnostikDatenChanged;
    TChipKarteEvent OnChipKarteSchreiben, OnEKGZuordnen;
    TPatMergedEvent OnPatMerged;
    TPatSurEvent OnPatRecordUpdated, OnPatRecordInserted, OnPatRecordDeleted;
    TPatSurEvent OnPatTrKDatRecordUpdated, OnPatTrKDatRecordInserted, OnPatTrKDatRecordDeleted;

    // --- event forwarders ---------------------------------------------------
    virtual void DBUntersuchungLaden(const std::string& asPK, bool& bCanLoad);
    void DiagnostikDatenChanged(const std::string& asPatSur) override;
    void TrainingsDatenChanged(const std::string& asPatSur, TPatTrKDat* ptkdAkt) override;
    void TrainingsDatenExport(const std::string& asPatSur) override;
    void REStatusRequest(int nPlatznummer, _TRehaEinheitTyp& retGeraet,
                         _TRehaEinheitStatus& resZustand, std::string& asPatientenKey,
                         std::string& asPatientenName) override;
    void REStatusChanged(int nPlatznummer, _TRehaEinheitTyp& retGeraet,
                         _TRehaEinheitStatus& resZustand, std::string& asPatientenKey,
                         std::string& asPatientenName) override;
    void REGeraetRequest(int nPlatznummer, _TRehaEinheitTyp& retGeraet) override;
    void GruppeChanged(int nLaufZeit, std::string asGruppenName) override;
    void ChipKarteSchreiben(const std::string& asPatName, const std::string& asPatSur,
                            unsigned int unCCID, int nFormLeft, int nFormTop) override;
    void EKGZuordnen(const std::string& asPatName, const std::string& asPatSur, unsigned int unCCID,
                     int nFormLeft, int nFormTop) override;

    // --- IZuzOV ----------------------------------------------------------------
    void DBProgress(const std::string& asString1, const std::string& asString2,
                    const std::string& asString3, int nProzent) override;
    void PatRecordInserted(const std::string& key) override;
    void PatRecordUpdated(const std::string& key) override;
    void PatRecordDeleted(const std::string& key) override;
    void PatTrKDatRecordInserted(const std::string& key) override;
    void PatTrKDatRecordUpdated(const std::string& key) override;
    void PatTrKDatRecordDeleted(const std::string& key) override;

    int GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                     const std::string& k4, const std::string& k5, int def) override;
    std::string GetSysParString(const std::string& k1, const std::string& k2, const std::string& k3,
                                const std::string& k4, const std::string& k5,
                                const std::string& def) override;
    double GetSysParDouble(const std::string& k1, const std::string& k2, const std::string& k3,
                           const std::string& k4, const std::string& k5, double def) override;
    void GetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                       const std::string& k4, const std::string& k5,
                       TMemoryStream* target) override;
    void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                      const std::string& k4, const std::string& k5, int value) override;
    void SetSysParString(const std::string& k1, const std::string& k2, const std::string& k3,
                         const std::string& k4, const std::string& k5,
                         const std::string& value) override;
    void SetSysParDouble(const std::string& k1, const std::string& k2, const std::string& k3,
                         const std::string& k4, const std::string& k5, double value) override;
    void SetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                       const std::string& k4, const std::string& k5,
                       TMemoryStream* source) override;
    // The blob of a system parameter in a new stream at position 0: a copy
    // of def (empty without one) when there is no row.
    std::unique_ptr<TMemoryStream> GetSysParBlobStream(const std::string& k1, const std::string& k2,
                                                       const std::string& k3, const std::string& k4,
                                                       const std::string& k5, TMemoryStream* def);
    // The referrer book from its system parameter (empty without one); the
    // caller owns it. Null when the parameter or the book in it could not
    // be read (the error is shown in one box): an empty book saved then
    // would replace the stored one. Errors do not leave it.
    TZuweiserAdressen* LoadZuweiserAdressen() override;
    // Stores the book (flag false: its table's rows first) when it differs
    // from the book loaded; the stored one is replaced only while it is still
    // the one loaded. Where another workstation stored meanwhile, this book's
    // added, changed and deleted referrers are applied to the other's book
    // and that is stored (the book holds it afterwards); a referrer both
    // changed keeps the other's version and the user is told. A book not
    // loaded here replaces the stored one. True when the stored book holds
    // this one; false for a null book, a book that cannot be written
    // (after a failed read, a text outside Windows-1252) and on errors
    // (shown in one box), which do not leave it.
    bool SaveZuweiserAdressen(TZuweiserAdressen* book, bool flag) override;
    std::string GetPKNotfall(TIBDatabase* db) override;
    // The text-module picker with the language given, else asTxtSprache,
    // else "D"; errors reach the caller.
    std::string GetTextBausteine(const std::string& text, const std::string& language) override;
    // --- examinations of a list row (zuzovDirektLaden.cpp) ---------------------
    // Only with a handler: the patient loaded, handed over with the
    // examination (which stays the caller's) and freed.
    void BefundDrucken(const std::string& patientKey, TUntersuchung* examination) override;
    // The examination of a row as a record of its class, read from the main
    // database unless the host refuses; bOhneBlobDaten skips the blob
    // children. Null when refused, when the code has no class or when no
    // row has the key. The caller owns the record.
    TUntersuchung* UntersuchungDirektLaden(const std::string& key, const std::string& ereignis,
                                           bool bOhneBlobDaten) override;
    // Edits and saves the examination's findings record; true without one
    // for spirometry, false for kinds without findings.
    bool UntersuchungKommentieren(TUntersuchung* examination, TIBTransaction* tr,
                                  bool bReadFirst) override;
    // Loads the examination and hands it (possibly null) to the print event,
    // then frees it.
    void UntersuchungDrucken(const std::string& key, const std::string& ereignis) override;
    // The same with the export event, whose handler takes the examination
    // over; without a handler it is freed.
    void UntersuchungXDTExportieren(const std::string& key, const std::string& ereignis) override;

    // --- modal choices (zuzovAuswahl.cpp) --------------------------------------
    // The patient or training group chosen in its dialog, read from the
    // database; null when cancelled, on an error (shown) or when the chosen
    // row is gone by OK. The caller owns the record.
    virtual TPatient* PatientAuswaehlen();
    // nPlaetze: the training places the group dialog lays out.
    virtual TTrGruppe* TrGruppeAuswaehlen(int nPlaetze);
    // The examination chosen in the selection dialog of the patient's
    // examinations (trainings for awReha), loaded as its class; null for an
    // empty key, when the patient has none (notice) or when cancelled.
    TUntersuchung* UntersuchungAuswaehlen(const std::string& patientKey,
                                          const std::string& patientName,
                                          const std::string& targetPatientKey,
                                          bool emergency) override;
    // The training chosen among the patient's trainings (awReha only); an
    // examination of another class is freed and null answered.
    virtual TRehaTraining* TrainingAuswaehlen(const std::string& patientKey);

    // --- embedded lists (zuzovAuswahlFrames.cpp) --------------------------------
    // Shows the patient's examinations (trainings for awReha) in frame, a new
    // frame of the facade's when null, placed in parent; the last row is
    // current. Edit only outside emergency mode; edit and delete enabled
    // with rows; bHinweis shows the notice for none. False for a null
    // parent, when activation fails (a frame made here is deleted) or when
    // nothing can be listed (the frame is deleted and frame null).
    virtual bool UAuswahlFrameAnzeigen(TfrUAusw*& frame, QWidget* parent, int left, int top,
                                       const std::string& patientKey, bool bNotfall, bool bEdit,
                                       bool bDelete, bool bHinweis,
                                       std::function<void()> onDblClick,
                                       std::function<void()> onResize);
    // Closes the list and deletes the frame; frame null.
    virtual void UAuswahlFrameLoeschen(TfrUAusw*& frame);
    // Shows the patient list in frame (a new frame of the facade's when
    // null) in parent, the eight buttons by the switches in their order,
    // and remembers it: on the emergency patient, edit and delete are
    // disabled and the grid has no double-click handler; onScroll hears of
    // every move. Needs an active facade; errors are shown and give false.
    // onPatient is accepted and not used.
    bool PatAuswahlFrameAnzeigen(TfrPatVerw*& frame, QWidget* parent, int left, int top, bool bEdit,
                                 bool bNeu, bool bDelete, bool bParameter, bool bChipCard,
                                 bool bEKG, bool bParamExport, bool bHelp,
                                 std::function<void()> onDblClick, TPatScrollEvent onScroll,
                                 TPatientEvent onPatient = {});
    // Closes the list and deletes the frame, forgetting it when remembered.
    void PatAuswahlFrameLoeschen(TfrPatVerw*& frame);
    // After each move of the embedded patient list.
    void ibquPatListAfterScroll(TIBCustomDataSet* dataSet);

    // --- practice-system requests (zuzovXDT.cpp) --------------------------------
    // The patient key of an internal or external patient ID; empty when none.
    virtual std::string XDTGetPKPatient(const std::string& asID, bool bIntID);
    // Patient key, examination key and event code a request names; the
    // test identifier translated first, the date text passed as it comes.
    virtual void XDTGetPKUntersuchung(const std::string& asExtID, const std::string& asGVK,
                                      const std::string& asDatum, std::string& asPatSur,
                                      std::string& asUSur, std::string& asUKuerzel,
                                      bool bZeitstempel);
    virtual std::string XDTGVK2UKuerzel(const std::string& asGVK);
    virtual std::string UKuerzel2XDTGVK(const std::string& asUKuerzel);
    // Sets the exported flag in the stored evaluation record (values changed
    // in memory are replaced by the stored ones first), in the default
    // transaction, which runs again afterwards when it ran before. Errors
    // reach the caller after the commit.
    virtual void SetzeExportFlag(TUntersuchung* usAkt, bool bExport);

    // --- generic record operations (zuzovDBObject.cpp) ----------------------
    // The record's dialog; OK fires OnDBObjectChanged. 0 for null.
    int Edit(TDBObject* record) override;
    void DBObjectChanged(TDBObject* record) override;
    // Connect around the call; the record edits and saves itself in tr
    // (committed or rolled back retaining) or in the default transaction,
    // which runs again afterwards when it ran before. A commit whose answer
    // is lost is settled as SaveToDB settles it; that and a failing
    // transaction give false and the error box.
    virtual bool EditAndSaveToDB(TDBObject* record, TIBTransaction* tr, bool bReadFirst);
    // In the default transaction, committed on success and rolled back
    // otherwise; an exception rolls it back and reaches the caller, the
    // facade then staying active. A commit whose answer is lost and that
    // is not found stored gives false and the error box.
    bool SaveToDB(TDBObject* record) override;
    virtual bool ReadFromDB(TDBObject* record);
    // The new key, "" on failure (with the error box); the default
    // transaction is not restarted.
    virtual std::string InsertIntoDBSur(TDBObject* record);
    // The patient read from the main database as it is (no activation);
    // null for an empty key or after an error, shown in a box.
    TPatient* LadePatient(const std::string& patientKey) override;
    virtual TPatient* LadePatientCCID(unsigned int nCCID);
    virtual std::string GetPKPatientCCID(unsigned int nCCID);
    std::string GetPKTrPatBeginn(const std::string& patientKey, TDateTime beginn);
    // Errors are shown and give false.
    virtual bool UntersuchungLoeschen(const std::string& key);
    bool PatientLoeschen(const std::string& patientKey);
    // Mode 1: the examination; 2: the examination and, when it was the
    // last, the patient; 3: the patient.
    bool UntersuchungPatientLoeschen(const std::string& key, const std::string& patientKey,
                                     int mode);
    // The patient's examinations; -1 empty key, -2 no connection, -3 the
    // query failed, -4 no data module.
    int UntersuchungsAnzahl(const std::string& patientKey);

    // --- texts (zuzovTexte.cpp) --------------------------------------------------
    // Short or long text of the abbreviation in the language (else
    // asTxtSprache, else "D"); "" for none. Errors reach the caller.
    std::string GetText(const std::string& kuerzel, bool bLang,
                        const std::string& language) override;
    std::string GetNewTempFileName(const std::string& prefix) override;
    // The newest unread blood-pressure measurement of the patient.
    virtual bool NeueLBDMVorhanden(const std::string& patientKey, std::string& key);

    bool GetbDovrane() const override { return bDovrane; }
    bool GetbTrevik() const override { return bTrevik; }
    bool GetbMiniMerge() const override { return bMiniMerge; }
    std::string GetasTxtSprache() const override { return asTxtSprache; }
    std::string GetasSoftwareName() const override { return asSoftwareName; }
    bool GetbUseAltDB() const override { return bUseAltDB; }
    std::string GetasAltRawFilePath() const override { return altRawFilePath_; }
    std::string GetasRawFilePath() const override { return asRawFilePath_; }
    int GetnSleepTime() const override { return nSleepTime; }
    TAnwendung GetawTyp() const override { return awTyp; }
    bool GetbGenExtId() const override { return bGenExtId; }
    TDBMultiFile* GetdbmfZuzOV() const override { return dbmfZuzOV; }

    // --- ILZEKGHost: what the host supplied for the Holter analysis -----------
    TEKGAnalyse* GetekgaEKGAnalyse() const override { return ekgaEKGAnalyse; }
    TEKGAnalyse* GetekgaEKGAnalyseReferenz() const override { return ekgaEKGAnalyseReferenz; }
    TEKGAnalyse* GetekgaPlaus1() const override { return ekgaPlaus1; }
    TEKGAnalyse* GetekgaPlaus2() const override { return ekgaPlaus2; }
    TEKGAnalyse* GetekgaPlaus3() const override { return ekgaPlaus3; }
    TSignalFilter* GetsfLZEKGK() const override { return sfLZEKGK; }
    TSignalFilter* GetsfLZEKGTP() const override { return sfLZEKGTP; }
    THESInterpretation* GethlsAnalyse() const override { return hlsAnalyse; }
    bool GetbLZEKGStatOrgSave() const override { return bLZEKGStatOrgSave; }
    bool GetbLZEKGEStatOrgSave() const override { return bLZEKGEStatOrgSave; }
    bool GetbCheckAndCreateFiles() const override { return bCheckAndCreateFiles; }

protected:
    // The evaluation the creating operations build and store.
    virtual std::unique_ptr<TRTAuswertung> NeueRehaAuswertung(const std::string& asPatName,
                                                              const std::string& asPatSur);

private:
    void CreateDataModule();
    TIBDatabase* MainDatabase();
    // The language asked for, else asTxtSprache, else "D".
    std::string TextSprache(const std::string& language) const;
    // Activation (kept after an exception), wait cursor and the default
    // transaction around a record operation; failed is its neutral result.
    // A lost commit answer of an insert is settled by the record's row, that
    // of an update by the values the rows hold.
    enum class TSchreiben { Nichts, Einfuegen, Aendern };
    template <class R, class Fn>
    R InDefaultTransaction(TDBObject* record, R failed, bool restart, Fn&& operation,
                           TSchreiben schreiben = TSchreiben::Nichts);
    // SaveToDB within the activation and the default transaction.
    bool Speichern(TDBObject* record);
    // An edit-and-save loop (edit) in tr that may write records; commit or
    // rollback ends tr when it is still running. The commit is settled by
    // what the loop wrote: the rows of the records it inserted, else the
    // values its updates changed; so is a transaction the connection ended.
    bool EditAndSaveIn(const std::vector<TDBObject*>& records, TIBTransaction& tr,
                       const std::function<bool(TIBTransaction&)>& edit,
                       const std::function<void()>& commit, const std::function<void()>& rollback);
    // The store template of every kind, within its frame.
    std::string Speichere(const TUArt& art, TUntersuchung* u, TPatient* patient, TLastProfil* lp);
    // The store of the frames that check first and then connect, without
    // the error box: errors pass.
    std::string SpeichereVerbunden(const TUArt& art, TUntersuchung* u, TPatient* patient,
                                   const std::function<TLastProfil*()>& lastProfil);
    // Steps 5 to 16 of a store: link, name, insert, commit or roll back.
    std::string Einfuegen(const TUArt& art, TUntersuchung& u, TPatient& patient, TLastProfil* lp);
    // The update template within its frame.
    bool Aktualisiere(const TUArt& art, TUntersuchung* u);
    // The load template: reads key into given or a new object; see Lade...
    using TNeueUntersuchung = std::unique_ptr<TUntersuchung> (*)(TdmPat* dm);
    TUntersuchung* Lade(const std::string& key, TUntersuchung* given, TNeueUntersuchung neu);
    // Links an examination to the facade for its progress and keys.
    void Verknuepfe(TUntersuchung& u);
    // A new evaluation linked to the facade, its children stamped with the
    // host program.
    std::unique_ptr<TRTAuswertung> RehaAuswertung(const std::string& asPatName,
                                                  const std::string& asPatSur);
    // An examination whose insert into the main database has no answer yet
    // (UnsettledInsert.h) stored there first, as storing it again stores
    // it; false when that failed (box shown).
    bool UngeklaertSpeichern(const TDestArt& art, TUntersuchung& u, TPatient& patient);
    // The copy template; reloaded tells whether u holds its main row again.
    std::string KopiereDest(const TDestArt& art, TUntersuchung* u, TPatient* patient,
                            bool* reloaded = nullptr);
    // The Holter raw-data file into the destination's folder, after the
    // folder's leftovers are settled; false when it could not be copied (box
    // shown). kopie: the file this call made, unfinished, to be published
    // before the destination's commit.
    bool KopiereRohdaten(TUntersuchung& u, std::shared_ptr<TUnfinishedRawFile>& kopie);
    // Whether a row of the destination database names the raw file. Raises
    // when the database cannot be asked.
    bool RohdateiInZielZeile(const std::string& name);
    // Whether a row of the facade's database names the raw file; the facade
    // is connected for the question when it is inactive. Raises when the
    // database cannot be asked.
    bool RohdateiInZeile(const std::string& name);
    // The mark (DatabaseMark.h) of the database the facade stores in, the
    // facade connected for it; EKeineDatenbankVerbindung when the activation
    // fails (its box shown), EIBError when the database cannot be asked.
    std::string RohdatenDatenbank();
    // Puts the source's keys back and reads its main rows into u again.
    bool LiesZurueck(TUntersuchung& u, const TSchluessel& schluessel);
    // Transfer mark and export flags on the source's own rows: whether they
    // are stored (nullopt: cannot be told). A commit whose answer is lost is
    // settled by the row's mark; grund then holds the connection's message,
    // or the database's where it refused the mark.
    std::optional<bool> MarkiereUebertragen(const TDestArt& art, TUntersuchung& u,
                                            std::string& grund);
    // The destination's copy, under the destination patient ziel, of an
    // earlier transfer of u that left no mark on u and that holds u as it
    // is now; empty when there is none or u is marked; nullopt when the
    // destination cannot be asked (box shown).
    std::optional<std::string> FruehereKopie(const TDestArt& art, TUntersuchung& u, TPatient& ziel);
    // A child's event code and the host program's name and version.
    void Stempele(TDBObject& child, const char* code) const;
    TSysParOperations SysPar();
    void Aktivieren();
    void Deaktivieren();
    void LeseDBVersion();
    void ErzeugeLastProfile();
    void ErzeugeBelegungsForm();
    void ReadComputerName();
    void ReadMainValues(TRegistry& reg);
    // The main values as the facade has them without settings.
    void UseDefaultValues();
    // What beginning the settings file anew loses, a sentence.
    static std::string NeubeginnVerlust();
    void ReadDestValues(TRegistry& reg);
    void ReadAltDBValues(TRegistry& reg);
    // Stores a setter's value unless loading, then normalises and saves.
    template <class T>
    void SetAndSave(T& member, const T& value);

    // Frames of the embedded lists made by the facade, deleted with it.
    template <class Frame>
    Frame* NeuerFrame(QWidget* parent);
    void LoescheFrames();
    std::vector<QPointer<QWidget>> frames_;
    // The embedded patient list: its frame, the emergency patient's key, the
    // grid's double-click handler when embedded and the host's callback.
    QPointer<TfrPatVerw> patFrame_;
    std::string pkNotfall_;
    std::function<void()> patDblClick_;
    TPatScrollEvent patScroll_;

    bool loading_ = false;
    bool aktiv_ = false;
    // The settings error last shown: the constructor and Loaded both read
    // the settings, and a damaged file is reported once.
    std::string settingsError_;
    // This workstation's copies of the settings file are offered once a start.
    bool settingsCopiesOffered_ = false;
    // Why the last writer of the Holter defaults answered false.
    std::string vorgabeFehler_;
    // The facade writes back the values it read and repaired after loading,
    // none a host set: a store that refuses them was told when read.
    bool ownValuesOnly_ = false;
    bool destAktiv_ = false;
    TdmPat* dmPat_ = nullptr;  // owned through the component tree
    std::unique_ptr<TLastProfile> lastProfile_;
    std::unique_ptr<TfmBelegung> fmBelegung_;
    TDBVersion dbVersion_;

    std::string asServerName_, asDBFile_, asUNCFileName_, asLocalName_, asRawFilePath_;
    TProtocol ibpProtocol_ = TCP;
    bool bNetzwerkFaehig_ = false;
    int nMaxMemoryStreamSize_ = 0;
    int nCompLevel_ = 0;
    bool bDoNotCheckCreateFiles_ = false;
    std::string altDBName_, altDBBeschreibung_, altDBRawPath_;
    // Raw-data path of the alternative database last chosen or defaulted.
    std::string altRawFilePath_;
};
