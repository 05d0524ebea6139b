/*
 * Answers the calls that records make on the facade from public members a test sets beforehand,
 * and keeps traces of many calls for the test to check afterwards. Where a function member is set,
 * the call is passed on to it; otherwise a plain answer such as null, false or the caller's
 * default goes back. Integer parameters written through the facade can be read back, while string,
 * double and blob writes are dropped. Nothing is cleared between calls, so logs and counters grow
 * for as long as the object lives.
 */
#pragma once
// A facade stand-in that records progress reports, findings prints and
// text-module requests, and serves raw-data paths.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/edcDBObject.h"

// The function members are tested before they are called, because calling an empty std::function
// throws std::bad_function_call. A new one needs the same test.
class FakeZuzOV : public IZuzOV {
public:
    // DBProgress fills this by position, so the field order must match the order of its arguments.
    // Swapping two of the strings would still compile and mix up the reports.
    struct Progress {
        std::string action, object, detail;
        int percent;
    };
    std::vector<Progress> progress;
    // Both are handed out exactly as set, with no separator added, so whoever sets them must
    // include the trailing "/" if callers append a file name.
    std::string rawPath, altRawPath;
    // GetPKNotfall returns this for whichever database it is asked about; it is empty until a test
    // sets it.
    std::string pkNotfall;  // the emergency patient's key
    TAnwendung awTyp = awEKG;
    // Integer system parameters by their keys joined with "|".
    std::map<std::string, int> sysParInt;
    // Counts calls of SetSysParInt, including those that store the value already there, so a test
    // can tell a needless write from none. Entries a test puts into sysParInt itself are not
    // counted.
    int sysParIntWrites = 0;
    // Empty parts keep their separators: "A", "B" and three empty strings give "A|B|||". The parts
    // must not contain "|" themselves, or two different keys could give the same string. Tests
    // that fill sysParInt directly should build their keys here.
    static std::string SysParKey(const std::string& k1, const std::string& k2,
                                 const std::string& k3, const std::string& k4,
                                 const std::string& k5)
    {
        return k1 + "|" + k2 + "|" + k3 + "|" + k4 + "|" + k5;
    }
    // The events fired, in order, e.g. "DiagnostikDatenChanged QS1".
    std::vector<std::string> events;
    // Only reported through GetbUseAltDB. It does not switch the paths: GetasRawFilePath gives
    // rawPath and GetasAltRawFilePath gives altRawPath whatever it says.
    bool useAltDB = false;
    std::string textBausteine;  // what the picker answers
    int textBausteinRequests = 0;
    // The examination is kept as the bare pointer that was passed, neither copied nor owned, so it
    // may be followed only while the caller's object still lives.
    struct Print {
        std::string patientKey;
        TUntersuchung* examination;
    };
    std::vector<Print> prints;
    // What LadePatient answers; null without it. Keys asked for are kept.
    std::function<TPatient*(const std::string&)> ladePatient;
    // What LoadZuweiserAdressen answers (null without it) and what
    // SaveZuweiserAdressen does with a book and its flag (false without it).
    std::function<TZuweiserAdressen*()> ladeZuweiser;
    std::function<bool(TZuweiserAdressen*, bool)> speichereZuweiser;
    std::vector<std::string> geladenePatienten;
    // What UntersuchungDirektLaden answers (null without it) and what
    // UntersuchungKommentieren does (false without it).
    std::function<TUntersuchung*(const std::string& key, const std::string& ereignis)>
        untersuchungLaden;
    std::function<bool(TUntersuchung*, TIBTransaction*)> kommentieren;
    // The device type of a place (unchanged without it; may throw).
    std::function<void(int place, uint8_t& type)> geraet;
    // The host's side of the training-place exchanges (nothing without them;
    // may throw). Group notices are kept in events ("GruppeChanged 45|Name").
    using TPlatzStatus = std::function<void(int place, uint8_t& type, uint8_t& state,
                                            std::string& key, std::string& name)>;
    TPlatzStatus statusRequest, statusChanged;

