/*
 * Holds a table of examination kinds that a test can loop over while knowing only the base class
 * TUntersuchung. Each entry couples a factory and a loader with the codes expected in the
 * database. Make and Load build these two callables and hide the concrete class in them; the
 * loader casts back to it, so an object belongs only with the loader of the entry that made it.
 */
#pragma once
// The examination kinds the facade stores, loads and updates, as the facade
// tests see them: a new object, its codes, its load member and the children
// an update writes with the host program's stamp.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "facade/zuzov.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"

class TdmPat;

namespace uartfaelle {

using Factory = std::function<std::unique_ptr<TUntersuchung>(TdmPat*)>;
// Loads key into the object (taken over) or a new one; the result is the caller's.
using Loader = std::function<TUntersuchung*(TZuzOV&, const std::string&, TUntersuchung*)>;

// The arguments are kept and appended to every constructor call after the key and dm:
// Make<TSpirometrie>(pcpSpirometrie) gives a factory that calls TSpirometrie("", dm,
// pcpSpirometrie).
template <class T, class... Args>
Factory Make(Args... args)
{
    // Captured by value, because the factory is called long after Make has returned and its
    // parameters are gone.
    return [=](TdmPat* dm) -> std::unique_ptr<TUntersuchung> {
        return std::make_unique<T>("", dm, args...);
    };
}

// T is deduced from the member pointer, so a table entry names just the method. It fits only
// methods that take the key and a T* and return a T*.
template <class T>
Loader Load(T* (TZuzOV::*member)(std::string, T*))
{
    return [member](TZuzOV& f, const std::string& key, TUntersuchung* u) -> TUntersuchung* {
        // The cast is not checked at run time: u must be null or really a T. Null stays null and
        // asks for a new object.
        return (f.*member)(key, static_cast<T*>(u));
    };
}

// TRTAuswertung takes two strings before dm, a signature Make cannot call, so this kind has a
// factory of its own.
inline std::unique_ptr<TUntersuchung> NeueAuswertung(TdmPat* dm)
{
    return std::make_unique<TRTAuswertung>("", "", dm);
}

// The order of childCodes matters: ExpectStored in UntersuchungFixture.h compares entry i with the
// object's lDBObjects[i]. The codes in updated are a subset of childCodes; a kind without
// children, such as Spirometrie, leaves both empty.
struct KindCase {
    const char* label;
    Factory make;
    std::string code;
    std::vector<std::string> childCodes;
    Loader load;
    std::vector<std::string> updated;  // children the record's update writes re-stamped
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. A failing case then shows its label instead of raw bytes.
inline void PrintTo(const KindCase& k, std::ostream* os)
{
    *os << k.label;
}

// The Holter examination has tests of its own: an analysed one carries an
// analysis blob of some 50 MB.
inline const KindCase kKinds[] = {
    {"RuheNK",
     Make<TRuheEKGNK>(),
     "UREKGNK",
     {"UREKGNKPARAUFN", "UREKGNKPARAUSW", "UREKGNKSIGN", "UREKGNKXML", "UREKGNKVERM", "UREKGNKBEF"},
     Load(&TZuzOV::LadeRuheEKGNK),
     {"UREKGNKPARAUSW"}},
    {"Ruhe",
     Make<TRuheEKG>(),
     "UREKG",
     {"UREKGPARAUFN", "UREKGPARAUSW", "UREKGSIGN"},
     Load(&TZuzOV::LadeRuheEKG),
     {"UREKGPARAUSW"}},
    {"Belastung",
     Make<TBelastungsEKG>(),
     "UBEKG",
     {"UBEKGPARAUFN", "UBEKGPARAUSW", "UBEKGSIGN", "UBIKGSIGN", "UBEKGTREND", "UBEKGLPROF",
      "UBEKGVERM"},
     Load(&TZuzOV::LadeBelastungsEKG),
     {"UBEKGPARAUSW", "UBEKGTREND", "UBEKGVERM"}},
    {"Rhythmus",
     Make<TRhythmusEKG>(),
     "URYEKG",
     {"URYEKGPARAUFN", "URYEKGPARAUSW", "URYEKGSIGN", "URYIKGSIGN", "URYEKGTREND", "URYEKGVERM"},
     Load(&TZuzOV::LadeRhythmusEKG),
     {"URYEKGPARAUSW", "URYEKGTREND", "URYEKGVERM"}},
    {"LBDM",
     Make<TLangzeitBlutdruckMessung>(),
     "ULBDM",
     {"ULBDMPARAUFN", "ULBDMPARAUSW", "ULBDMDAT"},
     Load(&TZuzOV::LadeLangzeitBlutdruckMessung),
     {"ULBDMPARAUSW", "ULBDMDAT"}},
    {"Spirometrie",
     Make<TSpirometrie>(pcpSpirometrie),
     "USPIROMETRIE",
     {},
     Load(&TZuzOV::LadeSpirometrie),
     {}},
    {"IPN",
     Make<TIPNTest>(),
     "UIPN",
     {"UIPNPARAUFN", "UIPNPARAUSW", "UIPNROH", "UIPNTREND"},
     Load(&TZuzOV::LadeIPNTest),
     {"UIPNPARAUFN", "UIPNPARAUSW", "UIPNTREND"}},
    {"Laktat",
     Make<TLaktatTest>(),
     "ULAKTAT",
     {"ULAKTATPARAUFN", "ULAKTATPARAUSW", "ULAKTATROH", "ULAKTATTREND", "ULAKTATLP"},
     Load(&TZuzOV::LadeLaktatTest),
     {"ULAKTATPARAUSW", "ULAKTATROH", "ULAKTATTREND"}},
    {"Archiv",
     Make<TArchivUntersuchung>(AnsiString()),
     "UARCHIV",
     {"UARCHIVPARAUFN", "UARCHIVPARAUSW", "UARCHIVPDF"},
     Load(&TZuzOV::LadeArchivUntersuchung),
     {"UARCHIVPARAUFN", "UARCHIVPARAUSW"}},
    {"Training",
     Make<TRehaTraining>(),
     "URTRAIN",
     {"URTRAINKDAT", "URTRAINEDAT", "URTRAINEDEDAT", "URTRAINTRDAT", "URTRAINEDTRDAT",
      "URTRAINEKG"},
     Load(&TZuzOV::LadeRehaTraining),
     {"URTRAINEDEDAT", "URTRAINEDTRDAT"}},
    {"Auswertung",
     NeueAuswertung,
     "URTRAINAUSW",
     {"URTAUSWPAR", "URTAUSWBEF", "URTAUSWDAT"},
     Load(&TZuzOV::LadeRehaTrainingsAuswertung),
     {"URTAUSWPAR", "URTAUSWDAT"}},
};

}  // namespace uartfaelle
