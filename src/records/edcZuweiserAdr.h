#pragma once
// The installation's book of referring physicians: one list of referrers
// kept as one binary stream (version 1) in a system parameter or a file,
// mirrored into an in-memory table that the referrer dialog shows and edits.
// Strings are UTF-8 here and Windows-1252 in the stream.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Strings.h"

class TMemoryTable;
class TStream;
class TdmPat;

// A stream whose list or record version is not 1.
class EWrongZWVersion : public Exception {
public:
    EWrongZWVersion();
};

class TZuweiserAdresse : public TObject {
public:
    TZuweiserAdresse() = default;

    int32_t nVersion = 1;
    bool Aktiv = false;
    AnsiString Surrogat;
    AnsiString ZID;
    AnsiString MatchCode;
    AnsiString Praxis1, Praxis2, Praxis3, Praxis4;
    AnsiString StrasseNr;
    AnsiString PLZ;
    AnsiString Ort;
    AnsiString Telefon;
    AnsiString Fax;
    AnsiString EMail;
    AnsiString Frei1, Frei2, Frei3, Frei4;

    // One record of the stream; errors are shown in the error box and give
    // false. A failed read leaves the record partly read. Write refuses a
    // text outside Windows-1252 and a key longer than its field in the
    // dialog's table (ZuweiserFelder.h), naming the field.
    virtual bool Read(TStream* stream);
    virtual bool Write(TStream* stream);
};

// Order of two referrers for SetlscAktSort: <0, 0, >0.
using TZuweiserSortCompare = int (*)(const TZuweiserAdresse*, const TZuweiserAdresse*);

class TZuweiserAdressen : public TObject {
public:
    // dmPat issues keys for new referrers; null: no keys are issued.
    explicit TZuweiserAdressen(TdmPat* dmPat);
    ~TZuweiserAdressen() override;
    TZuweiserAdressen(const TZuweiserAdressen&) = delete;
    TZuweiserAdressen& operator=(const TZuweiserAdressen&) = delete;

    int32_t nVersion = 1;
    TZuweiserSortCompare lscAktSort = nullptr;
    std::unique_ptr<TMemoryTable> rxmdZwAdr;  // the dialog's mirror of the list
    AnsiString asSortField;
    AnsiString asAktSurrogat;  // the row Edit shows first, and the referrer chosen there
    bool bSortDesc = false;
    TdmPat* dmPat = nullptr;  // not owned
    bool bNurAktive = false;

    int Count() const { return static_cast<int>(items_.size()); }
    // Appends a, giving it a new key when it has none and there is a data
    // module (key failures reach the caller, a is not added then); its
    // 1-based position, -1 for null. A key the book already holds is
    // refused with EListError naming it; a is not added then.
    int AddZuweiserAdresse(std::unique_ptr<TZuweiserAdresse> a);
    // Deletes the referrer at 1-based position i; no such position: nothing.
    void DeleteZuweiserAdresse(int i);
    // Referrer at 1-based position i; null out of range.
    TZuweiserAdresse* GetZuweiserAdressen(int i) const;
    // First match, or null. Match code and ID compare trimmed of blanks and
    // control characters with a to z upper-cased; the key compares exactly.
    TZuweiserAdresse* GetZuweiserAdressenByMatchCode(const AnsiString& m) const;
    TZuweiserAdresse* GetZuweiserAdressenByID(const AnsiString& z) const;
    TZuweiserAdresse* GetZuweiserAdressenBySurrogat(const AnsiString& k) const;
    virtual void Clear();

    // The book from a stream (cleared first unless append). An empty stream
    // is an empty book. Counts are checked against the bytes left; a bad
    // version, count, short stream or bytes after the book's end are shown
    // in the error box and give false, keeping the referrers read before
    // the failure and nothing after it. The book then refuses Write until
    // a Read succeeds.
    virtual bool Read(TStream* stream, bool append);
    // The book into a stream; listIsCurrent false takes the table's rows
    // first. Refused (error box, false) after a failed Read.
    virtual bool Write(TStream* stream, bool listIsCurrent);
    // From and to a file; a file that cannot be opened or created is shown
    // in an error box captioned "Fehler" and gives false. A file a save cut
    // off is loaded as it was before that save (LoadSavedFile: told); where
    // nothing holds that any more, the user may begin an empty book in its
    // place. A book whose load from a file was refused is not saved over
    // that file until a load of it succeeds; one that never loaded it whole
    // does not replace it where a save cut it off. SaveToFile leaves the
    // file alone when the book cannot be written.
    virtual bool LoadFromFile(const AnsiString& name);
    virtual bool SaveToFile(const AnsiString& name);
    // The last Read failed.
    bool LeseFehler() const { return bLeseFehler_; }

