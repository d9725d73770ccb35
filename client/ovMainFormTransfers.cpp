// The transfer list and the queue of the main window: their views on the pages of pcTransfers,
// their commands, the scheduler and its pending timer, and the keeper of the items that workers
// hold.
#include "client/ovMainForm.h"

#include "client/ovActionStateRefresher.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovTransferCommands.h"
#include "client/ovTransferItemKeeper.h"
#include "client/ovTransferScheduler.h"
#include "client/ovTransferView.h"
#include "client/ovWindowLayout.h"
#include "engine/ovRemoteFTPStorage.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

// Has to run before ConnectTransfers, which uses both views without testing them. They are created
// without a parent; addTab hands them to the tab widget, which then deletes them.
void TfrmFTPTrakonMain::CreateTransferViews()
{
    FTransferView = new TTransferView(TTransferViewKind::Transfer);
    FQueueView = new TTransferView(TTransferViewKind::Queue);
    FTransferPages->addTab(FTransferView, QStringLiteral("Transfer List"));
    FTransferPages->addTab(FQueueView, QStringLiteral("Queue"));
}

void TfrmFTPTrakonMain::ConnectTransfers()
{
    FTransferItems = std::make_unique<TTransferItemKeeper>();
    // Made before the timer is connected, because the timeout slot uses the scheduler without a
    // null test.
    FTransferScheduler = std::make_unique<TTransferScheduler>(*this);
    FTransferCommands = new TTransferCommands(*this);
    FTransferView->Model().SetImages(this);
    FLayout->SetTransferView(FTransferView);
    FLayout->SetQueueView(FQueueView);
    connect(timCheckPendingTaskTimer, &QTimer::timeout, this,
            [this] { FTransferScheduler->CheckPendingTasks(*timCheckPendingTaskTimer); });
    // Adds the transfer part to a snapshot, reading the counts at the time of the call.
    // ActiveControl is written only while the transfer view has the focus, so otherwise the value
    // already in the snapshot stands.
    FActionStates->AddSource([this](TActionStateSnapshot &ASnapshot) {
        ASnapshot.TransferEntries = FTransferView->Model().NodeCount();
        ASnapshot.QueueEntries = FQueueView->Model().NodeCount();
        ASnapshot.QueueSelected = int(FQueueView->SelectedRows().size());
        // isAncestorOf does not count the view itself, hence the second comparison. With no
        // focused widget both tests are false.
        if (FTransferView->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == FTransferView)
            ASnapshot.ActiveControl = TActiveControl::TransferView;
    });
    // The snapshot counts the selected queue rows, so action states would go stale if a selection
    // change did not schedule a refresh.
    for (TTransferView *view : {FTransferView, FQueueView})
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, FActionStates,
                &TActionStateRefresher::Schedule);
}

// The mode is set before TypeSet is called, so that call already finds the new value. Without a
// storage the request is dropped and not kept for a later connection.
void TfrmFTPTrakonMain::SetType(bool ABinary)
{
    if (TCustomRemoteFileStorage *storage = FRemoteExplorer->FileStorage()) {
        storage->SetBinary(ABinary);
        storage->TypeSet();
    }
}
