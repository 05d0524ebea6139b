#pragma once
// Ambulatory blood-pressure measurement: the examination row with the
// recorder's programming, the evaluation and the measurement blob; the
// measurements split into day and night, their statistics and histograms.

#include <cstdint>
#include <memory>
#include <vector>

#include "abpm_fitness/LBDMMesswert.h"
#include "platform/rtl/DateTime.h"
#include "records/edcUntersuchung.h"

class TBlobDaten;
class TLBDMParAufn;
class TLBDMParAusw;
class TdmPat;

// Layout of the nine histograms in anHistogramm and adHistogramm: systolic
// and diastolic with 30 classes of 10, pulse with 20; each day, night, whole.
inline constexpr int kLBDMHistogrammWerte = 240;
inline constexpr int kLBDMSysTag = 0, kLBDMSysNacht = 30, kLBDMSysGesamt = 60;
inline constexpr int kLBDMDiasTag = 90, kLBDMDiasNacht = 120, kLBDMDiasGesamt = 150;
inline constexpr int kLBDMPulsTag = 180, kLBDMPulsNacht = 200, kLBDMPulsGesamt = 220;

class TLangzeitBlutdruckMessung : public TUntersuchung {
public:
    TLangzeitBlutdruckMessung(const AnsiString& patientKey, TdmPat* dm);
    ~TLangzeitBlutdruckMessung() override;

    // The measurements in blob order; AnzahlRoh of them are in use.
    std::vector<TLBDMMesswert> Messwerte;
    // Day and night values in measurement order.
    std::vector<int32_t> anSysTag, anDiasTag, anPulsTag;
    std::vector<int32_t> anSysNacht, anDiasNacht, anPulsNacht;
    // The day values followed by the night values.
    std::vector<double> adSys, adDias, adPuls;
    int32_t anHistogramm[kLBDMHistogrammWerte] = {};
    double adHistogramm[kLBDMHistogrammWerte] = {};
    // A class of the whole-period histogram holds more than half of the values.
    bool bSysHistUeber50 = false, bDiasHistUeber50 = false, bPulsHistUeber50 = false;

    TDateTime AnfangsZeitpunkt, EndeZeitpunkt;  // first and last valid measurement
    int32_t AnzahlRoh = 0;                      // entries of Messwerte in use, 0 to 350
    int32_t AnzahlTag = 0, AnzahlNacht = 0, AnzahlGesamt = 0;

    // Statistics of the day, night and whole period; they mirror the
    // evaluation record's properties of the same names.
    int32_t SysMinTag = 0, SysMinNacht = 0, SysMinGesamt = 0;
    int32_t SysMaxTag = 0, SysMaxNacht = 0, SysMaxGesamt = 0;
    double SysMwTag = 0, SysMwNacht = 0, SysMwGesamt = 0;
    double SysStdAbwTag = 0, SysStdAbwNacht = 0, SysStdAbwGesamt = 0;
    int32_t DiasMinTag = 0, DiasMinNacht = 0, DiasMinGesamt = 0;
    int32_t DiasMaxTag = 0, DiasMaxNacht = 0, DiasMaxGesamt = 0;
    double DiasMwTag = 0, DiasMwNacht = 0, DiasMwGesamt = 0;
    double DiasStdAbwTag = 0, DiasStdAbwNacht = 0, DiasStdAbwGesamt = 0;
    int32_t PulsMinTag = 0, PulsMinNacht = 0, PulsMinGesamt = 0;
    int32_t PulsMaxTag = 0, PulsMaxNacht = 0, PulsMaxGesamt = 0;
    double PulsMwTag = 0, PulsMwNacht = 0, PulsMwGesamt = 0;
    double PulsStdAbwTag = 0, PulsStdAbwNacht = 0, PulsStdAbwGesamt = 0;
    // The limits: read here, write through SetnSysGwTag and its twins.
    int32_t SysGwTag = 0, SysGwNacht = 0, SysGwGesamt = 0;
    int32_t DiasGwTag = 0, DiasGwNacht = 0, DiasGwGesamt = 0;
    int32_t PulsGwTag = 0, PulsGwNacht = 0, PulsGwGesamt = 0;
    int32_t AnzSysGrGwTag = 0, AnzSysGrGwNacht = 0, AnzSysGrGwGesamt = 0;
    int32_t AnzDiasGrGwTag = 0, AnzDiasGrGwNacht = 0, AnzDiasGrGwGesamt = 0;
    int32_t AnzPulsGrGwTag = 0, AnzPulsGrGwNacht = 0, AnzPulsGrGwGesamt = 0;
    double ProzSysGrGwTag = 0, ProzSysGrGwNacht = 0, ProzSysGrGwGesamt = 0;
    double ProzDiasGrGwTag = 0, ProzDiasGrGwNacht = 0, ProzDiasGrGwGesamt = 0;
    double ProzPulsGrGwTag = 0, ProzPulsGrGwNacht = 0, ProzPulsGrGwGesamt = 0;
    double SysNachtZuTag = 0, DiasNachtZuTag = 0, PulsNachtZuTag = 0;  // percent
    double SysDiasKorMTag = 0, SysDiasKorBTag = 0, SysDiasKorRTag = 0;
    double SysDiasKorMNacht = 0, SysDiasKorBNacht = 0, SysDiasKorRNacht = 0;
    double SysDiasKorMGesamt = 0, SysDiasKorBGesamt = 0, SysDiasKorRGesamt = 0;
    double SysPulsKorMTag = 0, SysPulsKorBTag = 0, SysPulsKorRTag = 0;
    double SysPulsKorMNacht = 0, SysPulsKorBNacht = 0, SysPulsKorRNacht = 0;
    double SysPulsKorMGesamt = 0, SysPulsKorBGesamt = 0, SysPulsKorRGesamt = 0;
    double SysDiasKovTag = 0, SysDiasKovNacht = 0, SysDiasKovGesamt = 0;
    double SysPulsKovTag = 0, SysPulsKovNacht = 0, SysPulsKovGesamt = 0;

