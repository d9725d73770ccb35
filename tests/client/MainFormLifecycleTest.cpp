// The main window's life: the order of its steps from construction to destruction, hidden mode,
// the deferred start-up and the close check.
#include "client/connect/ovSavedConnections.h"
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferMessages.h"
#include "client/transfers/ovTransferView.h"
#include "engine/favorites/ovClasses.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "platform/core/DateTime.h"
#include "platform/registry/RegIniFile.h"
#include "platform/registry/Registry.h"
#include "tests/client/MainFormTesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Builds the expected steps in order, so that a comparison with Log.Calls checks the sequence as
// well as the content.
QStringList Names(std::initializer_list<const char *> ANames)
{
    QStringList names;
    for (const char *name : ANames)
        names << QString::fromUtf8(name);
    return names;
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed on return, so
// its content is complete for whoever reads or runs it next.
void WriteFile(const QString &APath, const QByteArray &AContent)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AContent);
}

// Makes the registry look as if a window layout had been stored before, which keeps the
// configuration wizard from running in the deferred start-up.
void CreateFormsMain()
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey + QStringLiteral("\\Forms\\Main"), true));
    registry.WriteString(QStringLiteral("ShowCmd"), QStringLiteral("1"));
}

} // namespace

TEST_F(MainFormTest, ConstructionShowAndDestructionRunInOrder)
{
    g_HTMLHighlighting = false;
    // An existing folder is passed on to SelectStartFolder as it is. A missing one would be
    // replaced by the home folder.
    g_LastExpDir = Folder.path();
    TfrmFTPTrakonMain &window = MakeWindow();
    EXPECT_EQ(MainForm(), &window);
    // Construction loads settings and menus but leaves the layout, the queue file and the pipe
    // connection to the first show. A step that moves between the two phases breaks one of these
    // lists.
    EXPECT_EQ(Log.Calls, Names({"LogStyleColours", "ToolbarColourDepth", "TransferViews", "ShellIcons", "MessageTexts",
                                "PipeClient", "LoadCustomCommands", "CustomCommandsMenu", "MessageTexts", "LoadServers",
                                "LoadShortcuts", "LoadTranslationFile"}));
    // The shell change notifier stays locked from construction until the first show has finished
    // its steps.
    EXPECT_TRUE(window.OnStartupShellChangeNotifierLocked());
    EXPECT_TRUE(window.GlobalCancel());
    EXPECT_TRUE(TaskListFileName.endsWith(QStringLiteral("/tasklist.otl")));
    EXPECT_TRUE(TaskLogFileName.endsWith(QStringLiteral("/taskplanner.log")));

    Log.Calls.clear();
    // The steps of the first show run inside show() itself. No events are processed here, so the
    // deferred part cannot mix into this list.
    window.show();
    EXPECT_EQ(Log.Calls, Names({"ActiveLanguage", "ToolbarImages", "FavoritesMenu", "LoadLayout", "ToolbarIconSize",
                                "SystemImages", "RemoteViewStyle", "LogHighlighter",
                                "EnterFolderTrees", "LoadQueueFile", "FitToolbars", "ResizeHandlers", "ConnectPipe"})
                             << QStringLiteral("SelectStartFolder ") + Folder.path());
    EXPECT_FALSE(window.OnStartupShellChangeNotifierLocked());

    Log.Calls.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(Log.Calls, Names({"ConfigurationWizard"})) << "deferred: no layout of the window was ever stored";

    Log.Calls.clear();
    Window.reset();
    EXPECT_EQ(MainForm(), nullptr);
    // The layout is saved first and the panes are freed last, so every saving step still finds the
    // panes in place.
    EXPECT_EQ(Log.Calls, Names({"SaveLayout", "ResetTransferSemaphores", "UnhookClipboard", "SaveQueueFile",
                                "SaveCustomCommands", "FreePanes"}));
    TRegistry registry;
    EXPECT_TRUE(registry.KeyExists(OptionsRegistryKey + QStringLiteral("\\Forms\\Main"))) << "the placement is saved";
}

