/*
 * Sets the text of one status bar panel, counted from zero among the bar's direct label children;
 * an index outside them is ignored.
 */
#include "client/ovMainStatusText.h"

#include "client/ovMainForm.h"

#include <QLabel>
#include <QStatusBar>

void SetMainStatusText(TfrmFTPTrakonMain &AForm, int APanel, const QString &AText)
{
    const QList<QLabel *> panels = AForm.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (APanel >= 0 && APanel < panels.size())
        panels.at(APanel)->setText(AText);
}
