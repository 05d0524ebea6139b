#pragma once
// The Holter (long-term ECG) examination: five child records and everything
// the analysis holds in memory (beats, templates, class lists, event lists,
// pacemaker spikes, statistics, heart-rate variability) with the settings
// of the Holter module. Further operations live in edcLZEKG*.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "holter/LZEKGSettings.h"
#include "holter/LZEKGStatistik.h"
#include "records/edcUntersuchung.h"

class ILZEKGHost;
class TBlobDaten;
class TEKGEreignisList;
class TEKGEreignisListList;
class TEKGKomplexList;
class TEKGKomplexListList;
class THRVCalculator;
class TLZEKGHES;
class TLZEKGParAufn;
class TLZEKGParAusw;
class TPacerSpikeList;
class TPatient;
class TStringList;

class TLangzeitEKG : public TUntersuchung {
public:
    // Works without data module, patient or key.
    TLangzeitEKG(const AnsiString& patientKey, TdmPat* dm, TPatient* patient, bool bHES);
    ~TLangzeitEKG() override;

    // --- child records, in the order of the child list -------------------
    std::unique_ptr<TLZEKGParAufn> lzekgParAufn;  // "ULZEKGPARAUFN"
    std::unique_ptr<TLZEKGParAusw> lzekgParAusw;  // "ULZEKGPARAUSW"
    std::unique_ptr<TBlobDaten> bdSignal;         // "ULZEKGSIGNAL": raw header and samples
    std::unique_ptr<TBlobDaten> bdAnalyse;        // "ULZEKGANAL": analysis header and sections
    std::unique_ptr<TLZEKGHES> lzekgHES;          // "ULZEKGHES": interpretation results

    TPatient* patLZEKGAkt = nullptr;  // not owned
    // Copies of the facade's bLZEKGStatOrgSave and bLZEKGEStatOrgSave.
    bool bStatOrgSave = false;
    bool bEStatOrgSave = false;
    TLZEKGEinstellungen Einstellungen;

    // --- in memory ---------------------------------------------------------
    // Owners are declared before the lists that borrow from them, so the
    // borrowers go first.
    std::unique_ptr<TEKGKomplexList> ekgklKomplexe;        // every beat; owns them
    std::unique_ptr<TEKGKomplexListList> ekgkllTemplates;  // 4 x 55 template lists; owns the lists
    // Class lists N, V, S, U, A, P; borrow the beats.
    std::unique_ptr<TEKGKomplexList> ekgklN, ekgklV, ekgklS, ekgklU, ekgklA, ekgklP;
    std::unique_ptr<TPacerSpikeList> pslSpikes;            // owns its spikes
    // One list per event kind; list 0 owns the events, the others borrow.
    std::unique_ptr<TEKGEreignisListList> ekgellEreignisse;
    // Copies of the manual events kept across a reset; owns them.
    std::unique_ptr<TEKGEreignisList> ekgelSavedManualEvents;
    // Interval (50 records at construction), edit, trend and saved statistics.
    std::vector<_TLZEKGStatistik> lzsStatistik, lzsStatistikEdit, lzsStatistikTrend,
        lzsStatistikOrgSave;
    // Current and saved time-course event statistics.
    std::vector<_TTCEStatistik> tcesAktuell, tcesOrgSave;
    // R position and signed RR distance per beat.
    std::vector<int32_t> anRPos, anRRDist;
    std::unique_ptr<THRVCalculator> hrvcBerechnung;
    std::unique_ptr<TStringList> slPatEventTexte;  // null until needed
    std::array<std::array<std::string, 55>, 4> asTemplateNamen;

    // The facade behind the data module, or null.
    ILZEKGHost* GetedbOwner() const;
    // floor(x x 10^n + 0.5) / 10^n.
    static double Runde(double x, int n);

    // --- event lists -------------------------------------------------------
    // Frees the collection (with list 0's events) and builds it empty: 29
    // lists for the kinds 0..24 and 96..99 with room, cap and order.
    void ErzeugeEreignisListe();
    // Puts list 0's events into the lists of their kinds (and the marked
    // strips into list 99), then sorts the lists by their order for reading.
    void EreignisseAufListenVerteilen();
    // Keeps copies of the manual events, then builds the collection empty.
    virtual void ResetEreignisListen();
    // Removes the V (S) runs spanning beat nKomplex from their lists.
    void VEreignisLoeschen(int nKomplex);
    void SEreignisLoeschen(int nKomplex);
    void SetnVTachHF(int n) { nVTachHF_ = n; }
    int GetnVTachHF() const { return nVTachHF_; }

    // Progress of the heart-rate-variability calculator, handed on to DBProgress.
    void HRVProgress(TObject* sender, const std::string& s1, const std::string& s2,
                     const std::string& s3, int nProzent);

protected:
    // Recording length in days (end - begin of the recording), limited to
    // 0..31: the room reserved for lists.
    double AufzeichnungsTage() const;

private:
    int nVTachHF_ = 0;
};
