// The evaluation's HL7 result: the first and the last training of the data
// blob and two counters of trainings by duration.

#include <cstring>
#include <exception>
#include <memory>

#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"
#include "records/edcblob.h"
#include "rehab/VelmoraHL7Result.h"
#include "rehab/edcRTAuswertung.h"

namespace {

using R = _TVelmoraHL7Result;
using S = TRTAuswDatenSatz;

// Inclusive bounds of the two duration ranges, U the lower and O the upper one.
struct TBereiche {
    int nKU = 0, nKO = 0, nLU = 0, nLO = 0;
};

// The key is created if absent, and missing values are written with their defaults. If it cannot
// be opened, all bounds stay 0 and only a duration of exactly 0 is counted.
TBereiche BereicheLesen()
{
    TBereiche b;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\SOFTWARE\\Kestrel\\HL7\\RTAService", true))
        return b;
    b.nKU = ReadIntegerOrWriteDefault(reg, "nKU", 9);
    b.nKO = ReadIntegerOrWriteDefault(reg, "nKO", 11);
    b.nLU = ReadIntegerOrWriteDefault(reg, "nLU", 17);
    b.nLO = ReadIntegerOrWriteDefault(reg, "nLO", 19);
    reg.CloseKey();
    return b;
}

bool IstTRBFRE2(const TRTAuswDatenSatz& s)
{
    return s.GetText(S::ofsTrainingsart, S::lenTrainingsart) == "TRBFRE2";
}

// Maximum load lowered by the ramp percentage, fraction cut off: 125 with a ramp of 15 gives
// 106.25, stored as 106.
int32_t Reduziert(const TRTAuswDatenSatz& s)
{
    const long double last = s.GetInt32(S::ofsMaxLast);
    return int32_t(last * (100 - s.GetInt32(S::ofsRampe)) * 0.01L);
}

// The values of one training into the slots of the first or the last.
void Uebernehmen(R& r, const TRTAuswDatenSatz& s, bool erster)
{
    r.SetDouble(erster ? R::slotErsterBeginn : R::slotLetzterBeginn, s.GetDouble(S::ofsBeginn));
    // The kind decides which load slots are written: maximum and reduced load for TRBFRE2, the
    // average load otherwise.
    if (IstTRBFRE2(s)) {
        r.nSlot[erster ? R::slotErsterMaxLast : R::slotLetzterMaxLast] = s.GetInt32(S::ofsMaxLast);
        r.nSlot[erster ? R::slotErsterMaxLastRed : R::slotLetzterMaxLastRed] = Reduziert(s);
    } else {
        r.nSlot[erster ? R::slotErsterLastDurchschnitt : R::slotLetzterLastDurchschnitt] =
            s.GetInt32(S::ofsLastDurchschnitt);
    }
    r.nSlot[erster ? R::slotErsterBelastungsPuls : R::slotLetzterBelastungsPuls] =
        s.GetInt32(S::ofsBelastungsPuls);
    r.nSlot[erster ? R::slotErsterFrei1 : R::slotLetzterFrei1] = s.GetInt32(S::ofsFrei1);
    r.nSlot[erster ? R::slotErsterFrei2 : R::slotLetzterFrei2] = s.GetInt32(S::ofsFrei2);
}

void Voreinstellen(R& r)
{
    // Counters and start times begin at 0, while -1 marks measured values no training has
    // supplied. Slot 78 is not written again and keeps its -1.
    r.nSlot.fill(0);
    for (int slot : {2, 3, 4, 5, 8, 9, 10, 11, 78, 79, 80, 81, 82})
        r.nSlot[std::size_t(slot)] = -1;
}

}  // namespace

double _TVelmoraHL7Result::GetDouble(int slot) const
{
    // A double spans two int32 slots, the given one and the next; copying bytes avoids alignment
    // and aliasing trouble.
    double v;
    std::memcpy(&v, &nSlot[std::size_t(slot)], sizeof v);
    return v;
}

void _TVelmoraHL7Result::SetDouble(int slot, double v)
{
    std::memcpy(&nSlot[std::size_t(slot)], &v, sizeof v);
}

// A blob of another version still returns true, with the preset values only; false means an
// exception while evaluating the blob.
bool TRTAuswertung::FillVelmoraHL7Result(_TVelmoraHL7Result*& result)
{
    if (!result)
        result = new _TVelmoraHL7Result;  // the caller owns it
    const TBereiche b = BereicheLesen();
    R& r = *result;
    try {
        Voreinstellen(r);
        TStream& blob = *RTADaten->EsName("Inhalt")->stmAktuell;
        if (RTAuswDatenVersion(blob) != TRTAuswDatenKopf::Version)
            return true;
        const TRTAuswDaten daten = RTAuswDatenLesen(blob, true);
        blob.SetPosition(0);
        for (std::size_t i = 0; i < daten.saetze.size(); ++i) {
            const TRTAuswDatenSatz& s = daten.saetze[i];
            const double d = s.GetDouble(S::ofsDauer);
            // Range K is tested first, so a training is counted once at most. With the defaults 10
            // counts as K, 18 as L and 14 as neither.
            if (b.nKU <= d && d <= b.nKO)
                ++r.nSlot[R::slotAnzahlK];
            else if (b.nLU <= d && d <= b.nLO)
                ++r.nSlot[R::slotAnzahlL];
            const double beginn = s.GetDouble(S::ofsBeginn);
            // The first record seeds both ends; compared with the preset start of 0, it would not
            // become the earliest.
            if (i == 0) {
                Uebernehmen(r, s, true);
                Uebernehmen(r, s, false);
                continue;
            }
            // On equal start times the later record wins, at both ends.
            if (beginn <= r.GetDouble(R::slotErsterBeginn))
                Uebernehmen(r, s, true);
            if (beginn >= r.GetDouble(R::slotLetzterBeginn))
                Uebernehmen(r, s, false);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
