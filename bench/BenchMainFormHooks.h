#pragma once
// The window's own steps for benchmarks, but for the first start's configuration wizard, which
// would wait for an answer that nobody gives.
#include "client/ovMainFormHooks.h"

class TBenchHooks : public TMainFormHooks
{
public:
    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        if (AStep != TMainFormStep::ConfigurationWizard)
            TMainFormHooks::Run(AStep, AForm);
    }
};
