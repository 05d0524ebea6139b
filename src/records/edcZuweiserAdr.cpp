// The referrer list, its lookups and its stream form.

#include "records/edcZuweiserAdr.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "db/record/messages/ErrorBox.h"
#include "db/record/keys/SurrogateKeys.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "records/ZuweiserFelder.h"

namespace {

const StringTable kZuweiserTexteIds{
    {15330, "Diese Zuweiserliste kann mit dieser Softwareversion nicht verarbeitet werden."},
};

// Version, key count, active flag and 16 text counts of an empty record.
constexpr int64_t kKleinsterSatz = 4 + 4 + 1 + 16 * 4;
// Sort field count and the two flags after the records.
constexpr int64_t kListenEnde = 4 + 1 + 1;

// A counted text of the stream; it ends at its first zero byte.
AnsiString LiesText(TStream& stream)
{
    const int32_t n = stream.ReadInt32();
    std::string bytes = stream.ReadBytes(n);
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    return Utf8FromCp1252(bytes);
}

// Trimmed, a to z upper-cased.
std::string Vergleichsform(const std::string& s)
{
    return AsciiUpperCase(Trim(s));
}

template <class Member>
TZuweiserAdresse* Finde(const std::vector<std::unique_ptr<TZuweiserAdresse>>& items, Member member,
                        const std::string& wert, bool gefaltet)
{
    const std::string gesucht = gefaltet ? Vergleichsform(wert) : wert;
    for (const auto& a : items) {
        const std::string& s = (*a).*member;
        if ((gefaltet ? Vergleichsform(s) : s) == gesucht)
            return a.get();
    }
    return nullptr;
}

const char* const kSchreibenVerweigert =
    "Die Zuweiserliste wurde nicht vollständig gelesen und wird nicht gespeichert.";

// The file as the book knows it: its full path.
std::string DateiSchluessel(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path voll = std::filesystem::absolute(name, ec);
    return ec ? name : std::filesystem::weakly_canonical(voll, ec).string();
}

}  // namespace

const std::array<TZuweiserText, 16> kZuweiserTexte{{
    {"ZID", &TZuweiserAdresse::ZID, 60, "ZID"},
    {"MatchCode", &TZuweiserAdresse::MatchCode, 60, "Matchcode"},
    {"Praxis1", &TZuweiserAdresse::Praxis1, 60, "Praxisname 1"},
    {"Praxis2", &TZuweiserAdresse::Praxis2, 60, "Praxisname 2"},
    {"Praxis3", &TZuweiserAdresse::Praxis3, 60, "Praxisname 3"},
    {"Praxis4", &TZuweiserAdresse::Praxis4, 60, "Praxisname 4"},
    {"StrasseNr", &TZuweiserAdresse::StrasseNr, 60, "Strasse Nr."},
    {"PLZ", &TZuweiserAdresse::PLZ, 20, "PLZ"},
    {"Ort", &TZuweiserAdresse::Ort, 60, "Ort"},
    {"Telefon", &TZuweiserAdresse::Telefon, 20, "Telefon"},
    {"Fax", &TZuweiserAdresse::Fax, 20, "Fax"},
    {"Email", &TZuweiserAdresse::EMail, 60, "Email"},
    {"Frei1", &TZuweiserAdresse::Frei1, 255, nullptr},
    {"Frei2", &TZuweiserAdresse::Frei2, 255, nullptr},
    {"Frei3", &TZuweiserAdresse::Frei3, 255, nullptr},
    {"Frei4", &TZuweiserAdresse::Frei4, 255, nullptr},
}};

const TZuweiserText kZuweiserSurrogat{"Surrogat", &TZuweiserAdresse::Surrogat, 30, nullptr};

void ZuweiserTextPruefen(const TZuweiserText& feld, const AnsiString& text)
{
    try {
        Cp1252FromUtf8Exact(text);
    } catch (const EConvertError& e) {
        throw EConvertError(Format("%s: %s", feld.feld, e.Message()));
    }
}

