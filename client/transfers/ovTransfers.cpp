/*
 * Creates and wires the parts of one window's transfers, and answers which of the two pages is in
 * front. The parts get references to this object or to each other, so the order in which they are
 * made matters.
 */
#include "client/transfers/ovTransfers.h"

#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferMessages.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "engine/transfers/ovTransferWorkers.h"

#include <QTabWidget>

// Members are made in the order the header declares them: the item keeper has to come before the
// workers, which take a reference to it.
TTransfers::TTransfers(TfrmFTPTrakonMain &AForm, QTabWidget &APages, TMessageReceiver &AReceiver)
    : FPages(APages), FTaskContainer(std::make_unique<TTaskInfoContainer>()),
      FQueueContainer(std::make_unique<TTaskInfoContainer>()),
      FTransferView(new TTransferView(TTransferViewKind::Transfer)),
      FQueueView(new TTransferView(TTransferViewKind::Queue)), FItems(std::make_unique<TTransferItemKeeper>()),
      FWorkers(std::make_unique<TTransferWorkers>(AReceiver, *FItems)),
      FScheduler(std::make_unique<TTransferScheduler>(AForm, *this)),
      FItemMaker(std::make_unique<TTransferItemMaker>(AForm, *this)),
      // Made now: its sites-reload hook must see every item.
      FMessages(std::make_unique<TTransferMessages>(AForm, *this))
{
    // addTab makes the view a child of the tab widget, which then frees it.
    FPages.addTab(FTransferView, QStringLiteral("Transfer List"));
    FPages.addTab(FQueueView, QStringLiteral("Queue"));
}

// Defined here because unique_ptr needs the complete types to delete them.
TTransfers::~TTransfers() = default;

TTransferView *TTransfers::ShownView() const
{
    QWidget *page = FPages.currentWidget();
    return page == FTransferView || page == FQueueView ? static_cast<TTransferView *>(page) : nullptr;
}

bool TTransfers::QueuePageShown() const
{
    return FPages.currentWidget() == FQueueView;
}

void TTransfers::ShowTransferList()
{
    FPages.setCurrentWidget(FTransferView);
}
