#pragma once
// A host for the Holter examination in tests and benchmarks: it owns the
// data module and hands out the analysis parts it is given.

#include "holter/LZEKGHost.h"
#include "platform/rtl/Component.h"

// A component that owns a data module and supplies the analysis parts.
struct TestHost : TComponent, ILZEKGHost {
    TestHost() : TComponent(nullptr) {}
    TEKGAnalyse* GetekgaEKGAnalyse() const override { return ekga; }
    TEKGAnalyse* GetekgaEKGAnalyseReferenz() const override { return referenz; }
    TEKGAnalyse* GetekgaPlaus1() const override { return plaus[0]; }
    TEKGAnalyse* GetekgaPlaus2() const override { return plaus[1]; }
    TEKGAnalyse* GetekgaPlaus3() const override { return plaus[2]; }
    TSignalFilter* GetsfLZEKGK() const override { return sfK; }
    TSignalFilter* GetsfLZEKGTP() const override { return sfTP; }
    THESInterpretation* GethlsAnalyse() const override { return hls; }
    bool GetbLZEKGStatOrgSave() const override { return true; }
    bool GetbLZEKGEStatOrgSave() const override { return false; }
    TEKGAnalyse* ekga = nullptr;
    TEKGAnalyse* referenz = nullptr;
    TEKGAnalyse* plaus[3] = {};
    THESInterpretation* hls = nullptr;
    TSignalFilter* sfK = nullptr;
    TSignalFilter* sfTP = nullptr;
};