// Closed maximised, the window stores the state it had while it closed, not the hidden one after,
// and its normal rectangle (tests/client/MainFormScreenshotTest.cpp starts it again).
TEST_F(MainFormTest, ClosedMaximisedItStoresThatState)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    // The normal rectangle, set before maximising. Its size is what has to come back from the
    // registry below.
    window.setGeometry(40, 30, 900, 560);
    ShowWindow();
    window.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());
    ASSERT_TRUE(window.close());
    Window.reset();
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    const QString section = QStringLiteral("Forms\\Main");
    // 3 is the value stored for the maximised state.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowCmd"), 0), 3);
    // The stored right and bottom edges lie one past the last pixel: 40 + 900 = 940, less 40,
    // gives 900. QRect::right() would be 939 and make the width 899. Only the size is compared,
    // not the position.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("PosRight"), 0) - ini.ReadInteger(section, QStringLiteral("PosLeft"), 0), 900);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("PosBottom"), 0) - ini.ReadInteger(section, QStringLiteral("PosTop"), 0), 560);
}

TEST_F(MainFormTest, AMissingLastFolderBecomesTheHomeFolder)
{
    // A Windows path that does not exist where these tests run. The setting itself is corrected,
    // not only the folder handed to the step.
    g_LastExpDir = QStringLiteral("C:\\");
    MakeWindow().show();
    EXPECT_EQ(g_LastExpDir, QDir::homePath());
    EXPECT_TRUE(Log.Calls.contains(QStringLiteral("SelectStartFolder ") + QDir::homePath()));
}

TEST_F(MainFormTest, AnExistingFirstParameterRunsTheCommandLine)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    // The parameters are read when the window is shown, so they can still be set after
    // construction.
    window.Parameters = {Folder.path()};
    // On its own this mode opens the connect dialog, as StartModeTwoOpensTheConnectDialog shows,
    // so its absence below is due to the parameter.
    g_StartMode = 2;
    ShowWindow();
    EXPECT_TRUE(Log.Calls.contains(QStringLiteral("RunCommandLine ") + Folder.path()));
    EXPECT_FALSE(Log.Calls.contains(QStringLiteral("ConnectDialog"))) << "a parameter keeps the start mode from acting";
}

// "/ns": the window shows only when automation makes it visible, then without the deferred
// start-up, and the close writes no "connections.txt".
TEST_F(MainFormTest, HiddenModeSkipsTheDeferredStartUpAndTheConnectionsFile)
{
    SetHiddenMode(true);
    g_StartMode = 1;
    // One open connection, so that the close would have something to write to the connections
    // file.
    Log.Open = {{QStringLiteral("id"), QStringLiteral("/f")}};
    TfrmFTPTrakonMain &window = MakeWindow();
    ShowWindow();
    EXPECT_FALSE(Log.Calls.contains(QStringLiteral("ConfigurationWizard")));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(ApplicationClosing);
    EXPECT_FALSE(QFile::exists(SavedConnectionsFileName()));
}