void ZuweiserSchluesselPruefen(const AnsiString& key)
{
    ZuweiserTextPruefen(kZuweiserSurrogat, key);
    const std::size_t zeichen = Utf8Length(key);
    if (zeichen > std::size_t(kZuweiserSurrogat.groesse))
        throw EConvertError(Format("%s: Der Text \"%s\" hat %d Zeichen, das Feld fasst nur %d.",
                                   kZuweiserSurrogat.feld, key, int(zeichen),
                                   kZuweiserSurrogat.groesse));
}

EWrongZWVersion::EWrongZWVersion() : Exception(LoadStr(15330)) {}

namespace {

// A version read where the format keeps one: 1, a later one the software
// cannot read, or, far beyond any, what is left of a damaged stream.
void VersionPruefen(int32_t version)
{
    if (version == 1)
        return;
    if (version > 1 && version < 100)
        throw EWrongZWVersion();
    throw EReadError(Format(
        "Die Zuweiserliste ist beschädigt: An der Stelle einer Formatversion steht %d.", version));
}

}  // namespace

// --- TZuweiserAdresse ---------------------------------------------------------

bool TZuweiserAdresse::Read(TStream* stream)
{
    if (!stream)
        return false;
    return ShownErrors([&] {
        nVersion = stream->ReadInt32();
        VersionPruefen(nVersion);
        Surrogat = LiesText(*stream);
        Aktiv = stream->ReadByte() != 0;
        for (const TZuweiserText& t : kZuweiserTexte)
            this->*t.member = LiesText(*stream);
    });
}

bool TZuweiserAdresse::Write(TStream* stream)
{
    if (!stream)
        return false;
    return ShownErrors([&] {
        stream->WriteInt32(nVersion);
        // The dialog's table would cut a longer key, and the referrer with
        // it would lose its patients: refused here.
        ZuweiserSchluesselPruefen(Surrogat);
        stream->WriteString(Surrogat);
        stream->WriteByte(Aktiv ? 1 : 0);
        for (const TZuweiserText& t : kZuweiserTexte) {
            ZuweiserTextPruefen(t, this->*t.member);
            stream->WriteString(this->*t.member);
        }
    });
}

// --- TZuweiserAdressen: the list ---------------------------------------------

TZuweiserAdressen::~TZuweiserAdressen()
{
    Clear();
}

AnsiString TZuweiserAdressen::NeuerSchluessel() const
{
    if (!dmPat || !dmPat->ibspGetSurMul)
        return "";
    TIBStoredProc& proc = *dmPat->ibspGetSurMul;
    if (!proc.Transaction())
        return DrawSurrogateKeys(proc, proc.Database(), nullptr, 1).front();
    TIBTransactionGuard guard(*proc.Transaction());
    AnsiString key = DrawSurrogateKeys(proc, proc.Database(), proc.Transaction(), 1).front();
    try {
        guard.Commit();
    } catch (const EIBCommitUnknown&) {
        // The key comes from a sequence, which no rollback takes back: it is
        // never drawn again, whatever became of the commit.
    }
    return key;
}

void TZuweiserAdressen::SchluesselGeben(TZuweiserAdresse& a) const
{
    if (a.Surrogat.empty() && dmPat)
        a.Surrogat = NeuerSchluessel();
}

void TZuweiserAdressen::Anhaengen(std::unique_ptr<TZuweiserAdresse> a)
{
    SchluesselGeben(*a);
    items_.push_back(std::move(a));
}

// Two referrers under one key would share their patients, and the book
// could no longer tell them apart: refused. Several without key stay.
int TZuweiserAdressen::AddZuweiserAdresse(std::unique_ptr<TZuweiserAdresse> a)
{
    if (!a)
        return -1;
    SchluesselGeben(*a);
    if (!a->Surrogat.empty() && GetZuweiserAdressenBySurrogat(a->Surrogat))
        throw EListError(
            Format("Die Zuweiserliste enthält bereits einen Zuweiser mit dem Schlüssel \"%s\".",
                   a->Surrogat));
    items_.push_back(std::move(a));
    return Count();
}

