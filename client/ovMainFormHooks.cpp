/*
 * Gives the main window's hook points their default behaviour. Run translates each step it knows
 * into a call on the window or one of its parts. The other hooks do nothing or return a neutral
 * answer, such as an empty path, false or null, so the window can call them with no connection or
 * transfer engine behind them. DefaultMainFormHooks passes ownership of such an object to its
 * caller.
 */
#include "client/ovMainFormHooks.h"

#include "client/ovActionStateRefresher.h"
#include "client/ovActionsShortcuts.h"
#include "client/ovClipboardMonitor.h"
#include "client/ovMainForm.h"
#include "client/ovWindowLayout.h"
#include "engine/ovServices.h"

// Keeps no record of what has run: the caller is responsible for the order and for pairing
// LoadLayout with SaveLayout and HookClipboard with UnhookClipboard.
void TMainFormHooks::Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm)
{
    switch (AStep) {
    case TMainFormStep::LoadShortcuts:
        LoadActionsShortcuts(QString(), ActionList(&AForm));
        break;
    case TMainFormStep::ToolbarImages:
        AForm.LoadToolbarImages();
        break;
    case TMainFormStep::LoadLayout:
        AForm.Layout().LoadWindowLayout();
        break;
    case TMainFormStep::ToolbarIconSize:
        AForm.ApplyToolbarIconSize();
        break;
    case TMainFormStep::HookClipboard:
        AForm.ClipboardMonitor().Hook();
        break;
    case TMainFormStep::SaveLayout:
        AForm.Layout().SaveWindowLayout();
        break;
    case TMainFormStep::UnhookClipboard:
        AForm.ClipboardMonitor().Unhook();
        break;
    case TMainFormStep::RefreshActionStates:
        AForm.ActionStates().Refresh();
        break;
    // Steps without a case, such as CustomCommandsMenu, are passed over silently. The default
    // label also keeps the compiler from warning about a newly added step, so that one needs its
    // case put in by hand.
    default:
        break;
    }
}

void TMainFormHooks::SelectStartFolder(TfrmFTPTrakonMain &, const QString &)
{
}

QString TMainFormHooks::SelectedLocalFolder(TfrmFTPTrakonMain &)
{
    return QString();
}

void TMainFormHooks::RunCommandLine(TfrmFTPTrakonMain &, const QString &)
{
}

bool TMainFormHooks::ConnectToProfileID(TfrmFTPTrakonMain &, const QString &)
{
    return false;
}

// Fits the empty RemotePath, CurrentSitePath and OpenConnections: together they describe a window
// without a server connection. Changing one of them alone would give callers a contradictory
// picture.
bool TMainFormHooks::RemoteConnected(TfrmFTPTrakonMain &)
{
    return false;
}

QString TMainFormHooks::RemotePath(TfrmFTPTrakonMain &)
{
    return QString();
}

void TMainFormHooks::GotoDirectory(TfrmFTPTrakonMain &, const QString &)
{
}

QList<TSavedConnection> TMainFormHooks::OpenConnections(TfrmFTPTrakonMain &)
{
    return {};
}

QString TMainFormHooks::CurrentSitePath(TfrmFTPTrakonMain &)
{
    return QString();
}

void TMainFormHooks::MakeConnect(TfrmFTPTrakonMain &, const QString &, bool)
{
}

void TMainFormHooks::LoadTransfers(TfrmFTPTrakonMain &, const QString &)
{
}

void TMainFormHooks::SaveTransferList(TfrmFTPTrakonMain &, const QString &)
{
}

void TMainFormHooks::AddTask(TfrmFTPTrakonMain &, const QString &, const QString &, const QString &, TTaskType)
{
}

qint64 TMainFormHooks::TransferMessage(TfrmFTPTrakonMain &, const TMessage &)
{
    // A worker waiting for an answer (the dial-up request) goes on.
    return 1;
}

// Null means there is no logging object, so the result has to be tested before use.
std::unique_ptr<IMainLogging> TMainFormHooks::CreateLogging(TfrmFTPTrakonMain &)
{
    return nullptr;
}

bool TMainFormHooks::AutomationHoldsObjects()
{
    return false;
}

bool TMainFormHooks::HideThroughAutomation()
{
    return false;
}

std::unique_ptr<TMainFormHooks> DefaultMainFormHooks()
{
    return std::make_unique<TMainFormHooks>();
}
