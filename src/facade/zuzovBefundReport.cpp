// The findings report of one examination, filled from the records in
// memory: the header with the practice and the patient, the examination's
// date and kind, the four findings texts and the version line.

#include "facade/zuzov.h"

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/record/messages/ValueText.h"
#include "dialogs/edfmRepBefund.h"
#include "facade/ZuzOVFrame.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatient.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRTAuswBef.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"

namespace {

const StringTable kTexte{
    {15173, "geb. am"}, {15174, "ID"}, {15175, "U-Datum"}, {15303, "Indikation"}};

// A value's text: a number as its dialog shows it ("182,3"), a date and
// time as the platform writes it.
std::string Text(TDBObject& record, const char* name)
{
    const TEigenschaft& e = *record.EsName(name);
    return e.vWert.IsDate() ? VarToStr(e.vWert) : ValueText(e, e.vWert);
}

// Begin and end of a record, each in the given format, or in its own.
std::string Zeitraum(TDBObject& record, const char* beginn, const char* ende,
                     const char* format = nullptr)
{
    auto zeit = [&](const char* name) {
        TEigenschaft& e = *record.EsName(name);
        // Without a given format each value uses its own asFormat, so begin and end may be written
        // differently.
        return FormatDateTime(format ? format : e.asFormat, e.vWert.AsDateTime());
    };
    return zeit(beginn) + " - " + zeit(ende);
}

// The records an ECG reads: recording and evaluation parameters.
template <class EKG>
bool EKGTeile(TUntersuchung& u, TDBObject*& aufn, TDBObject*& ausw)
{
    // On another class both out pointers stay untouched, which lets the caller chain the kinds
    // with ||. True tells only that the class matched; either record may still be null. The
    // pointers are borrowed and remain owned by the examination.
    auto* ekg = dynamic_cast<EKG*>(&u);
    if (!ekg)
        return false;
    aufn = ekg->uparAufn.get();
    ausw = ekg->uparAusw.get();
    return true;
}

// The four findings texts of a findings record into the form.
void LadeTexte(TfmRepBefund& form, TDBObject& befund)
{
    const std::pair<const char*, TQRRichText*> texte[] = {{"Kommentar", form.qrrtKommentar},
                                                          {"Befund", form.qrrtBefund},
                                                          {"Medikation", form.qrrtMedikation},
                                                          {"Diagnose", form.qrrtDiagnose}};
    for (const auto& [name, rt] : texte) {
        // A missing property or a text without a stream is skipped, and its control keeps what it
        // held. Fuelle therefore clears all four controls beforehand.
        TEigenschaft* wert = befund.EsName(name);
        TStream* blob = wert ? wert->stmAktuell : nullptr;
        if (!blob)
            continue;
        // The record's stream may stand at its end after an earlier read, so it is rewound or the
        // text could load empty.
        blob->SetPosition(0);
        rt->LoadFromStream(*blob);
    }
}

// Steps 4 to 12: fills the form; false when it has no findings.
bool Fuelle(TZuzOV& facade, TfmRepBefund& form, TPatient& patient, TUntersuchung& u,
            const std::string& name, const std::string& strasse, const std::string& ort,
            const std::string& telefon, const std::string& version)
{
    // The header is filled before it is known whether the examination has findings. That does no
    // harm, since the caller discards the form when this returns false.
    form.qrlbKlinikName->Caption = name;
    form.qrlbKlinikStrasse->Caption = strasse;
    form.qrlbKlinikOrt->Caption = ort;
    form.qrlbKlinikTelefon->Caption = telefon;
    form.qrlbPatientenname->Caption = patient.GetasAnzeigeName();
    form.qrlbPatientenGeburtsdatum->Caption = LoadStr(15173) + ": " + Text(patient, "GebDatum");
    form.qrlbPatientenID->Caption = LoadStr(15174) + ": " + Text(patient, "ExtID");
    // The units are fixed text: the values "182,3" and "80" give "182,3 cm, 80 kg".
    form.qrlbGroesse->Caption =
        Text(patient, "AktGroesse") + " cm, " + Text(patient, "AktGewicht") + " kg";
    form.qrlbUArt->Caption = facade.GetText(Text(u, "Ereignis"), true, "");
    form.qrlbVersion->Caption = version;

    const std::string datumLabel = LoadStr(15175) + ": ";
    TDBObject* ekgAufn = nullptr;
    TDBObject* ekgAusw = nullptr;
    // The first matching class fills both pointers and ends the chain; for other examinations they
    // stay null.
    const bool ekg = EKGTeile<TRuheEKG>(u, ekgAufn, ekgAusw) ||
                     EKGTeile<TBelastungsEKG>(u, ekgAufn, ekgAusw) ||
                     EKGTeile<TRhythmusEKG>(u, ekgAufn, ekgAusw);
    // A cast that does not match gives null, so the chains below choose the kind by testing these
    // pointers in turn.
    auto* training = dynamic_cast<TRehaTraining*>(&u);
    auto* rta = dynamic_cast<TRTAuswertung*>(&u);
    auto* lbdm = dynamic_cast<TLangzeitBlutdruckMessung*>(&u);
    auto* ipn = dynamic_cast<TIPNTest*>(&u);
    // Each branch also needs the record that holds the date. If it is missing, this chain leaves
    // the date caption as the form has it.
    if (ekg && ekgAufn)
        form.qrlbUDatum->Caption = datumLabel + Text(*ekgAufn, "UBeginn");
    else if (training && training->TrKDaten)
        form.qrlbUDatum->Caption = datumLabel + Text(*training->TrKDaten, "Trainingsbeginn");
    else if (rta && rta->RTAuswPar)
        form.qrlbUDatum->Caption = datumLabel + Zeitraum(*rta->RTAuswPar, "ABeginn", "AEnde");
    else if (lbdm && lbdm->lbdmParAusw)
        form.qrlbUDatum->Caption = datumLabel + Zeitraum(*lbdm->lbdmParAusw, "AnfangsZeitpunkt",
                                                         "EndeZeitpunkt", "dd/mm/yyyy hh:nn");
    else if (ipn && ipn->ipnParAufn)
        form.qrlbUDatum->Caption = datumLabel + Text(*ipn->ipnParAufn, "UntersuchungsBeginn");

    // LadeTexte skips texts without a stream, so everything is emptied first and a missing text
    // prints as blank.
    for (TQRRichText* rt :
         {form.qrrtKommentar, form.qrrtBefund, form.qrrtMedikation, form.qrrtDiagnose})
        rt->SetRtf("");
    bool befund = false;
    TDBObject* texte = nullptr;
    // Each kind keeps its findings in a different record. One that is null leaves texte null, and
    // the examination then counts as having no findings.
    if (ekg)
        texte = ekgAusw;
    else if (training)
        texte = training->EditErgebnisDaten.get();
    else if (rta)
        texte = rta->RTAuswBef.get();
    else if (lbdm)
        texte = lbdm->lbdmParAusw.get();
    if (texte) {
        LadeTexte(form, *texte);
        // The record's presence decides, not its contents: a findings record with four empty texts
        // still yields a report.
        befund = true;
    }
    // The long-term ECG is handled apart because it changes more than the texts: one label becomes
    // "Indikation", and the date line shows the recording period from the examination itself.
    // Without its evaluation record none of this happens.
    auto* lzekg = dynamic_cast<TLangzeitEKG*>(&u);
    if (lzekg && lzekg->lzekgParAusw) {
        form.QRLabel4->Caption = LoadStr(15303);
        form.qrlbUDatum->Caption = datumLabel + lzekg->GetasAufzeichnungsZeitraum();
        LadeTexte(form, *lzekg->lzekgParAusw);
        befund = true;
    }
    // The date came from ipnParAufn but the findings are in ipnParAusw, so a test can have its
    // date filled in and still end without a report.
    if (ipn && ipn->ipnParAusw) {
        LadeTexte(form, *ipn->ipnParAusw);
        befund = true;
    }
    return befund;
}

}  // namespace