    void DBProgress(const std::string& a, const std::string& o, const std::string& d,
                    int p) override
    {
        progress.push_back({a, o, d, p});
    }
    // Looks the key up with find instead of operator[], so that a read adds no entry of 0 and a
    // missing key gives def. A stored 0 is returned as 0, not as def.
    int GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                     const std::string& k4, const std::string& k5, int def) override
    {
        const auto found = sysParInt.find(SysParKey(k1, k2, k3, k4, k5));
        return found == sysParInt.end() ? def : found->second;
    }
    std::string GetSysParString(const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&,
                                const std::string& def) override
    {
        return def;
    }
    double GetSysParDouble(const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&, double def) override
    {
        return def;
    }
    // Leaves the stream as it was passed in, so the caller goes on with whatever it already held.
    void GetSysParBlob(const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, TMemoryStream*) override
    {
    }
    void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                      const std::string& k4, const std::string& k5, int value) override
    {
        sysParInt[SysParKey(k1, k2, k3, k4, k5)] = value;
        ++sysParIntWrites;
    }
    // Dropped without a trace: a later GetSysParString still answers with its caller's default.
    // The double and blob setters below behave the same way.
    void SetSysParString(const std::string&, const std::string&, const std::string&,
                         const std::string&, const std::string&, const std::string&) override
    {
    }
    void SetSysParDouble(const std::string&, const std::string&, const std::string&,
                         const std::string&, const std::string&, double) override
    {
    }
    void SetSysParBlob(const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, TMemoryStream*) override
    {
    }
    void DiagnostikDatenChanged(const std::string& key) override
    {
        events.push_back("DiagnostikDatenChanged " + key);
    }
    void TrainingsDatenExport(const std::string& key) override
    {
        events.push_back("TrainingsDatenExport " + key);
    }
    // Name comes before key in the event: name "Muster", key "QS1", card 7 at 10, 20 is logged as
    // "EKGZuordnen Muster|QS1|7|10|20". ChipKarteSchreiben uses the same layout.
    void EKGZuordnen(const std::string& name, const std::string& key, unsigned int chipCard,
                     int left, int top) override
    {
        events.push_back("EKGZuordnen " + name + "|" + key + "|" + std::to_string(chipCard) + "|" +
                         std::to_string(left) + "|" + std::to_string(top));
    }
    // Only the key is logged; the data pointer is neither looked at nor kept.
    void TrainingsDatenChanged(const std::string& key, TPatTrKDat*) override
    {
        events.push_back("TrainingsDatenChanged " + key);
    }
    void ChipKarteSchreiben(const std::string& name, const std::string& key, unsigned int ccid,
                            int left, int top) override
    {
        events.push_back("ChipKarteSchreiben " + name + "|" + key + "|" + std::to_string(ccid) +
                         "|" + std::to_string(left) + "|" + std::to_string(top));
    }
    // What SaveToDB and Edit answer (true and 0 without them); each call is
    // an event "SaveToDB" or "Edit" with the record's class name.
    std::function<bool(TDBObject*)> saveToDB;
    std::function<int(TDBObject*)> edit;
    bool SaveToDB(TDBObject* record) override
    {
        // Logged before the function runs, so the entry is there even if the function throws, and
        // events fired from inside it come after this one. Edit keeps the same order.
        events.push_back("SaveToDB " + ClassOf(record));
        return saveToDB ? saveToDB(record) : true;
    }
    int Edit(TDBObject* record) override
    {
        events.push_back("Edit " + ClassOf(record));
        return edit ? edit(record) : 0;
    }
    // Gives "null" for a null record, so that such a call can still be logged without following
    // the pointer.
    static std::string ClassOf(TDBObject* record) { return record ? record->ClassName() : "null"; }
    void DBObjectChanged(TDBObject* record) override
    {
        events.push_back("DBObjectChanged " + ClassOf(record));
    }
    // Texts by abbreviation; "" for others.
    std::map<std::string, std::string> texts;
    std::string GetText(const std::string& kuerzel, bool, const std::string&) override
    {
        const auto found = texts.find(kuerzel);
        return found == texts.end() ? "" : found->second;
    }
    // Makes up a name and creates no file. The counter goes up before it is used and is shared by
    // all prefixes: "a" and then "b" give "/tmp/a1.TMP" and "/tmp/b2.TMP". Each object counts for
    // itself, so two of them can give the same name.
    std::string GetNewTempFileName(const std::string& prefix) override
    {
        return "/tmp/" + prefix + std::to_string(++tempNames) + ".TMP";
    }
    int tempNames = 0;
    // These six notices leave nothing in events, so a test cannot tell from this object whether
    // they came.
    void PatRecordInserted(const std::string&) override {}
    void PatRecordUpdated(const std::string&) override {}
    void PatRecordDeleted(const std::string&) override {}
    void PatTrKDatRecordInserted(const std::string&) override {}
    void PatTrKDatRecordUpdated(const std::string&) override {}
    void PatTrKDatRecordDeleted(const std::string&) override {}
    TZuweiserAdressen* LoadZuweiserAdressen() override
    {
        return ladeZuweiser ? ladeZuweiser() : nullptr;
    }
    bool SaveZuweiserAdressen(TZuweiserAdressen* book, bool flag) override
    {
        return speichereZuweiser && speichereZuweiser(book, flag);
    }
    std::string GetPKNotfall(TIBDatabase*) override { return pkNotfall; }
    // Has no function to set: the request is logged and the answer is null.
    TUntersuchung* UntersuchungAuswaehlen(const std::string& key, const std::string& name,
                                          const std::string& target, bool emergency) override
    {
        events.push_back("UntersuchungAuswaehlen " + key + "|" + name + "|" + target + "|" +
                         (emergency ? "true" : "false"));
        return nullptr;
    }
    // nurParameter shows up only in the event; the function in untersuchungLaden is not told of
    // it.
    TUntersuchung* UntersuchungDirektLaden(const std::string& key, const std::string& ereignis,
                                           bool nurParameter) override
    {
        events.push_back("UntersuchungDirektLaden " + key + "|" + ereignis + "|" +
                         (nurParameter ? "true" : "false"));
        return untersuchungLaden ? untersuchungLaden(key, ereignis) : nullptr;
    }
    // readFirst likewise goes into the event alone, while kommentieren gets the examination and
    // the transaction.
    bool UntersuchungKommentieren(TUntersuchung* examination, TIBTransaction* tr,
                                  bool readFirst) override
    {
        events.push_back(std::string("UntersuchungKommentieren ") + (readFirst ? "true" : "false"));
        return kommentieren ? kommentieren(examination, tr) : false;
    }
    void UntersuchungDrucken(const std::string& key, const std::string& ereignis) override
    {
        events.push_back("UntersuchungDrucken " + key + "|" + ereignis);
    }
    void UntersuchungXDTExportieren(const std::string& key, const std::string& ereignis) override
    {
        events.push_back("UntersuchungXDTExportieren " + key + "|" + ereignis);
    }
    void REGeraetRequest(int place, uint8_t& type) override
    {
        events.push_back("REGeraetRequest " + std::to_string(place));
        if (geraet)
            geraet(place, type);
    }
    // Unlike REGeraetRequest this logs no event. The references are passed straight on, so what
    // the function assigns reaches the caller; without a function all four values stay as they
    // were.
    void REStatusRequest(int place, uint8_t& type, uint8_t& state, std::string& key,
                         std::string& name) override
    {
        if (statusRequest)
            statusRequest(place, type, state, key, name);
    }
    void REStatusChanged(int place, uint8_t& type, uint8_t& state, std::string& key,
                         std::string& name) override
    {
        if (statusChanged)
            statusChanged(place, type, state, key, name);
    }
    void GruppeChanged(int laufZeit, std::string name) override
    {
        events.push_back("GruppeChanged " + std::to_string(laufZeit) + "|" + name);
    }
    std::string GetTextBausteine(const std::string&, const std::string&) override
    {
        ++textBausteinRequests;
        return textBausteine;
    }
    void BefundDrucken(const std::string& patientKey, TUntersuchung* examination) override
    {
        prints.push_back({patientKey, examination});
    }
    TPatient* LadePatient(const std::string& patientKey) override
    {
        // Noted before the lookup, so keys that give null are kept too, and a key asked for twice
        // appears twice.
        geladenePatienten.push_back(patientKey);
        return ladePatient ? ladePatient(patientKey) : nullptr;
    }
    // From here on the answers are constants, except those taken from useAltDB, altRawPath,
    // rawPath and awTyp, which are read anew at each call, so a test may change them midway.
    bool GetbDovrane() const override { return false; }
    bool GetbTrevik() const override { return false; }
    bool GetbMiniMerge() const override { return false; }
    std::string GetasTxtSprache() const override { return "D"; }
    std::string GetasSoftwareName() const override { return "Test"; }
    bool GetbUseAltDB() const override { return useAltDB; }
    std::string GetasAltRawFilePath() const override { return altRawPath; }
    std::string GetasRawFilePath() const override { return rawPath; }
    int GetnSleepTime() const override { return 0; }
    TAnwendung GetawTyp() const override { return awTyp; }
    bool GetbGenExtId() const override { return false; }
    TDBMultiFile* GetdbmfZuzOV() const override { return nullptr; }
    bool GetbCheckAndCreateFiles() const override { return false; }
};
