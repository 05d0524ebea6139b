// The two blobs of a prescription: "Ergometrie" (the performance-test
// record or the load profile's image) and the trailer of "FreiesProfil".

#include "records/edcPatient.h"
#include "training/FreiesProfil.h"
#include "training/LastProfilStruct.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace {

TStream* BlobStream(TDBObject& r, const char* name)
{
    return r.EsName(name)->stmAktuell;
}

bool IstOeBH(const Variant& art)
{
    return VarToStr(art) == Trainingsart::OeBH;
}

}  // namespace

// The kind of training decides what the blob receives: the performance-test record for OeBH, the
// load profile's image for the others. Reading does not look at the kind but at the number at the
// start of the blob.
bool TPatTrKDat::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    TLastProfilStruct image;
    lpErgometrie->FillStruct(&image);
    TStream* blob = BlobStream(*this, "Ergometrie");
    if (!blob)
        return false;
    blob->SetSize(0);
    blob->SetPosition(0);
    if (IstOeBH(EsName("Trainingsart")->vWert))
        OeBHLTDaten.Write(*blob);
    else
        image.WriteToStream(*blob);
    blob->SetPosition(0);
    return true;
}

bool TPatTrKDat::AfterRead(TIBDatabase*, TIBTransaction*)
{
    // A prescription without this stream is no failure; only a missing "Ergometrie" stream makes
    // the result false.
    if (TStream* frei = BlobStream(*this, "FreiesProfil"))
        nFreiEKGDauerProfil = FreiesProfilTrailerSichern(*frei, int16_t(nFreiEKGDauer));
    return WerteAnpassen();
}

bool TPatTrKDat::WerteAnpassen()
{
    TLastProfilStruct image;
    TStream* blob = BlobStream(*this, "Ergometrie");
    Variant& speicherArt = EsName("Speicherart")->vWert;
    if (speicherArt.IsEmptyOrNull())
        speicherArt = Variant("");
    if (!blob)
        return false;
    blob->SetPosition(0);
    // Looks at the first four bytes without consuming them; a blob shorter than that counts as 0,
    // and the rewind lets the chosen reader start at the beginning.
    const int32_t kopf = blob->Remaining() >= 4 ? blob->ReadInt32() : 0;
    blob->SetPosition(0);
    if (blob->Size() >= 4 && kopf == TOeBHLTDaten::Magic) {
        OeBHLTDaten.Read(*blob);
        const TOeBHLTDaten& o = OeBHLTDaten;
        // A record with all four values at zero counts as not filled in, and the settings replace
        // it.
        if (o.nAGHF == 0 && o.nAnfangslast == 0 && o.nStufenhoehe == 0 && o.nStufendauer == 0)
            LadeRegistry(true);
        // Still without a heart rate limit, it is taken from the age: 220 - 50 = 170 for a patient
        // of 50.
        if (OeBHLTDaten.nAGHF <= 0 && patAkt)
            OeBHLTDaten.nAGHF = 220 - patAkt->EsName("AktAlter")->vWert.AsInteger();
    } else {
        // A shorter blob leaves the image as constructed, and lpErgometrie is set from that.
        if (blob->Size() >= 4)
            image.ReadFromStream(*blob);
        LadeRegistry(true);
    }
    blob->SetPosition(0);
    // Runs for a performance-test record too, whose untouched image replaces any profile of the
    // row read before.
    lpErgometrie->SetFromStruct(&image);
    // Conditional storing needs both the switch from the settings, loaded by LadeRegistry, and a
    // record marked "HL7".
    bBedingtesSpeichern = bTKBedingtesSpeichernAktiv && VarToStr(speicherArt) == "HL7";
    bSpeichernAnzeigen = bBedingtesSpeichern;
    bOKAnzeigen = true;
    return true;
}
