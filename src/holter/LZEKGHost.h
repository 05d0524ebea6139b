#pragma once
// What the Holter examination takes from the component that owns its data
// module (the facade): the detectors, filters and interpretation driver the
// host program supplied, and the two statistics flags. The facade
// implements it; the examination never includes the facade.

class TEKGAnalyse;
class TSignalFilter;
class THESInterpretation;

class ILZEKGHost {
public:
    virtual ~ILZEKGHost() = default;

    // Each may be null: the host has not supplied it.
    virtual TEKGAnalyse* GetekgaEKGAnalyse() const = 0;
    virtual TEKGAnalyse* GetekgaEKGAnalyseReferenz() const = 0;
    virtual TEKGAnalyse* GetekgaPlaus1() const = 0;
    virtual TEKGAnalyse* GetekgaPlaus2() const = 0;
    virtual TEKGAnalyse* GetekgaPlaus3() const = 0;
    virtual TSignalFilter* GetsfLZEKGK() const = 0;
    virtual TSignalFilter* GetsfLZEKGTP() const = 0;
    virtual THESInterpretation* GethlsAnalyse() const = 0;

    // Keep a saved copy of the statistics / of the event statistics.
    virtual bool GetbLZEKGStatOrgSave() const = 0;
    virtual bool GetbLZEKGEStatOrgSave() const = 0;
};
