#include "client/program/ovProgram.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/automation/ovAutomationServer.h"
#include "engine/automation/ovAutomationServiceFile.h"
#include "engine/program/ovElevatedSupportForRunAs.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/program/ovSingleInstance.h"
#include "client/program/ovSplashMain.h"
#include "engine/program/ovTerminationSignal.h"
#include "client/layout/ovLazyIconStyle.h"
#include "client/layout/ovVisualStyle.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScript.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovRuntimeFolder.h"
#include "platform/core/CoreDumps.h"
#include "platform/core/ProcessHeap.h"
#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/WorkerThread.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMainWindow>

#include <memory>

namespace {

const QString ApplicationTitle = QStringLiteral("ORVO-FTP 10");
const QString HiddenSwitch = QStringLiteral("/ns");
// How long a second start waits for the first instance, which may itself be starting.
constexpr int HandOverTimeoutMs = 10000;
constexpr int AutomationCallTimeoutMs = 2000;
// How long a hidden client waits for its first caller; ORVO_HIDDEN_IDLE_MS sets it (tests).
constexpr int HiddenIdleMs = 60000;

// The process-wide objects live from before the elevation switch is handled until the last
// window is gone.
class TMainUnitScope
{
public:
    explicit TMainUnitScope(const QStringList &AParams)
    {
        InitializeMainUnit();
        OnElevateProc = ElevatedCommandHandler;
        HandleElevatedStart(AParams);
    }
    TMainUnitScope(const TMainUnitScope &) = delete;
    TMainUnitScope &operator=(const TMainUnitScope &) = delete;
    ~TMainUnitScope() { FinalizeMainUnit(); }
};

// Exceptions that reach the message loop are dropped without a message: handlers that must
// report an error show their own.
class TOrvoApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *AReceiver, QEvent *AEvent) override
    {
        try {
            return QApplication::notify(AReceiver, AEvent);
        } catch (...) {
            return false;
        }
    }
};

QStringList commandLineParams(int argc, char **argv)
{
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params.append(QString::fromLocal8Bit(argv[i]));
    return params;
}

// Restores a minimized window, keeping it maximized when it was, and brings it to the front. A
// hidden window stays hidden: automation decides when it shows.
void bringToFront(QMainWindow &AWindow)
{
    if (AWindow.isMinimized())
        AWindow.setWindowState(AWindow.windowState() & ~Qt::WindowMinimized);
    AWindow.raise();
    AWindow.activateWindow();
}

// Makes the running automation object's visible window show; fails quietly while none runs.
void setAutomationVisible()
{
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath, ScriptObjectInterface,
                                                       QStringLiteral("SetVisible"));
    call << QStringLiteral("0") << true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.call(call, QDBus::Block, AutomationCallTimeoutMs);
}

int runSecondInstance(int argc, char **argv, const QString &AFolder)
{
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    ActivateRunningInstance(AFolder, HandOverTimeoutMs);
    setAutomationVisible();
    return 0;
}

int runFirstInstance(int argc, char **argv, const QString &AFolder, const TMainFormFactory &ACreateMainForm)
{
    std::unique_ptr<QApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<TOrvoApplication>(argc, argv);
    // The title as the application's name, not as a display name, which the window system
    // would add to every window's title ("ORVO-FTP — ORVO-FTP 10").
    QCoreApplication::setApplicationName(ApplicationTitle);
    // Matches the windows to the installed desktop entry and its icon (Wayland, task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.keltrix.OrvoFtp10"));

    std::unique_ptr<QMainWindow> mainForm;
    TMessageReceiver activation([&mainForm](const TMessage &AMessage) -> qint64 {
        if (AMessage.Number == WM_ACTIVATE_RUNNING_INSTANCE && mainForm)
            bringToFront(*mainForm);
        return 0;
    });
    // Caught before the instance answers, so that a start others can reach also ends in order.
    TTerminationSignal termination;
    TInstanceServer server(activation);
    if (!AFolder.isEmpty())
        server.Listen(AFolder);

    LoadOptions();
    ApplyVisualStyle(g_Theme);
    if (IsHiddenMode())
        UseLazyStyleIcons();
    {
        std::unique_ptr<TfrmSplashMain> splash;
        if (!IsHiddenMode()) {
            splash = std::make_unique<TfrmSplashMain>();
            splash->show();
            splash->repaint();
            QCoreApplication::processEvents();
        }
        mainForm.reset(ACreateMainForm());
        if (!IsHiddenMode())
            mainForm->show();
    }
    termination.Watch([&mainForm] {
        // Nobody is there to answer: every question takes its unattended answer.
        SetDialogsUnattended(true);
        mainForm->close();
        QCoreApplication::exit(0);
    });
    WriteAutomationServiceFile(QCoreApplication::applicationFilePath());
    auto automation = std::make_unique<TAutomationServer>();
    automation->Register();
    if (IsHiddenMode()) {
        bool set = false;
        const int idleMs = qEnvironmentVariableIntValue("ORVO_HIDDEN_IDLE_MS", &set);
        automation->EndWhenUnused(set && idleMs > 0 ? idleMs : HiddenIdleMs);
    }
    const int exitCode = QApplication::exec();
    // The bus name goes first, so that no call reaches a window being freed.
    automation.reset();
    TOrvo_FTP_Automation::CloseSessions();
    mainForm.reset();
    return exitCode;
}

int runProgramBlock(int argc, char **argv, const QStringList &AParams, const TMainFormFactory &ACreateMainForm)
{
    SetHiddenMode(AParams.value(0) == HiddenSwitch);
    // Without a private folder there is no safe place for the lock: this start runs alone.
    const QString folder = GetPrivateRuntimeFolder();
    // Held until the main window is destroyed and has written its files, so that a new start
    // never reads them before they are written.
    TInstanceLock lock;
    if (!folder.isEmpty() && !lock.Acquire(folder))
        return runSecondInstance(argc, argv, folder);
    return runFirstInstance(argc, argv, folder, ACreateMainForm);
}

} // namespace

int RunProgram(int argc, char **argv, const TMainFormFactory &CreateMainForm)
{
    // Before the first secret is read.
    TurnOffCoreDumps(TCoreDumpGuard::LimitAndUndumpable);
    ReturnLargeBlocksWhenFreed();
    TWorkerThread::UseQtEventLoops();
    const QStringList params = commandLineParams(argc, argv);
    TMainUnitScope unit(params);
    try {
        return runProgramBlock(argc, argv, params, CreateMainForm);
    } catch (...) {
        return 1;
    }
}
