/*
 * Finds a panel by its position among the status bar's direct QLabel children, so their order as
 * children is the panel numbering; labels nested deeper are not counted.
 */
#include "client/mainform/ovMainStatusText.h"

#include "client/mainform/ovMainForm.h"

#include <QLabel>
#include <QStatusBar>

QLabel *MainStatusPanel(TfrmFTPTrakonMain &AForm, int APanel)
{
    const QList<QLabel *> panels = AForm.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return APanel >= 0 && APanel < panels.size() ? panels.at(APanel) : nullptr;
}

void SetMainStatusText(TfrmFTPTrakonMain &AForm, int APanel, const QString &AText)
{
    if (QLabel *panel = MainStatusPanel(AForm, APanel))
        panel->setText(AText);
}
