/*
 * Declares the database version record and the signatures of the events through which the facade
 * calls its host. Every event returns void and gets the sender first; a handler answers, where an
 * answer is wanted, by writing to a non-const reference such as bCanLoad, bHandled or retGeraet.
 * The caller therefore has to set those variables before the call, since a handler may leave them
 * untouched. An event without a handler is an empty std::function, and calling it throws
 * std::bad_function_call, so it has to be tested first.
 */
#pragma once
// Types of the facade's published interface.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "db/record/object/ZuzOVIntf.h"
#include "dialogs/UADlgButtons.h"
#include "platform/ib/IBProtocol.h"

// Forward declarations are enough because the signatures use these classes only through pointers;
// a handler that reaches into an object includes the header of its class.
class TObject;
class TDBObject;
class TPatient;
class TUntersuchung;
class TPatTrKDat;

// The database's version as its version procedure reports it.
struct TDBVersion {
    // Zeroed so that a record nobody has filled reads 0, 0, 0 instead of indeterminate values.
    int nMajor = 0, nMinor = 0, nBuild = 0;
    // The date is kept as text, so comparing two of them compares characters, not days.
    std::string asDatum, asFile;
};

// Device type (0..6) and state (0..9) of a training place; passed through.
using _TRehaEinheitTyp = uint8_t;
using _TRehaEinheitStatus = uint8_t;

using TDBObjectChangedEvent = std::function<void(TObject* Sender, TDBObject* dboObject)>;
using TDBProgressEvent =
    std::function<void(TObject* Sender, const std::string& asString1, const std::string& asString2,
                       const std::string& asString3, int nProzent)>;
using TDBUntersuchungLadenEvent =
    std::function<void(TObject* Sender, const std::string& asPK, bool& bCanLoad)>;
using TUntersuchungRequestEvent =
    std::function<void(TObject* Sender, TUntersuchung* usRequest, bool& bHandled)>;
using TBefundDruckenEvent =
    std::function<void(TObject* Sender, TPatient* patPrint, TUntersuchung* usPrint)>;
using TREStatusEvent = std::function<void(
    TObject* Sender, int nPlatznummer, _TRehaEinheitTyp& retGeraet, _TRehaEinheitStatus& resZustand,
    std::string& asPatientenKey, std::string& asPatientenName)>;
using TREGeraetRequestEvent =
    std::function<void(TObject* Sender, int nPlatznummer, _TRehaEinheitTyp& retGeraet)>;
using TGruppeChangedEvent =
    std::function<void(TObject* Sender, int nLaufZeit, std::string asGruppenName)>;
using TTrainingsDatenChangedEvent =
    std::function<void(TObject* Sender, std::string asPatSur, TPatTrKDat* ptkdAkt)>;
using TPatSurEvent = std::function<void(TObject* Sender, std::string asPatSur)>;
using TChipKarteEvent =
    std::function<void(TObject* Sender, std::string asPatName, std::string asPatSur,
                       unsigned int unCCID, int nFormLeft, int nFormTop)>;
using TPatMergedEvent =
    std::function<void(TObject* Sender, std::string asSurrogat, std::string asPatAnzeigeName)>;
// The embedded patient list moved onto a patient (sender: the facade).
using TPatScrollEvent = std::function<void(TObject* Sender, const std::string& asPatSur)>;
using TPatientEvent = std::function<void(TObject* Sender, TPatient* patient)>;
