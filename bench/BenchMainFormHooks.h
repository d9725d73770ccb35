#pragma once
// The window's own steps for benchmarks, but for the first start's configuration wizard, which
// would wait for an answer that nobody gives.
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainFormHooks.h"

#include <QApplication>

#include <memory>

class TBenchHooks : public TMainFormHooks
{
public:
    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        if (AStep != TMainFormStep::ConfigurationWizard)
            TMainFormHooks::Run(AStep, AForm);
    }
};

/// The main window with these steps, without parameters, shown at one size.
inline std::unique_ptr<TfrmFTPTrakonMain> ShownBenchWindow()
{
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 700);
    window->show();
    QApplication::processEvents();
    return window;
}
