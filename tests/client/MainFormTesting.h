#pragma once
// What the main-window tests share: hooks that record every step and answer the pane questions
// from fields, and a fixture that gives each test fresh process-wide objects and settings.
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "platform/messaging/Message.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

inline QString StepName(TMainFormStep AStep)
{
    static const char *const names[] = {
        "LogStyleColours", "ToolbarColourDepth", "TransferViews", "ShellIcons", "MessageTexts", "PipeClient",
        "LoadCustomCommands", "CustomCommandsMenu", "LoadServers", "LoadShortcuts", "LoadTranslationFile",
        "ActiveLanguage", "ToolbarImages", "FavoritesMenu", "LoadLayout", "ToolbarIconSize", "SystemImages",
        "RemoteViewStyle", "LogHighlighter", "EnterFolderTrees", "LoadQueueFile", "FitToolbars",
        "ResizeHandlers", "ConnectPipe", "ConfigurationWizard", "HookClipboard", "ConnectDialog",
        "StopAutomationUi", "ClearTransferStarted", "Disconnect", "DetachRemoteTreeHandlers",
        "TakeDownConnectionTabs", "SaveLayout", "ResetTransferSemaphores", "UnhookClipboard", "SaveQueueFile",
        "SaveCustomCommands", "FreePanes", "ConnectedTabCaption", "StatusBars", "ApplyLogMode",
        "ApplyLanguage", "UpdateImageLists", "ApplyLogHighlighter", "UpdateTaskPlannerSettings",
        "ApplyTransferLimits", "RefreshActionStates"};
    static_assert(std::size(names) == size_t(TMainFormStep::RefreshActionStates) + 1);
    return QLatin1String(names[size_t(AStep)]);
}

/// What the recording hooks write down and answer; it outlives the window that owns the hooks.
struct THookLog
{
    QStringList Calls;
    // Answers of the remote pane.
    QStringList KnownSites;          // ids ConnectToProfileID finds
    QString ThrowOnSite;             // connecting to this id raises
    bool Connected = false;
    QString Path;
    QList<TSavedConnection> Open;
    QString LocalFolder;
    /// Writes the queue container to this file at SaveQueueFile, as the queue file does.
    QString QueueFile;
    int TransferMessages = 0;

    /// The calls from the first one named AFirst on, up to (without) the first named AEnd.
    QStringList Between(const QString &AFirst, const QString &AEnd = QString()) const
    {
        const qsizetype from = Calls.indexOf(AFirst);
        const qsizetype to = AEnd.isEmpty() ? Calls.size() : Calls.indexOf(AEnd, from);
        return from < 0 ? QStringList() : Calls.mid(from, (to < 0 ? Calls.size() : to) - from);
    }
};

/// The window's own steps, but for the first start's configuration wizard.
class TWithoutFirstStartWizardHooks : public TMainFormHooks
{
public:
    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        if (AStep != TMainFormStep::ConfigurationWizard)
            TMainFormHooks::Run(AStep, AForm);
    }
};

class TRecordingHooks : public TMainFormHooks
{
public:
    explicit TRecordingHooks(THookLog &ALog) : FLog(ALog) {}

    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        FLog.Calls << StepName(AStep);
        if (AStep == TMainFormStep::SaveQueueFile && !FLog.QueueFile.isEmpty())
            AForm.Transfers().QueueContainer()->SaveToFile(FLog.QueueFile);
    }
    void SelectStartFolder(TfrmFTPTrakonMain &, const QString &AFolder) override
    {
        FLog.Calls << QStringLiteral("SelectStartFolder ") + AFolder;
    }
    QString SelectedLocalFolder(TfrmFTPTrakonMain &) override { return FLog.LocalFolder; }
    void RunCommandLine(TfrmFTPTrakonMain &, const QString &APath) override
    {
        FLog.Calls << QStringLiteral("RunCommandLine ") + APath;
    }
    bool ConnectToProfileID(TfrmFTPTrakonMain &, const QString &AServerID) override
    {
        FLog.Calls << QStringLiteral("Connect ") + AServerID;
        if (AServerID == FLog.ThrowOnSite)
            throw std::runtime_error("connect failed");
        FLog.Connected = FLog.KnownSites.contains(AServerID);
        return FLog.Connected;
    }
    bool RemoteConnected(TfrmFTPTrakonMain &) override { return FLog.Connected; }
    QString RemotePath(TfrmFTPTrakonMain &) override { return FLog.Path; }
    void GotoDirectory(TfrmFTPTrakonMain &, const QString &AFolder) override
    {
        FLog.Calls << QStringLiteral("Goto ") + AFolder;
    }
    QList<TSavedConnection> OpenConnections(TfrmFTPTrakonMain &) override { return FLog.Open; }
    void MakeConnect(TfrmFTPTrakonMain &, const QString &AURL, bool ADownload) override
    {
        FLog.Calls << QStringLiteral("MakeConnect %1 %2").arg(AURL).arg(ADownload);
    }
    void LoadTransfers(TfrmFTPTrakonMain &, const QString &AFileName) override
    {
        FLog.Calls << QStringLiteral("LoadTransfers ") + AFileName;
    }
    void SaveTransferList(TfrmFTPTrakonMain &, const QString &AFileName) override
    {
        FLog.Calls << QStringLiteral("SaveTransferList ") + AFileName;
    }
    bool KeepTransfers(TfrmFTPTrakonMain &, const QString &AFileName, const QList<const TTaskInfo *> &AItems) override
    {
        QStringList names;
        for (const TTaskInfo *item : AItems)
            names << item->LocalFile;
        FLog.Calls << QStringLiteral("KeepTransfers %1 %2").arg(AFileName, names.join(u' '));
        return true;
    }
    void AddTask(TfrmFTPTrakonMain &, const QString &ARemoteURL, const QString &ALocalName, const QString &ARemoteName,
                 TTaskType ATaskType) override
    {
        FLog.Calls << QStringLiteral("AddTask %1 %2 %3 %4").arg(ARemoteURL, ALocalName, ARemoteName).arg(int(ATaskType));
    }
    qint64 TransferMessage(TfrmFTPTrakonMain &AForm, const TMessage &AMessage) override
    {
        ++FLog.TransferMessages;
        return TMainFormHooks::TransferMessage(AForm, AMessage);
    }

private:
    THookLog &FLog;
};

/// Fresh process-wide objects and default settings for every test; no dialog may open unless the
/// test's script expects it.
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        ApplicationClosing = false;
        SetHiddenMode(false);
        InitializeMainUnit();
        ASSERT_TRUE(Folder.isValid());
    }
    void TearDown() override
    {
        Window.reset();
        FinalizeMainUnit();
        SetHiddenMode(false);
        ApplicationClosing = false;
    }

    /// A window with recording hooks, no command line and the test's program folder.
    TfrmFTPTrakonMain &MakeWindow()
    {
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TRecordingHooks>(Log));
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
        return *Window;
    }
    /// Shows the window and lets the deferred start-up run.
    void ShowWindow()
    {
        Window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    THookLog Log;
    TScriptedDialogs Dialogs;
    QTemporaryDir Folder;
    std::unique_ptr<TfrmFTPTrakonMain> Window;
};
