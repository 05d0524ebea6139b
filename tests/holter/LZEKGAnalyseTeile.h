/*
 * Builds five real detectors and two filters, owns them, and puts raw pointers into the test host:
 * detector 0 as ekga, 1 as referenz, 2 to 4 as plaus[0] to plaus[2].
 */
#pragma once
// Real detectors and filters handed to a test host while this lives.

#include <memory>
#include <vector>

#include "LZEKGTestHost.h"
#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"

struct LZEKGAnalyseTeile {
    explicit LZEKGAnalyseTeile(TestHost& host)
    {
        for (int i = 0; i < 5; ++i)
            detektoren.push_back(MakeComponent<TEKGAnalyse>());
        host.ekga = detektoren[0].get();
        host.referenz = detektoren[1].get();
        for (int i = 0; i < 3; ++i)
            host.plaus[i] = detektoren[std::size_t(i) + 2].get();
        // Both filters exist already, as default member initialisers run before the constructor
        // body.
        host.sfK = sfK.get();
        host.sfTP = sfTP.get();
    }
    std::vector<std::unique_ptr<TEKGAnalyse>> detektoren;
    std::unique_ptr<TSignalFilter> sfK = MakeComponent<TSignalFilter>();
    std::unique_ptr<TSignalFilter> sfTP = MakeComponent<TSignalFilter>();
};
