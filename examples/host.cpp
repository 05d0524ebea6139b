// A host program on the facade: activates it on the database its settings
// name, stores a patient and a resting ECG with findings, reads both back,
// prints the findings report and deactivates. Exits with 0 when every step
// went through; what failed goes to stderr.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "facade/zuzov.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rtf.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"

namespace {

constexpr const char* kBefund = "Sinusrhythmus, Lagetyp überdreht links, Erregungsrückbildung unauffällig";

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
    aufnahme.EsName("Abtastrate")->vWert = Variant(500.0);   // samples per second
    aufnahme.EsName("Vorschub")->vWert = Variant(50.0);      // mm/s
    aufnahme.EsName("Intensität")->vWert = Variant(10.0);    // mm/mV
    aufnahme.EsName("Kanalbezeichner")->vWert = Variant("I;II;III;aVR;aVL;aVF;V1;V2;V3;V4;V5;V6;");
    const std::string signal = Signal();
    ekg.bdSignal->EsName("Inhalt")->stmAktuell->WriteBuffer(signal.data(), signal.size());
    ekg.FuelleBefund(kBefund, "Kontrolle in drei Monaten", "Ramipril 5 mg", "Arterielle Hypertonie");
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
    facade->SetbAktiv(false);
    return boxes == 0 ? 0 : Fail(std::to_string(boxes) + " message boxes");
}