void TZuweiserAdressen::DeleteZuweiserAdresse(int i)
{
    if (i >= 1 && i <= Count())
        items_.erase(items_.begin() + (i - 1));
}

TZuweiserAdresse* TZuweiserAdressen::GetZuweiserAdressen(int i) const
{
    return i >= 1 && i <= Count() ? items_[std::size_t(i - 1)].get() : nullptr;
}

TZuweiserAdresse* TZuweiserAdressen::GetZuweiserAdressenByMatchCode(const AnsiString& m) const
{
    return Finde(items_, &TZuweiserAdresse::MatchCode, m, true);
}

TZuweiserAdresse* TZuweiserAdressen::GetZuweiserAdressenByID(const AnsiString& z) const
{
    return Finde(items_, &TZuweiserAdresse::ZID, z, true);
}

TZuweiserAdresse* TZuweiserAdressen::GetZuweiserAdressenBySurrogat(const AnsiString& k) const
{
    return Finde(items_, &TZuweiserAdresse::Surrogat, k, false);
}

void TZuweiserAdressen::Clear()
{
    for (int i = Count(); i >= 1; --i)
        DeleteZuweiserAdresse(i);
}

void TZuweiserAdressen::SetlscAktSort(TZuweiserSortCompare c)
{
    if (c == lscAktSort)
        return;
    lscAktSort = c;
    if (c)
        std::stable_sort(items_.begin(), items_.end(),
                         [c](const auto& a, const auto& b) { return c(a.get(), b.get()) < 0; });
}

// --- TZuweiserAdressen: the stream -------------------------------------------

// Records are read until the first that fails: it and what follows it in
// the stream are not added, so a damaged stream never yields made-up rows.
bool TZuweiserAdressen::LiesListe(TStream& stream, AnsiString& sortField)
{
    nVersion = stream.ReadInt32();
    VersionPruefen(nVersion);
    const int32_t n = stream.ReadInt32();
    if (n < 0 || n > (stream.Remaining() - kListenEnde) / kKleinsterSatz)
        throw EReadError(Format("Ungültige Anzahl von Zuweisern im Stream: %d", n));
    for (int32_t i = 0; i < n; ++i) {
        auto a = std::make_unique<TZuweiserAdresse>();
        if (!a->Read(&stream))
            return false;  // the record showed its error
        Anhaengen(std::move(a));
    }
    sortField = LiesText(stream);
    bSortDesc = stream.ReadByte() != 0;
    bNurAktive = stream.ReadByte() != 0;
    // Nothing follows the flags: bytes after them are what is left of
    // another book, the stream was damaged.
    if (const int64_t rest = stream.Remaining(); rest > 0)
        throw EReadError(
            Format("Die Zuweiserliste ist beschädigt: Nach ihrem Ende folgen noch %lld Bytes.",
                   static_cast<long long>(rest)));
    return true;
}

bool TZuweiserAdressen::Read(TStream* stream, bool append)
{
    if (!stream)
        return false;
    if (!append)
        Clear();
    AnsiString sortField;
    bool ok = true;
    if (stream->Remaining() > 0)
        ok = ShownErrors([&] { ok = LiesListe(*stream, sortField); }) && ok;
    // An appending read keeps the mark of an earlier failure.
    bLeseFehler_ = !ok || (append && bLeseFehler_);
    asSortField.clear();
    List2MD();
    SetasSortField(ok ? sortField : AnsiString());
    return ok;
}

bool TZuweiserAdressen::SchreibeListe(TStream& stream)
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(Count());
    for (const auto& a : items_)
        if (!a->Write(&stream))
            return false;  // the record showed its error
    stream.WriteString(asSortField);
    stream.WriteByte(bSortDesc ? 1 : 0);
    stream.WriteByte(bNurAktive ? 1 : 0);
    return true;
}

