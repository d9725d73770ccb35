/*
 * Holds the window in a special state while a long walk runs and restores it on scope exit, also
 * when an exception ends the walk.
 */
#include "client/mainform/ovFormGuards.h"

#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"

TWalkWindow::TWalkWindow(TfrmFTPTrakonMain &AForm) : FForm(AForm), FPaints(AForm)
{
    if (GeneratingListWindow && FForm.isVisible())
        GeneratingListWindow->show();
    FForm.setEnabled(false);
    // Must follow the disabling of the form, which disables child widgets too; a child window can
    // be enabled again on its own.
    if (GeneratingListWindow)
        GeneratingListWindow->setEnabled(true);
}

TWalkWindow::~TWalkWindow()
{
    FForm.setEnabled(true);
    if (GeneratingListWindow)
        GeneratingListWindow->hide();
}

TTreeMarker::TTreeMarker(QWidget &ATree, int AValue) : FTree(&ATree)
{
    FTree->setProperty("Tag", AValue);
}

TTreeMarker::~TTreeMarker()
{
    if (FTree)
        FTree->setProperty("Tag", 0);
}

void BringToFront(TfrmFTPTrakonMain &AForm)
{
    AForm.raise();
    AForm.activateWindow();
}
