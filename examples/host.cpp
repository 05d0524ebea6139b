// A host program on the facade: activates it on the database its settings
// name, stores a patient and a resting ECG with findings, reads both back,
// prints the findings report, creates a Holter examination from a recording
// and deactivates. Exits with 0 when every step went through; what failed
// goes to stderr.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"
#include "facade/zuzov.h"
#include "holter/edcKomplex.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/rtf/Rtf.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"

namespace {

constexpr const char* kBefund =
    "Sinusrhythmus, Lagetyp überdreht links, Erregungsrückbildung unauffällig";

// Ten seconds of twelve channels at 500 samples per second: 16-bit samples,
// little-endian, interleaved (sample k of channel c at index k * 12 + c).
std::string Signal()
{
    constexpr int kChannels = 12, kRate = 500, kSeconds = 10;
    std::string bytes;
    for (int k = 0; k < kRate * kSeconds; ++k)
        for (int c = 0; c < kChannels; ++c) {
            const auto value = static_cast<int16_t>(200 * (c + 1) * std::sin(k * 0.0126));
            bytes += static_cast<char>(value & 0xff);
            bytes += static_cast<char>((value >> 8) & 0xff);
        }
    return bytes;
}

// Two minutes of a three-channel recorder at 200 samples per second, as
// ErzeugeLangzeitEKG reads it: no header, frames of one sample per channel
// (channel 1 first), 16-bit samples unsigned little-endian with the zero
// line at 2048; a narrow beat every 0.8 s.
std::string Aufzeichnung()
{
    constexpr int kChannels = 3, kRate = 200, kSeconds = 120;
    std::string bytes;
    for (int k = 0; k < kRate * kSeconds; ++k) {
        const int phase = k % 160;
        const int qrs = phase < 6 ? phase * 70 : phase < 12 ? (12 - phase) * 70 : 0;
        for (int c = 0; c < kChannels; ++c) {
            const int value = 2048 + qrs / (c + 1);
            bytes += static_cast<char>(value & 0xff);
            bytes += static_cast<char>((value >> 8) & 0xff);
        }
    }
    return bytes;
}

std::string Bytes(TStream& stream)
{
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

// A findings text of the evaluation record as plain text (stored as RTF).
std::string Befundtext(TRuheEKG& ekg, const char* name)
{
    return RtfToPlainText(Bytes(*ekg.uparAusw->EsName(name)->stmAktuell)).toStdString();
}

// The heart rate per minute from the median interval between normal beats
// (R positions and intervals count frames); 0 without two of them.
int Herzfrequenz(TLangzeitEKG& holter)
{
    std::vector<int> abstaende;
    const TEKGKomplexList& schlaege = *holter.ekgklKomplexe;
    for (int i = 0; i + 1 < schlaege.Count(); ++i) {
        const TEKGKomplex& k = *schlaege.GetEKGKomplexe(i);
        if (k.cClass == 'N' && schlaege.GetEKGKomplexe(i + 1)->cClass == 'N')
            abstaende.push_back(k.nRRDist);
    }
    if (abstaende.empty())
        return 0;
    std::nth_element(abstaende.begin(), abstaende.begin() + abstaende.size() / 2, abstaende.end());
    const int median = abstaende[abstaende.size() / 2];
    return median > 0 ? int(std::lround(60.0 * holter.GetnAbtastRate() / median)) : 0;
}

int Fail(const std::string& what)
{
    std::cerr << "orvano-host: " << what << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The Firebird root of the installed library, unless FIREBIRD names one.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    TApplicationHost application(argc, argv);  // before any dialog or report
    // No user to answer: every box goes to stderr and counts as a failure.
    int boxes = 0;
    SetMessageBoxHandler([&boxes](const TMessageBoxRequest& box) {
        std::cerr << box.Caption << ": " << box.Text << '\n';
        ++boxes;
        return box.SafeButton();
    });

    auto facade = MakeComponent<TZuzOV>();  // reads the settings
    facade->asUserName = "SYSDBA";
    facade->asSoftwareName = "Beispielprogramm";
    facade->nMajorVersion = 1;
    facade->bUseAltDB = true;  // the file named under ...\ZuzOV\AltDB
    facade->SetbAktiv(true);
    if (!facade->bAktiv())
        return Fail("the facade is not active");

    TPatient patient(awKeine, facade->dmPat(), false);
    patient.EsName("Name")->vWert = Variant("Müller");
    patient.EsName("Vorname")->vWert = Variant("Jürgen");
    patient.EsName("Geschlecht")->vWert = Variant("M");  // "M" or "W"
    patient.EsName("GebDatum")->vWert = Variant(EncodeDate(1956, 4, 12));
    patient.EsName("AktGroesse")->vWert = Variant(176.0);  // cm
    patient.EsName("AktGewicht")->vWert = Variant(82.0);   // kg
    const std::string patientKey = facade->InsertIntoDBSur(&patient);
    if (patientKey.empty())
        return Fail("the patient was not stored");

    TRuheEKG ekg("", facade->dmPat());
    TDBObject& aufnahme = *ekg.uparAufn;
    aufnahme.EsName("UBeginn")->vWert = Variant(EncodeDate(2025, 3, 14) + EncodeTime(10, 15, 0, 0));
    aufnahme.EsName("UEnde")->vWert = Variant(EncodeDate(2025, 3, 14) + EncodeTime(10, 15, 10, 0));
    aufnahme.EsName("Abtastrate")->vWert = Variant(500.0);  // samples per second
    aufnahme.EsName("Vorschub")->vWert = Variant(50.0);     // mm/s
    aufnahme.EsName("Intensität")->vWert = Variant(10.0);   // mm/mV
    aufnahme.EsName("Kanalbezeichner")->vWert = Variant("I;II;III;aVR;aVL;aVF;V1;V2;V3;V4;V5;V6;");
    const std::string signal = Signal();
    ekg.bdSignal->EsName("Inhalt")->stmAktuell->WriteBuffer(signal.data(), signal.size());
    ekg.FuelleBefund(kBefund, "Kontrolle in drei Monaten", "Ramipril 5 mg",
                     "Arterielle Hypertonie");
    const std::string key = facade->SpeichereUntersuchung(&ekg, &patient, nullptr);
    if (key.empty())
        return Fail("the resting ECG was not stored");

    std::unique_ptr<TPatient> gelesen(facade->LadePatient(patientKey));
    std::unique_ptr<TRuheEKG> geladen(facade->LadeRuheEKG(key, nullptr));
    if (!gelesen || !geladen)
        return Fail("the patient or the resting ECG was not read back");
    if (gelesen->GetasAnzeigeName() != "Müller, Jürgen")
        return Fail("the patient reads back as " + gelesen->GetasAnzeigeName());
    if (Bytes(*geladen->bdSignal->EsName("Inhalt")->stmAktuell) != signal)
        return Fail("the signal reads back changed");
    const std::string befund = Befundtext(*geladen, "Befund");
    if (befund != kBefund)
        return Fail("the findings read back as " + befund);
    std::cout << gelesen->GetasAnzeigeName() << ": " << befund << '\n';

    // Into the printer, or into the PDF file the settings name.
    facade->DruckeBefund(&patient, geladen.get(), "Praxis am Markt", "Marktplatz 3",
                         "12345 Musterstadt", "0123 456789", "", false, -1);

    // The Holter analysis works with the host's detectors and filters.
    auto analyse = MakeComponent<TEKGAnalyse>(), referenz = MakeComponent<TEKGAnalyse>();
    auto plaus1 = MakeComponent<TEKGAnalyse>(), plaus2 = MakeComponent<TEKGAnalyse>(),
         plaus3 = MakeComponent<TEKGAnalyse>();
    auto rauschFilter = MakeComponent<TSignalFilter>(), tiefpass = MakeComponent<TSignalFilter>();
    facade->ekgaEKGAnalyse = analyse.get();
    facade->ekgaEKGAnalyseReferenz = referenz.get();
    facade->ekgaPlaus1 = plaus1.get();
    facade->ekgaPlaus2 = plaus2.get();
    facade->ekgaPlaus3 = plaus3.get();
    facade->sfLZEKGK = rauschFilter.get();
    facade->sfLZEKGTP = tiefpass.get();

    const std::string datei = (std::filesystem::temp_directory_path() /
                               ("orvano-host-" + std::to_string(getpid()) + ".lzd"))
                                  .string();
    std::ofstream(datei, std::ios::binary) << Aufzeichnung();
    TEKGEreignisArten streifen;  // automatic strips of these event kinds
    for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
        streifen << art;
    // Refusals and failures raise an Exception naming the file, which stays.
    std::unique_ptr<TLangzeitEKG> holter;
    try {
        holter.reset(facade->ErzeugeLangzeitEKG(
            &patient, datei, "Rekorder", 1, EncodeDate(2025, 3, 14) + EncodeTime(8, 0, 0, 0),
            0.0,                     // end: from the file's size
            3, 200, 2, 0.005,        // channels, samples per second, bytes per sample, mV per digit
            nullptr, 0, nullptr, 0,  // patient events, pacemaker spikes (frame positions)
            1, 2,                    // analysis and reference channel
            10, 10, 100, 50, 120, 120,         // tachycardia / bradycardia beats and rates, VT, SVT
            2.0, 2.5, 3.0,                     // pauses, seconds
            false, 25.0, 25.0,                 // bKeineSAusw; VES, SVES prematurity in %
            streifen, 15, 15, 15, 15, 15, 15,  // strips and their limits
            "Ramipril 5 mg", "Synkope", "Dr. Muster",  // medication, indication, physician
            0, 0,                                      // the whole recording (frames)
            false, false,  // signal in the database; no interpretation library
            nullptr));     // patient-event texts
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (!holter || holter->ekgklKomplexe->Count() == 0)
        return Fail("the Holter examination has no beats");
    if (std::filesystem::exists(datei))
        return Fail("the recorder's file was not deleted");
    std::cout << "Langzeit-EKG: " << holter->ekgklKomplexe->Count() << " Schläge, "
              << holter->ekgklN->Count() << " normal, Herzfrequenz " << Herzfrequenz(*holter)
              << "/min\n";
    // Deleted before the examination is loaded again: it holds the signal.
    const std::string holterKey = VarToStr(holter->ePK->vWert);
    const int schlaege = holter->ekgklKomplexe->Count();
    holter.reset();
    std::unique_ptr<TLangzeitEKG> holterGeladen(facade->LadeLangzeitEKG(holterKey, nullptr));
    if (!holterGeladen || holterGeladen->ekgklKomplexe->Count() != schlaege)
        return Fail("the Holter examination did not read back with its beats");
    holterGeladen.reset();
    facade->SetbAktiv(false);
    return boxes == 0 ? 0 : Fail(std::to_string(boxes) + " message boxes");
}
