#pragma once
// Heart-rate variability of a long-term ECG: time-domain values and spectra
// per analysis interval and for the whole recording from the NN intervals,
// Poincare data of the whole recording and of every section from the RR
// intervals. Owns its inputs and results and stores them as one stream
// (tag "HRV010").

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"
#include "platform/rtl/DateTime.h"

class TStream;
class TStringList;
class THRVResultList;
class TNNArray;
class TNNArrayList;
class TPoincareDaten;
class TPoincareList;
class TPowerSpektrum;

using THRVProgressEvent =
    std::function<void(TObject* Sender, const std::string& asString1, const std::string& asString2,
                       const std::string& asString3, int nProzent)>;

class THRVCalculator : public TComponent, public TVersionMembers {
public:
    explicit THRVCalculator(TComponent* Owner);
    ~THRVCalculator() override;

    bool AssignNNArray(int** rows, int count, TDateTime begin, TDateTime end);
    // rows[2] holds sectionCount section end indices.
    bool AssignRRArray(int** rows, int count, int sectionSeconds, int sectionCount, TDateTime begin,
                       TDateTime end);
    bool BuildNNArrayList(const int* endIndices, int sectionSeconds, int sectionCount);

    // intervalMs: length of an analysis interval (1 ... 3,600,000 ms);
    // windowKind: 0 none, 1 Hann, 2 Hamming, 3 triangular.
    bool CalcHRV(int intervalMs, int windowKind);

    bool Write(TStream* stream);
    // All or nothing: on any failure the calculator keeps its previous state.
    bool Read(TStream* stream);

    virtual void HRVProgress(const std::string& asString1, const std::string& asString2,
                             const std::string& asString3, int nProzent);

    double Runde(double x, int digits);
    void realft(float* data, int n, int isign);
    void four(float* data, int nn, int isign);
    // NN tachogram of the whole recording at grid point k (125 ms steps),
    // searching from entry start; next receives the start of the next call.
    float InterpolateNN(int k, int start, int& next);

    THRVResultList* GetHRVResultList() const { return o_.results.get(); }
    TNNArray* GetNNArray() const { return o_.nnArray.get(); }
    TNNArray* GetRRArray() const { return o_.rrArray.get(); }
    TNNArrayList* GetNNArrayList() const { return o_.sections.get(); }
    TPoincareDaten* GetPoincareDaten() const { return o_.poincare.get(); }
    TPoincareList* GetPoincareList() const { return o_.sectionPoincare.get(); }
    TPowerSpektrum* GetPowerSpektrum() const { return o_.powerSpektrum.get(); }
    int GetIntervallLaenge() const { return intervalMs_; }
    int GetFensterArt() const { return windowKind_; }

    int nVersion = 10;
    bool bSilent = false;
    THRVProgressEvent OnHRVProgress;

private:
    // The owned objects, in the order of construction and deletion.
    struct Owned {
        std::unique_ptr<THRVResultList> results;
        std::unique_ptr<TPoincareDaten> poincare;
        std::unique_ptr<TPowerSpektrum> powerSpektrum;
        std::unique_ptr<TNNArray> nnArray;
        std::unique_ptr<TNNArray> rrArray;
        std::unique_ptr<TNNArrayList> sections;
        std::unique_ptr<TPoincareList> sectionPoincare;
    };
    Owned NewOwned() const;
    void RunAnalysis(int intervalMs, int windowKind);
    void AnalyseIntervals();
    void AnalyseRecording();
    void BuildPoincare();
    void RecordingSpectrum();

    Owned o_;
    int intervalMs_ = 0;
    int windowKind_ = 0;
};