// The deferred start-up: the wizard without a stored layout, the offer of a saved transfer list
// and the updater's start.
TEST_F(MainFormTest, DeferredStartUp)
{
    // Whole days, the unit of g_LastCheck, so the difference in each case is an exact number of
    // days.
    const qint64 today = static_cast<qint64>(std::floor(Date()));
    // Mode 2 never starts the updater, even 100 days after the last check. In mode 1 with an
    // interval of 7 it starts after 7 days but not after 6. An interval of 0 starts it even when
    // the last check was today. An Answer of 0 means that no question is expected.
    const struct
    {
        const char *Name;
        bool LayoutStored;
        const char *TasksFile; // "" none, "missing", "exists"
        TModalResult Answer;   // to the question, when asked
        int UpdateMode;
        int UpdateInterval;
        int DaysSinceCheck;
        bool Wizard;
        bool Updater;
    } cases[] = {
        {"first-start", false, "", 0, 0, 7, 0, true, false},
        {"list-offered-yes", true, "exists", mrYes, 2, 0, 100, false, false},
        {"list-offered-no", true, "exists", mrNo, 2, 0, 100, false, false},
        {"list-missing", true, "missing", 0, 2, 0, 100, false, false},
        {"update-never", true, "", 0, 2, 0, 100, false, false},
        {"update-interval-0", true, "", 0, 0, 0, 0, false, true},
        {"update-due", true, "", 0, 1, 7, 7, false, true},
        {"update-not-due", true, "", 0, 1, 7, 6, false, false},
    };
    QStringList markers;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The settings are globals and would otherwise carry over from the case before.
        ResetSettingsToDefaults();
        Log.Calls.clear();
        if (c.LayoutStored)
            CreateFormsMain();
        // Each case has its own program folder whose updater writes its parameters beside it.
        const QString program = Folder.filePath(QLatin1String(c.Name)) + u'/';
        ASSERT_TRUE(QDir().mkpath(program));
        const QString marker = program + QStringLiteral("started");
        // The marker appears whole: it is read as soon as it exists.
        WriteFile(program + QStringLiteral("ovUpdater"),
                  "#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho \"$@\" > started.tmp\nmv started.tmp started\n");
        // The script needs the execute permission to be started as a program.
        QFile::setPermissions(program + QStringLiteral("ovUpdater"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString list = program + QStringLiteral("list.otf");
        if (QByteArray(c.TasksFile) == "exists")
            WriteFile(list, "list");
        // In the "missing" case the setting names a file that was never written, so the start-up
        // must neither ask nor load.
        g_TasksFile = QByteArray(c.TasksFile).isEmpty() ? QString() : list;
        g_UpdateMode = c.UpdateMode;
        g_UpdateInterval = c.UpdateInterval;
        g_LastCheck = int(today - c.DaysSinceCheck);
        if (c.Answer)
            Dialogs.Expect(QStringLiteral("MessageDlg"), c.Answer, QStringLiteral("load transfer tasks"));

        // The folder has to be set before the show, because the deferred start-up looks there for
        // the updater.
        MakeWindow().ProgramFolder = program;
        ShowWindow();
        EXPECT_EQ(Log.Calls.contains(QStringLiteral("ConfigurationWizard")), c.Wizard);
        // One check for both directions: only the answer yes may load the list. No, a missing file
        // and no file at all must not.
        EXPECT_EQ(Log.Calls.contains(QStringLiteral("LoadTransfers ") + list), c.Answer == mrYes);
        EXPECT_TRUE(g_TasksFile.isEmpty()) << "cleared whether offered or not";
        // Destroying the window stores its layout, so the key is deleted afterwards. Each case
        // then finds a layout only if CreateFormsMain wrote one.
        Window.reset();
        TRegistry().DeleteKey(OptionsRegistryKey + QStringLiteral("\\Forms"));
        if (c.Updater)
            markers << marker;
    }
    // The updaters that were due ran with "/bg"; by then the others would have run too.
    QElapsedTimer waited;
    waited.start();
    // True once every expected marker exists. The updaters are separate processes, so they are
    // waited for together after the loop and not case by case.
    const auto allStarted = [&] {
        for (const QString &marker : markers) {
            if (!QFile::exists(marker))
                return false;
        }
        return true;
    };
    // The limit of 30 seconds keeps an updater that never starts from hanging the test. The checks
    // below then report which one it was.
    while (!allStarted() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const auto &c : cases) {
        const QString marker = Folder.filePath(QLatin1String(c.Name)) + QStringLiteral("/started");
        // This covers the cases without an updater too: their marker must not exist.
        EXPECT_EQ(QFile::exists(marker), c.Updater) << c.Name;
        if (c.Updater) {
            QFile file(marker);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().trimmed(), QByteArray("/bg")) << c.Name;
        }
    }
}

TEST_F(MainFormTest, StartModeTwoOpensTheConnectDialog)
{
    // With a stored layout the configuration wizard stays out of this start.
    CreateFormsMain();
    g_StartMode = 2;
    MakeWindow();
    ShowWindow();
    EXPECT_TRUE(Log.Calls.contains(QStringLiteral("ConnectDialog")));
}

