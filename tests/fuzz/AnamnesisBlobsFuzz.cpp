// The anamnesis blobs of a patient (TPatADat::AfterRead over ReadPatADat:
// diagnoses, medication, echo, stress ECG) with the text summaries, and the
// patient's diagnosis text (TPatient::AfterRead) with its rhythm; then
// written back (BeforeWrite) and read again.
// The input: the four anamnesis blobs and the diagnosis, cut at
// fuzz::kSeparator.
// A write may refuse a text it cannot store; what it stored must read back
// as it reads again after a second write.
#include <cstdlib>
#include <exception>
#include <string>

#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"

namespace {

const char* const kBlobs[] = {"Diagnosen", "Medikamente", "Echo", "BEKG"};

void Setzen(TDBObject& r, const char* name, std::string_view bytes)
{
    TStream& s = *r.EsName(name)->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(bytes.data(), bytes.size());
    s.SetPosition(0);
}

struct TAnamnese {
    TPatADatDiagStruct diag;
    TPatADatMedikStruct medik;
    TPatADatEchoStruct echo;
    TPatADatBEKGStruct bekg;
    std::string diagnose;
    bool operator==(const TAnamnese&) const = default;
};

// Reads both records from their blobs.
TAnamnese Lesen(TPatient& p, TPatADat& a)
{
    a.AfterRead(nullptr, nullptr);
    p.AfterRead(nullptr, nullptr);
    return {a.padDiag, a.padMedik, a.padEcho, a.padBEKG, p.asDiagnose};
}

// Writes both records into their blobs; false when a text is refused.
bool Schreiben(TPatient& p, TPatADat& a)
{
    try {
        return a.BeforeWrite(nullptr, nullptr) && p.BeforeWrite(nullptr, nullptr);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const auto teile = fuzz::Parts(fuzz::Bytes(data, size), 5);
    TPatient p(awKeine, nullptr, false);
    TPatADat a(&p);
    for (int i = 0; i < 4; ++i)
        Setzen(a, kBlobs[i], teile[std::size_t(i)]);
    Setzen(p, "Diagnose", teile[4]);
    Lesen(p, a);
    a.GetasDiagnostik();
    p.GetnRhythmus();
    if (!Schreiben(p, a))
        return 0;
    const TAnamnese einmal = Lesen(p, a);
    if (!Schreiben(p, a) || !(Lesen(p, a) == einmal))
        std::abort();
    return 0;
}
