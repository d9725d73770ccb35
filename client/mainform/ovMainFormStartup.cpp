// The deferred start-up: what runs once the message loop is going and the window is visible.
#include "client/mainform/ovMainForm.h"

#include "client/connect/ovSavedConnections.h"
#include "client/mainform/ovMainUnit.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "platform/core/DateTime.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

void TfrmFTPTrakonMain::DeferredStartup()
{
    if (const QString damage = RegistryHive::TakeKeptDamage(); !damage.isEmpty())
        Dialogs().MessageDlg(damage, TMsgDlgType::mtWarning, mbOK, 0); // before the wizard it may bring
    // No "Main" layout: the window has never been closed on this account.
    if (!TRegistry().KeyExists(OptionsRegistryKey + QStringLiteral("\\Forms\\Main")))
        Step(TMainFormStep::ConfigurationWizard);
    if (g_MonitorClipboard)
        Step(TMainFormStep::HookClipboard);
    if (QFileInfo(g_TasksFile).isFile()
        && Dialogs().MessageDlg(MainText(QStringLiteral("IDS_33"),
                                         QStringLiteral("You have specified to load transfer tasks at this start.\n"
                                                        "Do you want to load them now?")),
                                TMsgDlgType::mtWarning, mbYes | mbNo, 0)
               == mrYes)
        FHooks->LoadTransfers(*this, g_TasksFile);
    g_TasksFile.clear();
    CheckForUpdates();
    if (!ApplicationClosing && !QCoreApplication::closingDown() && isVisible()
        && (Parameters.isEmpty() || Parameters.first().isEmpty())) {
        if (g_StartMode == 1)
            ReopenConnections();
        else if (g_StartMode == 2)
            Step(TMainFormStep::ConnectDialog);
    }
}

void TfrmFTPTrakonMain::CheckForUpdates()
{
    if (g_UpdateMode == 2)
        return;
    const qint64 today = static_cast<qint64>(std::floor(Date()));
    if (today - qint64(g_LastCheck) < qint64(g_UpdateInterval))
        return;
    // Only the updater of the program's own folder runs, and nobody waits for it.
    const QString updater = ProgramFolder + QStringLiteral("ovUpdater");
    const QFileInfo info(updater);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(updater, {QStringLiteral("/bg")}, ProgramFolder);
}

void TfrmFTPTrakonMain::ReopenConnections()
{
    // The first failure ends the reopening without a message.
    SwallowExceptions([this] {
        for (const TSavedConnection &connection : ReadSavedConnections(SavedConnectionsFileName())) {
            if (connection.ServerID.isEmpty() || !FHooks->ConnectToProfileID(*this, connection.ServerID))
                continue;
            if (FHooks->RemoteConnected(*this) && !connection.Folder.isEmpty()
                && connection.Folder != FHooks->RemotePath(*this))
                FHooks->GotoDirectory(*this, connection.Folder);
        }
    });
}