// The close check with unfinished transfers: the prompt's answers.
// Each transfer becomes a task of its own site, whatever tab is current; one without a saved site
// (a Quick Connect) is named and kept in a list the next start offers.
TEST_F(MainFormTest, CloseAnswers)
{
    CreateFormsMain();
    const QString kept = GetUserDataFolder() + QStringLiteral("orvoftp_kept.otf");
    // In the planner case a and c become tasks of their sites, b is already complete and gives
    // none, and d has no site and is kept. A task's line ends in 0 for the download a and in 1 for
    // the upload c.
    const struct
    {
        const char *Name;
        // The answers 6 and 14 are the prompt's own results for interrupting and for handing over
        // to the task planner.
        TModalResult Answer;
        bool LoadAtNextStartup;
        bool Closes;
        QStringList Calls;   // of the close check, after StopAutomationUi
        const char *TasksFile; // "LIST" the chosen file, "KEPT" the kept transfers
    } cases[] = {
        {"cancel", mrCancel, false, false, {}, ""},
        {"interrupt", 6, false, true, Names({"ClearTransferStarted"}), ""},
        {"save", mrOk, false, true, Names({"ClearTransferStarted", "SaveTransferList LIST"}), ""},
        {"save-and-load-next", mrOk, true, true, Names({"ClearTransferStarted", "SaveTransferList LIST"}), "LIST"},
        {"task-planner", 14, false, true,
         Names({"ClearTransferStarted", "AddTask \\\\ovp\\Ftp\\ /l/a.bin /a.bin 0",
                "AddTask \\\\ovp\\Sftp\\ /l/c.bin /r/c.bin 1", "KeepTransfers KEPT /l/d.bin"}),
         "KEPT"},
    };
    TRemoteServerInfo *ftp = PersonalServers()->FTPServers().NewItem();
    ftp->ProfileName = QStringLiteral("Ftp");
    // The site's start folder is taken off the remote path: /pub/a.bin is planned as /a.bin. The
    // other site has none set, so /r/c.bin stays whole.
    ftp->HostDirName = QStringLiteral("/pub");
    PersonalServers()->FTPServers().NewItem()->ProfileName = QStringLiteral("Sftp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ResetSettingsToDefaults();
        // The previous case may have left this global set, and it is compared with c.Closes below.
        ApplicationClosing = false;
        Log.Calls.clear();
        const QString list = Folder.filePath(QStringLiteral("saved.otf"));
        TfrmFTPTrakonMain &window = MakeWindow();
        // Recording has to be running for the check below to tell a close that stops it from a
        // cancelled one.
        window.SetRecordingStarted(true);
        // a and b by their site, c by its site's path as a loaded list has it, d of a Quick Connect.
        const struct
        {
            quint8 State;
            TTaskType Type;
            const char *Name;
            TRemoteServerInfo *Site;
            const char *SitePath;
            const char *RemoteFolder;
        } items[] = {{TTaskInfo::tsDownloading, ttGet, "a", ftp, "", "/pub"},
                     {TTaskInfo::tsCompleted, ttGet, "b", ftp, "", "/pub"},
                     {TTaskInfo::tsPending, ttPut, "c", nullptr, "\\\\ovp\\Sftp\\", "/r"},
                     {TTaskInfo::tsUploading, ttPut, "d", nullptr, "", "/r"}};
        quint32 id = 0;
        for (const auto &item : items) {
            // The container owns the item, so the test only fills it in.
            TTaskInfo *added = window.Transfers().TaskContainer()->TaskInfoItems().Add();
            added->SetTaskState(item.State);
            added->TaskType = item.Type;
            added->TaskID = ++id;
            added->ServerInfo = item.Site;
            // For c only this path leads to the site, since its ServerInfo is null. For d both are
            // empty, which makes it a transfer without a saved site.
            added->ProfileName = QLatin1String(item.SitePath);
            added->LocalFile = QStringLiteral("/l/%1.bin").arg(QLatin1String(item.Name));
            added->RemoteURL = QStringLiteral("%1/%2.bin").arg(QLatin1String(item.RemoteFolder), QLatin1String(item.Name));
        }
        window.show();
        // Drops the steps of the show, so that the log holds only what the close does.
        Log.Calls.clear();
        // The scripted answer also carries what the user fills in: Text is the chosen file and
        // Check is the option to load it at the next start.
        TScriptedDialogs::TAnswer &answer = Dialogs.Expect(QStringLiteral("ClosePrompt"), c.Answer);
        answer.Text = list;
        answer.Check = c.LoadAtNextStartup;
        // Only the planner case has a transfer it cannot plan, and the message about it has to
        // name d's file.
        if (QLatin1String(c.TasksFile) == u"KEPT")
            Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("/l/d.bin"));
        EXPECT_EQ(window.close(), c.Closes);
        // mid(1) drops StopAutomationUi itself, so just the calls after it are compared.
        QStringList calls = Log.Between(QStringLiteral("StopAutomationUi"), QStringLiteral("DetachRemoteTreeHandlers")).mid(1);
        // The real paths lie in folders that the table does not spell out, so they are replaced by
        // the words it uses.
        calls.replaceInStrings(list, QStringLiteral("LIST"));
        calls.replaceInStrings(kept, QStringLiteral("KEPT"));
        EXPECT_EQ(calls, c.Calls);
        EXPECT_EQ(ApplicationClosing, c.Closes);
        EXPECT_EQ(window.RecordingStarted(), !c.Closes) << "recording stops unless cancelled";
        const TTaskInfoItems &states = window.Transfers().TaskContainer()->TaskInfoItems();
        // Closing cancels each unfinished transfer and leaves the completed one alone. A cancelled
        // close changes no state at all.
        const quint8 expected[] = {c.Closes ? TTaskInfo::tsCancelled : TTaskInfo::tsDownloading, TTaskInfo::tsCompleted,
                                   c.Closes ? TTaskInfo::tsCancelled : TTaskInfo::tsPending,
                                   c.Closes ? TTaskInfo::tsCancelled : TTaskInfo::tsUploading};
        ASSERT_EQ(states.Count(), 4);
        for (int i = 0; i < states.Count(); ++i)
            EXPECT_EQ(states.Items(i)->TaskState(), expected[i]) << i;
        // A chosen file is remembered only with the option to load it next time, so the plain
        // "save" case leaves the setting empty. Kept transfers are remembered without asking.
        const QString tasksFile = QLatin1String(c.TasksFile) == u"LIST"   ? list
                                  : QLatin1String(c.TasksFile) == u"KEPT" ? kept
                                                                          : QString();
        EXPECT_EQ(g_TasksFile, tasksFile);
        Window.reset();
        // The settings stored by the window's end carry the list to the next start.
        g_TasksFile.clear();
        LoadOptions();
        EXPECT_EQ(g_TasksFile, tasksFile);
    }
}

