// Archived examinations made from a PDF print: the archive code of the
// source kind, the document read-only on the host's file, and, from a stored
// examination, its key, period and findings.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/record/object/edcDBObject.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBox.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edclaktat.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"

namespace {

const StringTable kTexte{
    {15328, "Eine Untersuchung vom Typ \"%s\" kann nicht archiviert werden!"},
};

// Source codes that can be archived and the codes of their archives.
constexpr std::array<std::pair<const char*, const char*>, 11> kArchivCodes{{
    {"UREKGNK", "UAREKGNK"},
    {"UREKG", "UAREKG"},
    {"URYEKG", "UARYEKG"},
    {"UBEKG", "UABEKG"},
    {"UBEKG_LAKTAT", "UABEKG_LAKTAT"},
    {"URTRAIN", "UARTRAIN"},
    {"ULBDM", "UALBDM"},
    {"ULZEKG", "UALZEKG"},
    {"UIPN", "UAIPN"},
    {"ULAKTAT", "UALAKTAT"},
    {"ULAKTATOEBHLT", "UALAKTATOEBHLT"},
}};

// The archive code, compared exactly; nothing for a code that cannot be archived.
std::optional<std::string> ArchivCode(const std::string& code)
{
    for (const auto& [quelle, archiv] : kArchivCodes)
        if (code == quelle)
            return std::string(archiv);
    return std::nullopt;
}

// What the archive takes from its source examination.
struct TArchivQuelle {
    TDateTime beginn = 0.0;
    TDateTime ende = 0.0;
    TDBObject* befund = nullptr;
};

TDateTime Zeitpunkt(TDBObject* record, const char* name)
{
    if (!record)
        return 0.0;
    const Variant& v = record->EsName(name)->vWert;
    return v.IsEmptyOrNull() ? TDateTime(0.0) : v.AsDateTime();
}

// A kind's reader: empty for another class.
using TQuellLeser = std::function<std::optional<TArchivQuelle>(TUntersuchung&)>;

// The begin from the named value of the recording record and the findings
// of the evaluation record, for examinations of class T.
template <class T, class Aufn, class Ausw>
TQuellLeser Leser(std::unique_ptr<Aufn> T::*aufn, const char* beginn,
                  std::unique_ptr<Ausw> T::*ausw)
{
    return [=](TUntersuchung& u) -> std::optional<TArchivQuelle> {
        auto* t = dynamic_cast<T*>(&u);
        if (!t)
            return std::nullopt;
        return TArchivQuelle{Zeitpunkt((t->*aufn).get(), beginn), 0.0, (t->*ausw).get()};
    };
}

// Records of the source by run-time class; the first match wins.
const std::array<TQuellLeser, 8>& QuellLeser()
{
    static const std::array<TQuellLeser, 8> leser{
        Leser(&TRuheEKG::uparAufn, "UBeginn", &TRuheEKG::uparAusw),  // imported ones too
        Leser(&TRhythmusEKG::uparAufn, "UBeginn", &TRhythmusEKG::uparAusw),
        Leser(&TBelastungsEKG::uparAufn, "UBeginn", &TBelastungsEKG::uparAusw),
        Leser(&TRehaTraining::TrKDaten, "Trainingsbeginn", &TRehaTraining::EditErgebnisDaten),
        [](TUntersuchung& u) -> std::optional<TArchivQuelle> {
            auto* m = dynamic_cast<TLangzeitBlutdruckMessung*>(&u);
            if (!m)
                return std::nullopt;
            m->AnfangUndEndeBestimmen();
            return TArchivQuelle{m->AnfangsZeitpunkt, m->EndeZeitpunkt, m->lbdmParAusw.get()};
        },
        Leser(&TLangzeitEKG::lzekgParAufn, "UBeginn", &TLangzeitEKG::lzekgParAusw),
        Leser(&TIPNTest::ipnParAufn, "UntersuchungsBeginn", &TIPNTest::ipnParAusw),
        Leser(&TLaktatTest::uparAufn, "UBeginn", &TLaktatTest::uparAusw),
    };
    return leser;
}

TArchivQuelle LiesQuelle(TUntersuchung& u)
{
    for (const TQuellLeser& leser : QuellLeser())
        if (std::optional<TArchivQuelle> q = leser(u))
            return *q;
    return {};
}

void KopiereBefund(TDBObject& quelle, TDBObject& ziel)
{
    for (const char* text : {"Befund", "Diagnose", "Medikation", "Kommentar"})
        CopyBlob(*ziel.EsName(text), *quelle.EsName(text));
    for (const char* wert :
         {"BefundetDurch", "BefundetAm", "Befundet", "XDTExport", "Pathologisch"})
        ziel.EsName(wert)->vWert = quelle.EsName(wert)->vWert;
}

// The document must be there with content: an archive without it would
// stand for an examination the host may delete afterwards.
void PruefePDF(const std::string& datei)
{
    if (!FileExists(datei))
        throw EZuzOVError(Format("Die PDF-Datei \"%s\" ist nicht vorhanden!", datei));
    if (FileSize(datei) <= 0)
        throw EZuzOVError(Format("Die PDF-Datei \"%s\" ist leer!", datei));
}

// The archive code of a code that can be archived; otherwise the notice
// naming the code's short text, and false.
bool ArchivierbarerCode(TZuzOV& facade, const std::string& asEreignis, std::string& asArchivCode)
{
    if (std::optional<std::string> code = ArchivCode(asEreignis)) {
        asArchivCode = *code;
        return true;
    }
    MessageBox(Format(LoadStr(15328).c_str(), facade.GetText(asEreignis, false, "")),
               LoadStr(15102), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    return false;
}

// The archive with its code and the document on the host's file; null when
// the file could not be opened.
std::unique_ptr<TArchivUntersuchung> NeueArchivUntersuchung(TZuzOV& facade,
                                                            const std::string& asArchivCode,
                                                            const std::string& asPDFDatei,
                                                            bool bKomprimiert)
{
    PruefePDF(asPDFDatei);
    auto archiv = std::make_unique<TArchivUntersuchung>("", nullptr, "");
    archiv->SetedbAkt(&facade);
    archiv->EsName("Ereignis")->vWert = Variant(asArchivCode);
    TEigenschaft& inhalt = *archiv->bdPDF->EsName("Inhalt");
    inhalt.SetbReadOnly(true);
    inhalt.SetasFileName(asPDFDatei);
    // The property has shown why the file could not be opened.
    if (!inhalt.stmFile || inhalt.stmAktuell != inhalt.stmFile.get())
        return nullptr;
    if (bKomprimiert)
        inhalt.SetbKomprimiert(true);
    return archiv;
}

}  // namespace

TArchivUntersuchung* TZuzOV::ErzeugeArchivUntersuchung(TUntersuchung* usAkt,
                                                       const std::string& asPDFDatei)
{
    if (!usAkt)
        return nullptr;
    try {
        std::string code;
        if (!ArchivierbarerCode(*this, VarToStr(usAkt->EsName("Ereignis")->vWert), code))
            return nullptr;
        const TArchivQuelle quelle = LiesQuelle(*usAkt);
        std::unique_ptr<TArchivUntersuchung> archiv =
            NeueArchivUntersuchung(*this, code, asPDFDatei, true);
        if (!archiv)
            return nullptr;
        TDBObject& aufn = *archiv->aparAufn;
        aufn.EsName("OrgUSur")->vWert = usAkt->ePK->vWert;
        aufn.EsName("UBeginn")->vWert = Variant(quelle.beginn);
        aufn.EsName("UEnde")->vWert = Variant(quelle.ende);
        if (quelle.befund)
            KopiereBefund(*quelle.befund, *archiv->aparAusw);
        return archiv.release();
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        return nullptr;
    }
}

TArchivUntersuchung* TZuzOV::ErzeugeArchivUntersuchung(const std::string& asEreignis,
                                                       const std::string& asPDFDatei,
                                                       TDateTime dtBeginn, TDateTime dtEnde)
{
    if (asEreignis.empty())
        return nullptr;
    try {
        std::string code;
        if (!ArchivierbarerCode(*this, asEreignis, code))
            return nullptr;
        std::unique_ptr<TArchivUntersuchung> archiv =
            NeueArchivUntersuchung(*this, code, asPDFDatei, false);
        if (!archiv)
            return nullptr;
        archiv->aparAufn->EsName("UBeginn")->vWert = Variant(dtBeginn);
        archiv->aparAufn->EsName("UEnde")->vWert = Variant(dtEnde);
        return archiv.release();
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        return nullptr;
    }
}
