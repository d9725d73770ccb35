/*
 * Builds the two panels that a dialog stacks. Both belong to AParent, and the buttons come without
 * captions or connections: the caller finds them by object name and completes them.
 */
#include "dialogs/common/ovDialogPanels.h"

#include <QHBoxLayout>
#include <QPushButton>

QWidget *MakeMainPanel(QWidget *AParent)
{
    auto *panel = new QWidget(AParent);
    panel->setObjectName(QStringLiteral("pnlMain"));
    panel->setBackgroundRole(QPalette::Base);
    // Without this a child widget shows its parent's background and the Base role has no effect.
    panel->setAutoFillBackground(true);
    return panel;
}

QWidget *MakeButtonRow(QWidget *AParent, const QStringList &AButtonNames)
{
    auto *row = new QWidget(AParent);
    row->setObjectName(QStringLiteral("pnlBottom"));
    row->setFixedHeight(40);
    auto *layout = new QHBoxLayout(row);
    // 7 above and below the 26 high buttons fill the fixed 40.
    layout->setContentsMargins(0, 7, 8, 7);
    layout->setSpacing(8);
    layout->addStretch(1);
    for (const QString &name : AButtonNames) {
        auto *button = new QPushButton(row);
        button->setObjectName(name);
        button->setFixedSize(88, 26);
        // Buttons in a QDialog are auto-default otherwise, and Return would press whichever has
        // the focus.
        button->setAutoDefault(false);
        // first() needs a non-empty list, which holds inside this loop.
        button->setDefault(name == AButtonNames.first());
        layout->addWidget(button);
    }
    return row;
}