// The transfers kept at close are a list of their own: only they, with what the next start needs.
TEST_F(MainFormTest, KeptTransfersAreAListOfTheirOwn)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    TTaskInfoItems &items = window.Transfers().TaskContainer()->TaskInfoItems();
    for (const char *name : {"a", "b"}) {
        TTaskInfo *item = items.Add();
        item->TaskType = ttPut;
        item->Hostname = QStringLiteral("127.0.0.1");
        item->LocalFile = QStringLiteral("/l/%1.bin").arg(QLatin1String(name));
    }
    const QString file = Folder.filePath(QStringLiteral("kept.otf"));
    // Only the second of the two items is handed over, so a save of the whole container would show
    // up as a count of 2.
    ASSERT_TRUE(SaveTransferItems({items.Items(1)}, file));
    TTaskInfoContainer saved;
    saved.LoadFromFile(file);
    ASSERT_EQ(saved.TaskInfoItems().Count(), 1);
    EXPECT_EQ(saved.TaskInfoItems().Items(0)->LocalFile, QStringLiteral("/l/b.bin"));
    // The host has to survive the file as well, because a transfer without a saved site has no
    // other place to take it from.
    EXPECT_EQ(saved.TaskInfoItems().Items(0)->Hostname, QStringLiteral("127.0.0.1"));
}