bool TZuweiserAdressen::Write(TStream* stream, bool listIsCurrent)
{
    if (bLeseFehler_) {
        ShowErrorBox(kSchreibenVerweigert);
        return false;
    }
    if (!listIsCurrent)
        MD2List();
    if (!stream)
        return false;
    bool ok = false;
    return ShownErrors([&] { ok = SchreibeListe(*stream); }) && ok;
}

// --- TZuweiserAdressen: files -------------------------------------------------

namespace {

void DateiFehler(const std::exception& e)
{
    MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

constexpr std::size_t kGenannt = 10;

// The first few of namen, and how many more.
std::string Genannt(const std::vector<AnsiString>& namen)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(namen.size(), kGenannt); ++i)
        text += (i ? ", " : "") + namen[i];
    if (namen.size() > kGenannt)
        text += Format(" und %d weitere", int(namen.size() - kGenannt));
    return text;
}

// "Die Sicherungskopie enthält 2000 Zuweiser."
std::string Enthaelt(int anzahl)
{
    return "Die Sicherungskopie enthält " +
           (anzahl == 0   ? std::string("keinen Zuweiser")
            : anzahl == 1 ? std::string("einen Zuweiser")
                          : Format("%d Zuweiser", anzahl)) +
           ".";
}

// What writing the copy's book back brings back: its count, and its
// referrers the file's book does not hold as they are, named.
std::string Zurueck(const TZuweiserAdressen::TAbweichungen& a)
{
    const std::string text = Enthaelt(a.gespeichert) + " ";
    if (a.davor.empty())
        return text + "Jeder davon steht so auch in der Datei.";
    if (a.davor.size() == 1)
        return text +
               "Der Zuweiser der Sicherungskopie, der in der Datei fehlt oder dort anders "
               "lautet, kommt dabei zurück: " +
               Genannt(a.davor) + ".";
    return text + Format(
                      "Die %d Zuweiser der Sicherungskopie, die in der Datei fehlen oder dort "
                      "anders lauten, kommen dabei zurück: %s.",
                      int(a.davor.size()), Genannt(a.davor));
}

// What it loses: the file's referrers the copy does not hold as they are.
std::string Verloren(const std::vector<AnsiString>& verloren)
{
    if (verloren.empty())
        return "Dabei geht kein Zuweiser verloren: Jeder Zuweiser der Datei steht so auch in der "
               "Sicherungskopie.";
    if (verloren.size() == 1)
        return "Der Zuweiser der Datei, der in der Sicherungskopie fehlt oder dort anders lautet, "
               "geht dabei verloren: " +
               Genannt(verloren) + ".";
    return Format(
        "Die %d Zuweiser der Datei, die in der Sicherungskopie fehlen oder dort anders lauten, "
        "gehen dabei verloren: %s.",
        int(verloren.size()), Genannt(verloren));
}

// The file's book as the offers of one load compare each copy with it:
// read once.
struct TDateiBuch {
    std::string gelesen;
    std::unique_ptr<TZuweiserAdressen> buch;
};

// What writing the book from before (the copy's) back over the file's book
// (jetzt) brings back and loses, and whether it brings back a referrer the
// file's book lacks, as does every copy where the file's book is not read
// whole. A copy whose book cannot be read whole cannot be written back:
// nothing is said of it.
TRestoring Zurueckgeschrieben(TDateiBuch& datei, const std::string& jetzt,
                              const std::string& vorher)
{
    // Read errors are told by the load itself.
    const TErrorBoxCollector still;
    if (!datei.buch || datei.gelesen != jetzt) {
        datei.buch = std::make_unique<TZuweiserAdressen>(nullptr);
        // Its list alone is compared: no table is filled for it.
        datei.buch->rxmdZwAdr.reset();
        TMemoryStream inhalt(jetzt);
        datei.buch->Read(&inhalt, false);
        datei.gelesen = jetzt;
    }
    datei.buch->SetGespeicherteFassung(vorher);
    const TZuweiserAdressen::TAbweichungen a = datei.buch->Abweichungen();
    if (!a.lesbar)
        return {{}, true, false};
    // Where the file's book is not whole, nothing tells it holds all the copy holds.
    return {Zurueck(a) + " " + Verloren(a.seither), !a.davor.empty() || datei.buch->LeseFehler()};
}

