// Destruction of the main window: what it saves and in which order. A window saves only the
// files it loaded itself, so a hidden automation window or a "/ns" process, which never shows,
// leaves the queue, the favourites, the layout and the custom commands as they are.
#include "client/mainform/ovMainForm.h"

#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainFormImages.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/mainform/ovMainUnit.h"
#include "client/quickview/ovQuickView.h"
#include "client/transfers/ovTransferView.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "client/transfers/ovTransfers.h"
#include "engine/favorites/ovClasses.h"
#include "engine/options/ovOptions.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "platform/messaging/MessageReceiver.h"

#include <QTimer>

TfrmFTPTrakonMain::~TfrmFTPTrakonMain()
{
    if (MainForm() == this)
        SetMainForm(nullptr);
    FDestroying = true;
    for (QTimer *timer : {timReanimate, timCheckPendingTaskTimer, timDisconnect, timCheckTaskPlanner})
        timer->stop();
    // The workers log out while the window saves its files; their end is awaited below.
    FTransfers->Workers().AskAllToEnd();
    // Damaged files and a broken registry never stop the end: every step on its own.
    SwallowExceptions([this] { ShrinkQuickViewFolder(*this); });
    if (FLoadedFiles.Layout) {
        SwallowExceptions([this] { Step(TMainFormStep::SaveLayout); });
        SwallowExceptions([this] {
            SaveFormPlacement(QStringLiteral("Main"), FClosingPlacement ? *FClosingPlacement : FormPlacement(this));
        });
    }
    SwallowExceptions([] { SaveOptions(); });
    // The containers, the panes and the receiver go only after every worker has ended.
    FTransfers->Workers().EndAll();
    SwallowExceptions([this] { Step(TMainFormStep::ResetTransferSemaphores); });
    SwallowExceptions([this] { Step(TMainFormStep::UnhookClipboard); });
    SwallowExceptions([this] { FConnector->HangUpDialup(); });
    FLastPortsUsed.clear();
    FRecordingScript.clear();
    if (FLoadedFiles.Favorites)
        SwallowExceptions([] { Favorites()->SaveToFile(GetFavoritesFileName()); });
    if (FLoadedFiles.QueueFile)
        SwallowExceptions([this] { Step(TMainFormStep::SaveQueueFile); });
    if (FLoadedFiles.CustomCommands && FShown)
        SwallowExceptions([this] { Step(TMainFormStep::SaveCustomCommands); });
    SwallowExceptions([this] { Step(TMainFormStep::FreePanes); });
    // The rows name items of the containers, which go before the views do.
    FTransfers->TransferView()->Model().Clear();
    FTransfers->QueueView()->Model().Clear();
    FLogging.reset();
    FReceiver.reset();
}