TEST_F(MainFormTest, ACompletedItemWaitingToLeaveIsNotSavedToRunAgain)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    g_DelCompleted = true;
    TTaskInfoItems &items = window.Transfers().TaskContainer()->TaskInfoItems();
    // The unfinished item is what makes the close ask. The completed one alone would let the
    // window close without a prompt.
    items.Add()->SetTaskState(TTaskInfo::tsDownloading);
    TTaskInfo *done = items.Add();
    done->SetTaskState(TTaskInfo::tsCompleted);
    const PVirtualNode node = window.Transfers().TransferView()->Model().AddNode(done);
    // With g_DelCompleted set, this message marks the item to be removed, but it is still in the
    // list when the close begins. The close has to finish that removal before it saves.
    window.Transfers().Messages().Handle(TMessage(WM_TRANSFER_COMPLETED, TTransferMessage{done, node, nullptr}));
    window.show();
    Log.Calls.clear();
    Dialogs.Expect(QStringLiteral("ClosePrompt"), mrOk).Text = Folder.filePath(QStringLiteral("saved.otf"));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(Log.Calls.filter(QStringLiteral("SaveTransferList")).size(), 1);
    // What remains is the unfinished item. The window object outlives close(), so its lists can
    // still be read, but done must not be used any more.
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(window.Transfers().TransferView()->Model().NodeCount(), 0);
}

TEST_F(MainFormTest, CloseWithoutUnfinishedTransfersAsksNothing)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    // A completed transfer does not count as unfinished. No answer is queued for a prompt, since
    // none should come.
    window.Transfers().TaskContainer()->TaskInfoItems().Add()->SetTaskState(TTaskInfo::tsCompleted);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(ApplicationClosing);
}

// A hidden window (an automation session) never loaded the queue, the favourites or the layout:
// made and freed, it leaves them as they are.
TEST_F(MainFormTest, AHiddenSecondWindowLeavesTheFilesAlone)
{
    Log.QueueFile = QueueFileName();
    CreateFormsMain();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey + QStringLiteral("\\Forms\\Main"), false));
    // A value that is easy to recognise, so that a layout saved by the hidden window would change
    // it.
    registry.WriteString(QStringLiteral("PosLeft"), QStringLiteral("12345"));
    registry.CloseKey();
    // Neither file holds valid content, so a save would replace these bytes and could not pass
    // unnoticed.
    WriteFile(QueueFileName(), "queue bytes");
    WriteFile(GetFavoritesFileName(), "favourites bytes");
    // Reads the stored layout as "name=value" lines for comparing before and after. A missing key
    // gives an empty list.
    const auto formsMain = [] {
        TRegistry reader;
        QStringList values;
        if (reader.OpenKeyReadOnly(OptionsRegistryKey + QStringLiteral("\\Forms\\Main"))) {
            for (const QString &name : reader.GetValueNames())
                values << name + u'=' + reader.ReadString(name);
        }
        return values;
    };
    const QStringList before = formsMain();

    // Declared before the window that writes to it, so that the log outlives the window.
    THookLog firstLog;
    auto first = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TRecordingHooks>(firstLog));
    // The program's window loads the favourites (process-wide): a save by the hidden one would
    // rewrite them.
    first->show();
    {
        THookLog hiddenLog;
        hiddenLog.QueueFile = QueueFileName();
        TfrmFTPTrakonMain hidden(std::make_unique<TRecordingHooks>(hiddenLog));
        // Gives the hidden window a queue that differs from the file, so a save at its end would
        // have something to write.
        hidden.Transfers().QueueContainer()->TaskInfoItems().Add();
        EXPECT_EQ(MainForm(), first.get()) << "the first window stays the main form";
    }
    // The inner block has destroyed the hidden window by now, and that must not clear the main
    // form, which belongs to the first one.
    EXPECT_EQ(MainForm(), first.get());
    const auto contents = [](const QString &APath) {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(QueueFileName()), QByteArray("queue bytes"));
    EXPECT_EQ(contents(GetFavoritesFileName()), QByteArray("favourites bytes"));
    EXPECT_EQ(formsMain(), before);
    // Destroyed only after the comparisons, because this window was shown and saves its own layout
    // and files when it goes.
    first.reset();
}