    std::unique_ptr<TLBDMParAufn> lbdmParAufn;  // "ULBDMPARAUFN"
    std::unique_ptr<TLBDMParAusw> lbdmParAusw;  // "ULBDMPARAUSW"
    std::unique_ptr<TBlobDaten> bdMessdaten;    // "ULBDMDAT"

    // Starts of the day and night phase the split uses (time of day only);
    // write through their setters.
    TDateTime dtEdTagPhaseStart, dtEdNachtPhaseStart;
    // The recorder's programmed starts, taken when the blob is read.
    TDateTime Phase1Start, Phase2Start;

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // Writes the evaluation and the measurement blob only.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // Then AfterReadNeu.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;

    // Window statistics over positions first to last of the three arrays;
    // false for an empty window, fewer than two values or a constant
    // quantity (its correlation stays 0). Sums in extended precision.
    virtual bool Statistik(const double* sys, const double* dias, const double* puls,
                           const int first, const int last, const int sysGw, const int diasGw,
                           const int pulsGw, int& anzahl, int& sysGrGw, double& sysGrGwProz,
                           int& diasGrGw, double& diasGrGwProz, int& pulsGrGw, double& pulsGrGwProz,
                           int& sysMin, int& sysMax, int& diasMin, int& diasMax, int& pulsMin,
                           int& pulsMax, double& sysMw, double& sysStdAbw, double& diasMw,
                           double& diasStdAbw, double& pulsMw, double& pulsStdAbw, double& sysDiasR,
                           double& sysDiasM, double& sysDiasB, double& sysPulsR, double& sysPulsM,
                           double& sysPulsB, double& sysDiasKov, double& sysPulsKov);
    // Blob into Messwerte and AnzahlRoh (complete entries only), the
    // programmed phase starts, default starts, first and last time.
    virtual void MessdatenVomBlobInsArray();
    // Messwerte and AnzahlRoh into the blob, from its start.
    virtual void MessDatenVomArrayInBlob();
    // Valid measurements into the day and night arrays by clock time.
    virtual void MessdatenInTagNachtSplitten();
    // Clears the measurements, the day/night arrays, the histograms.
    virtual void ArraysLoeschen(bool bMesswerte, bool bTagNacht, bool bHistogramme);
    virtual void HistogrammErzeugen();
    // Members into the evaluation record, and back (AnzahlRoh and the
    // first and last time stay as the measurements give them).
    virtual void VariablenLesen();
    virtual void VariablenFuellen();
    // The three periods and the night/day changes.
    virtual void StatistikErzeugen();
    virtual bool AfterReadNeu(TIBDatabase* db, TIBTransaction* tr);
    virtual bool BeforeWriteNeu(TIBDatabase* db, TIBTransaction* tr);

    // A changed limit splits again, then histograms, then statistics.
    void SetnSysGwTag(int value);
    void SetnSysGwNacht(int value);
    void SetnSysGwGesamt(int value);
    void SetnDiasGwTag(int value);
    void SetnDiasGwNacht(int value);
    void SetnDiasGwGesamt(int value);
    void SetnPulsGwTag(int value);
    void SetnPulsGwNacht(int value);
    void SetnPulsGwGesamt(int value);
    // A changed start splits again, then statistics, then histograms.
    void SetdtEdTagPhaseStart(TDateTime value);
    void SetdtEdNachtPhaseStart(TDateTime value);

    // First and last valid measurement time.
    void AnfangUndEndeBestimmen();
    // x rounded to n decimals, halves upwards.
    static double Runde(double x, int n);

private:
    void SetGrenzwert(int32_t& limit, int value);
    void SetPhasenStart(TDateTime& start, TDateTime value);
    // BeforeWriteNeu before a store; a failure is shown and the store ends.
    bool SchreibenVorbereiten(TIBDatabase* db, TIBTransaction* tr);
};
