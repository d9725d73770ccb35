// The batch bracket of the remote pane (ovTransferBatch.h).
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/fileops/ovRemoteWalks.h"
#include "dialogs/transfers/ovDirDownSplash.h"

#include <QCoreApplication>

QPointer<TfrmDirDownSplash> GeneratingListWindow;
bool GeneratingListCancelled = false;
bool PreparingTransfer = false;

namespace {

// What the "Generating list" window's Cancel does: it stops the walks and ends the batch.
class TBatchWalks : public QObject, public IRemoteWalks
{
public:
    explicit TBatchWalks(TRemoteExplorer &APane) : FPane(APane) {}

    void AbortWalks() override { GeneratingListCancelled = true; }
    void EndBatch() override { FPane.PrepareToTransferEnd(); }
    // The window has no way to move the pane.
    void GotoRemoteDirectory(const QString &) override {}
    void ShowRemoteFile(const QString &, const QString &) override {}

private:
    TRemoteExplorer &FPane;
};

} // namespace

void GeneratingListIncFiles()
{
    if (GeneratingListWindow)
        GeneratingListWindow->IncFiles();
}

void GeneratingListIncFolders()
{
    if (GeneratingListWindow)
        GeneratingListWindow->IncFolders();
}

void TRemoteExplorer::PrepareToTransferStart()
{
    CheckConnection();
    GeneratingListCancelled = false;
    PreparingTransfer = true;
    if (!GeneratingListWindow) {
        // Created hidden; the walk shows it when the main window is shown.
        auto *walks = new TBatchWalks(*this);
        GeneratingListWindow = new TfrmDirDownSplash(walks, &FForm);
        walks->setParent(GeneratingListWindow);
    }
    FForm.ActionStates().SetSuspended(true);
    if (FForm.isVisible()) {
        FForm.repaint();
        QCoreApplication::processEvents();
        // A second start keeps the one lock, so that the one end releases it.
        if (!FBatchHistoryLocked) {
            Navigator().Lock();
            FBatchHistoryLocked = true;
        }
    }
}

void TRemoteExplorer::PrepareToTransferEnd()
{
    SwallowExceptions([this] {
        FForm.ActionStates().SetSuspended(false);
        PreparingTransfer = false;
        if (FBatchHistoryLocked) {
            FBatchHistoryLocked = false;
            Navigator().Unlock();
        }
        if (FForm.isVisible()) {
            FForm.setEnabled(true);
            FForm.repaint();
            QCoreApplication::processEvents();
        }
    });
    // Cancel ends the batch from inside the window's own button handler: the window goes once
    // that handler has returned, and walks find the reference cleared at once.
    if (TfrmDirDownSplash *window = GeneratingListWindow) {
        GeneratingListWindow = nullptr;
        window->hide();
        window->deleteLater();
    }
}

TTransferBatch::TTransferBatch(TRemoteExplorer &APane) : FPane(APane)
{
    FPane.PrepareToTransferStart();
}

TTransferBatch::~TTransferBatch()
{
    FPane.PrepareToTransferEnd();
}
