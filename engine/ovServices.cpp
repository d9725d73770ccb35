#include "engine/ovServices.h"

#include <atomic>

namespace {
std::atomic<QObject *> g_MainForm = nullptr;
}

QObject *MainForm()
{
    return g_MainForm.load();
}

void SetMainForm(QObject *AMainForm)
{
    g_MainForm.store(AMainForm);
}
