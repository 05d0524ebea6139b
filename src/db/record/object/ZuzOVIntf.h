#pragma once
// What the layers below the facade may ask of it. The facade TZuzOV implements
// this interface; records, data module and dialogs hold it through edbAkt or
// their owner and never include the facade itself.

#include <cstdint>
#include <string>

class TDBObject;
class TIBTransaction;
class TMemoryStream;
class TPatient;
class TPatTrKDat;
class TIBDatabase;
class TDBMultiFile;
class TUntersuchung;
class TZuweiserAdressen;

// Kind of host program.
enum TAnwendung { awKeine, awEKG, awReha, awVetEKG, awEKGHL7 };

class IZuzOV {
public:
    virtual ~IZuzOV() = default;

    // Progress report of a long database step; fires the host's event when set.
    virtual void DBProgress(const std::string& action, const std::string& object,
                            const std::string& detail, int percent) = 0;

    // System parameters keyed by five strings; errors are shown and give the default.
    virtual int GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                             const std::string& k4, const std::string& k5, int def) = 0;
    virtual std::string GetSysParString(const std::string& k1, const std::string& k2,
                                        const std::string& k3, const std::string& k4,
                                        const std::string& k5, const std::string& def) = 0;
    virtual double GetSysParDouble(const std::string& k1, const std::string& k2,
                                   const std::string& k3, const std::string& k4,
                                   const std::string& k5, double def) = 0;
    virtual void GetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                               const std::string& k4, const std::string& k5,
                               TMemoryStream* target) = 0;
    virtual void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                              const std::string& k4, const std::string& k5, int value) = 0;
    virtual void SetSysParString(const std::string& k1, const std::string& k2,
                                 const std::string& k3, const std::string& k4,
                                 const std::string& k5, const std::string& value) = 0;
    virtual void SetSysParDouble(const std::string& k1, const std::string& k2,
                                 const std::string& k3, const std::string& k4,
                                 const std::string& k5, double value) = 0;
    virtual void SetSysParBlob(const std::string& k1, const std::string& k2, const std::string& k3,
                               const std::string& k4, const std::string& k5,
                               TMemoryStream* source) = 0;

    // The anamnesis of the patient changed; fires the host's event when set.
    virtual void DiagnostikDatenChanged(const std::string& patientKey) = 0;
    // The host exports the patient's training parameters.
    virtual void TrainingsDatenExport(const std::string& patientKey) = 0;
    // The host assigns an ECG to the patient; left and top place its dialog
    // (-999999: centred).
    virtual void EKGZuordnen(const std::string& patientName, const std::string& patientKey,
                             unsigned int chipCard, int left, int top) = 0;
    // The training prescription of the patient was edited and saved.
    virtual void TrainingsDatenChanged(const std::string& patientKey, TPatTrKDat* ptkdAkt) = 0;
    // The host writes the patient's training chip card.
    virtual void ChipKarteSchreiben(const std::string& patientName, const std::string& patientKey,
                                    unsigned int chipCard, int left, int top) = 0;

    // A record stored in the facade's default transaction (inserted when
    // new, else updated); false when it failed.
    virtual bool SaveToDB(TDBObject* record) = 0;
    // The record's edit dialog; its modal result, 0 for a null record.
    virtual int Edit(TDBObject* record) = 0;
    // A record was edited and confirmed; fires the host's event when set.
    virtual void DBObjectChanged(TDBObject* record) = 0;
    // The text of the abbreviation (long or short) in the language (empty:
    // the facade's); "" when there is none. Errors reach the caller.
    virtual std::string GetText(const std::string& kuerzel, bool bLang,
                                const std::string& language) = 0;
    // A new name in the temporary folder: prefix, time stamp, ".TMP".
    virtual std::string GetNewTempFileName(const std::string& prefix) = 0;

    // Record-changed notifications towards the host program.
    virtual void PatRecordInserted(const std::string& key) = 0;
    virtual void PatRecordUpdated(const std::string& key) = 0;
    virtual void PatRecordDeleted(const std::string& key) = 0;
    virtual void PatTrKDatRecordInserted(const std::string& key) = 0;
    virtual void PatTrKDatRecordUpdated(const std::string& key) = 0;
    virtual void PatTrKDatRecordDeleted(const std::string& key) = 0;

    // Referrer address book kept as a system-parameter blob; the caller owns the book,
    // which is null when the blob could not be read. The save answers whether the
    // stored book holds this one afterwards (it writes only a changed book, and
    // merges where another workstation stored meanwhile); errors are shown.
    virtual TZuweiserAdressen* LoadZuweiserAdressen() = 0;
    virtual bool SaveZuweiserAdressen(TZuweiserAdressen* book, bool flag) = 0;

    // Key of the emergency patient; a null db means the main database; empty on error.
    virtual std::string GetPKNotfall(TIBDatabase* db) = 0;

    // The text-module picker: starts with text; the picked text after OK,
    // text unchanged otherwise. An empty language means the facade's.
    virtual std::string GetTextBausteine(const std::string& text, const std::string& language) = 0;
    // Hands the examination of the patient to the host's findings print.
    virtual void BefundDrucken(const std::string& patientKey, TUntersuchung* examination) = 0;
    // The patient of that key, of the facade's host kind, read with its
    // owned records; null for an empty key or after a read error (shown).
    // The caller owns the patient (the layers here cannot delete it).
    virtual TPatient* LadePatient(const std::string& patientKey) = 0;

    // The chosen examination, owned by the caller; null when none.
    virtual TUntersuchung* UntersuchungAuswaehlen(const std::string& patientKey,
                                                  const std::string& patientName,
                                                  const std::string& targetPatientKey,
                                                  bool emergency) = 0;

    // The examination of that key and event code read with its children
    // (bNurParameter: without the bulk data); null when none or vetoed. The
    // caller owns it (the layers here cannot delete it).
    virtual TUntersuchung* UntersuchungDirektLaden(const std::string& key,
                                                   const std::string& ereignis,
                                                   bool bNurParameter) = 0;
    // Edits and stores the examination's findings (tr: the caller's, may be
    // null; bReadFirst: read before editing); true when stored.
    virtual bool UntersuchungKommentieren(TUntersuchung* examination, TIBTransaction* tr,
                                          bool bReadFirst) = 0;
    // Hands the examination of that key to the host's print / xDT export.
    virtual void UntersuchungDrucken(const std::string& key, const std::string& ereignis) = 0;
    virtual void UntersuchungXDTExportieren(const std::string& key,
                                            const std::string& ereignis) = 0;
    // The host's device type of a training place (1 .. 32).
    virtual void REGeraetRequest(int nPlatznummer, uint8_t& retGeraet) = 0;
    // The host's device type, state, patient key and name of a training
    // place written into the arguments; the form's values of a place handed
    // to the host after a change (it may write into them too).
    virtual void REStatusRequest(int nPlatznummer, uint8_t& retGeraet, uint8_t& resZustand,
                                 std::string& asPatientenKey, std::string& asPatientenName) = 0;
    virtual void REStatusChanged(int nPlatznummer, uint8_t& retGeraet, uint8_t& resZustand,
                                 std::string& asPatientenKey, std::string& asPatientenName) = 0;
    // The run time (minutes) or name of the assigned group changed.
    virtual void GruppeChanged(int nLaufZeit, std::string asGruppenName) = 0;

    // Settings of the facade that the layers below read.
    virtual bool GetbDovrane() const = 0;
    virtual bool GetbTrevik() const = 0;
    virtual bool GetbMiniMerge() const = 0;
    virtual std::string GetasTxtSprache() const = 0;
    virtual std::string GetasSoftwareName() const = 0;
    virtual bool GetbUseAltDB() const = 0;
    virtual std::string GetasAltRawFilePath() const = 0;
    virtual std::string GetasRawFilePath() const = 0;
    virtual int GetnSleepTime() const = 0;
    virtual TAnwendung GetawTyp() const = 0;
    virtual bool GetbGenExtId() const = 0;
    virtual TDBMultiFile* GetdbmfZuzOV() const = 0;
    virtual bool GetbCheckAndCreateFiles() const = 0;
};