// Builds the filled form without showing or printing it. The caller owns the result. Null means a
// missing patient or examination, no findings record, or an error that has been shown.
TfmRepBefund* TZuzOV::ErzeugeBefundReport(TPatient* patAkt, TUntersuchung* usAkt,
                                          const std::string& asKlinikName,
                                          const std::string& asKlinikStrasse,
                                          const std::string& asKlinikOrt,
                                          const std::string& asKlinikTelefon,
                                          const std::string& asVersionZeile)
{
    if (!patAkt || !usAkt)
        return nullptr;
    // A version line from the caller wins; an empty one is replaced by the software name, a space
    // and the facade's version.
    const std::string version =
        !asVersionZeile.empty() ? asVersionZeile : asSoftwareName + " " + GetasVersion();
    auto form = std::make_unique<TfmRepBefund>();
    try {
        // An examination without findings ends silently with null, whereas an exception is shown
        // first. The unique_ptr destroys the half-filled form in both cases.
        if (!Fuelle(*this, *form, *patAkt, *usAkt, asKlinikName, asKlinikStrasse, asKlinikOrt,
                    asKlinikTelefon, version))
            return nullptr;
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        return nullptr;
    }
    return form.release();
}

// Prints or previews the form that ErzeugeBefundReport fills, and owns it until the output call
// has returned.
void TZuzOV::DruckeBefund(TPatient* patAkt, TUntersuchung* usAkt, const std::string& asKlinikName,
                          const std::string& asKlinikStrasse, const std::string& asKlinikOrt,
                          const std::string& asKlinikTelefon, const std::string& asVersionZeile,
                          bool bVorschau, int nDrucker)
{
    std::unique_ptr<TfmRepBefund> form(ErzeugeBefundReport(patAkt, usAkt, asKlinikName,
                                                           asKlinikStrasse, asKlinikOrt,
                                                           asKlinikTelefon, asVersionZeile));
    // Nothing is reported here, because ErzeugeBefundReport has already shown any error it caught.
    if (!form)
        return;
    // A negative number keeps the printer the form already has; 0 is a real index and selects one.
    if (nDrucker >= 0)
        form->qrBefund.PrinterIndex = nDrucker;
    // Filling errors were handled while the report was built, so this block covers only the
    // preview and the printing.
    try {
        if (bVorschau)
            form->qrBefund.Preview();
        else
            form->qrBefund.Print();
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
    }
}