// Whether buch reads whole from bytes: every referrer, nothing left over;
// what a failed read would show is not shown.
bool GanzGelesen(TZuweiserAdressen& buch, const std::string& bytes)
{
    const TErrorBoxCollector still;
    TMemoryStream inhalt(bytes);
    return buch.Read(&inhalt, false);
}

// What a copy's book holds: its count, where it reads whole.
std::string Gezaehlt(const std::string& vorher)
{
    TZuweiserAdressen buch(nullptr);
    buch.rxmdZwAdr.reset();
    return GanzGelesen(buch, vorher) ? Enthaelt(buch.Count()) : std::string();
}

}  // namespace

// The file is read whole under its lock, which a save in progress holds
// (waited for a few seconds), and let go before the book is built.
bool TZuweiserAdressen::LoadFromFile(const AnsiString& name)
{
    const std::string datei = DateiSchluessel(name);
    const bool geladen = LadeDatei(name);
    if (geladen) {
        dateienVerweigert_.erase(datei);
        dateienGeladen_.insert(datei);
    } else if (FileExists(name)) {
        dateienVerweigert_.insert(datei);
    }
    return geladen;
}

namespace {

// Whether the book reads whole from bytes.
bool GanzLesbar(const std::string& bytes)
{
    TZuweiserAdressen buch(nullptr);
    return GanzGelesen(buch, bytes);
}

}  // namespace

bool TZuweiserAdressen::LadeDatei(const AnsiString& name)
{
    // An empty book in the stream form its own Write gives.
    static const std::string leer = [] {
        TMemoryStream form;
        TZuweiserAdressen(nullptr).Write(&form, true);
        return form.Bytes();
    }();
    const TFreshStart neu{leer,
                          "Alle Zuweiser der Datei gehen dabei verloren; sie enthält danach eine "
                          "leere Zuweiserliste.",
                          [datei = std::make_shared<TDateiBuch>()](const std::string& jetzt,
                                                                   const std::string& vorher) {
                              return Zurueckgeschrieben(*datei, jetzt, vorher);
                          },
                          GanzLesbar, Gezaehlt};
    std::optional<std::string> bytes;
    try {
        bytes = LoadSavedFile(name, &neu);
    } catch (const std::exception& e) {
        DateiFehler(e);
        return false;
    }
    if (!bytes)
        return false;
    TMemoryStream inhalt(std::move(*bytes));
    return Read(&inhalt, false);
}

// The book goes into memory first and replaces the file whole: a book that
// cannot be written, or a disk that takes it not, leaves the file as it was.
bool TZuweiserAdressen::SaveToFile(const AnsiString& name)
{
    const std::string datei = DateiSchluessel(name);
    if (dateienVerweigert_.count(datei)) {
        DateiFehler(EFCreateError(Format(
            "Die Zuweiserliste wird nicht in der Datei %s gespeichert: Sie wurde aus ihr nicht "
            "vollständig geladen und würde sie ersetzen. Erst wenn die Datei geladen werden "
            "kann, wird wieder in ihr gespeichert.",
            name)));
        return false;
    }
    TMemoryStream inhalt;
    if (!Write(&inhalt, false))
        return false;
    try {
        TReplaceOptions wie;
        wie.overCutOff = dateienGeladen_.count(datei) != 0;
        ReplaceFile(name, inhalt.Bytes(), wie);
        ShowUncopiedSaves();
        return true;
    } catch (const std::exception& e) {
        DateiFehler(e);
        return false;
    }
}
