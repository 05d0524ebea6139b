#include "facade/zuzovUArten.h"

#include "abpm_fitness/edcIPN.h"

namespace uart {

using R = TSpeicherRahmen;

const TUArt RuheEKG{"SpeichereRuheEKG", "bekgDaten",
                    {"UREKGPARAUFN", "UREKGPARAUSW", "UREKGSIGN"}, R::Weitergeben};

const TUArt RuheEKGNK{"SpeichereRuheEKGNK", "rekgnkDaten",
                      {"UREKGNKPARAUFN", "UREKGNKPARAUSW", "UREKGNKSIGN", "UREKGNKXML",
                       "UREKGNKVERM", "UREKGNKBEF"},
                      R::Weitergeben};

const TUArt BelastungsEKG{"SpeichereBelastungsEKG", "bekgDaten",
                          {"UBEKGPARAUFN", "UBEKGPARAUSW", "UBEKGSIGN", "UBIKGSIGN",
                           "UBEKGTREND", "UBEKGLPROF", "UBEKGVERM"},
                          R::PruefenDannVerbinden, TLastProfilQuelle::Pflicht, 5};

const TUArt RhythmusEKG{"SpeichereRhythmusEKG", "ryekgDaten",
                        {"URYEKGPARAUFN", "URYEKGPARAUSW", "URYEKGSIGN", "URYIKGSIGN",
                         "URYEKGTREND", "URYEKGVERM"},
                        R::PruefenDannVerbinden};

const TUArt LangzeitBlutdruckMessung{"SpeichereLangzeitBlutdruckMessung", "lbdmDaten",
                                     {"ULBDMPARAUFN", "ULBDMPARAUSW", "ULBDMDAT"},
                                     R::PruefenDannStillVerbinden};

const TUArt Spirometrie{"SpeichereSpirometrie", "spmDaten", {}, R::Weitergeben};

const TUArt IPNTest{"SpeichereIPNTest", "ipntDaten",
                    {"UIPNPARAUFN", "UIPNPARAUSW", "UIPNROH", "UIPNTREND"},
                    R::Abfangen, TLastProfilQuelle::Keine, 0,
                    [](const TUntersuchung& u) {
                        return static_cast<const TIPNTest&>(u).bSaveAsItIs;
                    }};

const TUArt LaktatTest{"SpeichereLaktatTest", "lktDaten",
                       {"ULAKTATPARAUFN", "ULAKTATPARAUSW", "ULAKTATROH", "ULAKTATTREND",
                        "ULAKTATLP"},
                       R::Weitergeben, TLastProfilQuelle::AusVerordnung, 4};

const TUArt ArchivUntersuchung{"SpeichereArchivUntersuchung", "auDaten",
                               {"UARCHIVPARAUFN", "UARCHIVPARAUSW", "UARCHIVPDF"},
                               R::Weitergeben};

} // namespace uart