    // The stream form the installation held when the book was read from
    // it (ZuweiserAblage.h); none: the book was not read from there.
    const std::optional<std::string>& GespeicherteFassung() const { return gespeichert_; }
    void SetGespeicherteFassung(std::optional<std::string> bytes)
    {
        gespeichert_ = std::move(bytes);
    }
    // The list differs from its stored form: a referrer added, changed or
    // deleted, or another sort or filter. True without a stored form.
    bool Geaendert() const;
    // How the list and its stored form differ, referrer by referrer (by
    // key; those without key by their content), each named by its match
    // code, else its practice: the list's referrers its stored form does
    // not hold as they are (added or changed since), what writing the
    // stored form back over the list loses; and the stored form's that the
    // list does not hold as they are (deleted or changed since), what that
    // brings back.
    struct TAbweichungen {
        std::vector<AnsiString> seither, davor;
        int gespeichert = 0;  // the referrers of the stored form
        bool lesbar = true;   // the stored form was read whole
    };
    TAbweichungen Abweichungen() const;
    // Another writer left `gespeichert`: the list becomes the book read
    // from it with this book's changes since its own stored form applied,
    // referrer by key (where a key repeats, the n-th under it pairs with
    // the n-th; referrers without key pair by their content). A referrer both changed keeps the other's version
    // and its match code is added to konflikte. `gespeichert` becomes the
    // stored form. False when it cannot be read (shown).
    bool AenderungenUebertragen(const std::string& gespeichert,
                                std::vector<std::string>& konflikte);

    // The table mirror: list -> table (filter off afterwards; texts longer
    // than their fields kept whole), table -> list (in the table's order;
    // the list is replaced only once every row has become a referrer), and
    // the table's fields.
    void List2MD();
    void MD2List();
    void CreateFields();

    void SetasSortField(const AnsiString& s);
    void SetbSortDesc(bool b);
    void SetbNurAktive(bool b);
    // An empty or unknown sort field becomes "MatchCode".
    void CheckSortField();
    // Sorts the list itself with c, when c is new and not null.
    void SetlscAktSort(TZuweiserSortCompare c);

    // The referrer dialog on the table, showing asAktSurrogat's row first;
    // afterwards asAktSurrogat is the chosen referrer ("" unless chosen) and
    // the list holds the table's rows. True.
    bool Edit();

    // Table events
    void rxmdZwAdrBeforeInsert(TMemoryTable&) {}
    void rxmdZwAdrAfterInsert(TMemoryTable&) {}
    // A text with a character the stream cannot hold (Windows-1252) is
    // refused with EConvertError naming its field and the character, and
    // the texts the user changed that are longer than the dialog takes
    // ("Der Text im Feld „Telefon“ ist zu lang: höchstens 20 Zeichen.", one
    // line each; a text left as the row held it is kept whole); the row
    // stays as typed. A row without key gets one when there is a data module.
    void rxmdZwAdrBeforePost(TMemoryTable& table);
    // Sorts the table on the sort field.
    void rxmdZwAdrAfterPost(TMemoryTable& table);
    // Passes the active rows.
    void rxmdZwAdrOnFilterRecord(TMemoryTable& table, bool& accept);

    // Sorts the table on the sort field (case-insensitive); nothing for an
    // empty or unknown field.
    void SortiereMD();

private:
    struct TAenderungen;
    // The referrers added, changed and deleted since the stored form, and
    // the sort and filter; the stored form must be set.
    TAenderungen Aenderungen() const;
    void Anwenden(const TAenderungen& aenderungen, std::vector<std::string>& konflikte);

    // A new key from the data module's multi-key procedure; "" without one.
    AnsiString NeuerSchluessel() const;
    // A referrer without key gets a new one when there is a data module.
    void SchluesselGeben(TZuweiserAdresse& a) const;
    // Appends a as it is stored, whatever keys the book holds already.
    void Anhaengen(std::unique_ptr<TZuweiserAdresse> a);
    // False after a record that failed (it showed its error).
    bool LiesListe(TStream& stream, AnsiString& sortField);
    bool SchreibeListe(TStream& stream);
    // LoadFromFile but for what it keeps of the file.
    bool LadeDatei(const AnsiString& name);

    std::vector<std::unique_ptr<TZuweiserAdresse>> items_;
    // List2MD is filling the table from the list.
    bool bListeUebernehmen_ = false;
    bool bLeseFehler_ = false;
    std::optional<std::string> gespeichert_;
    // The files (their full paths) whose load was refused, and those
    // loaded whole.
    std::set<std::string> dateienVerweigert_, dateienGeladen_;
};
