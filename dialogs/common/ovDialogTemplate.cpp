/*
 * Assembles the common dialog frame in its constructor, so a derived dialog can fill pnlMain and
 * use the buttons as soon as the base is built. The buttons come from MakeButtonRow and are
 * fetched back by name; OK, Cancel and Help are then wired to accept, reject and the help topic.
 */
#include "dialogs/common/ovDialogTemplate.h"

#include "dialogs/common/ovDialogPanels.h"
#include "engine/globals/ovUserPrompts.h"
#include "dialogs/common/ovHelpTopic.h"

#include <QPushButton>
#include <QVBoxLayout>

TfrmDlgTemplate::TfrmDlgTemplate(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmDlgTemplate"));
    setFixedSize(480, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlMain = MakeMainPanel(this);
    // The stretch gives the main panel what the row leaves: 480 - 40 = 440 in height.
    layout->addWidget(pnlMain, 1);
    pnlBottom = MakeButtonRow(this, {QStringLiteral("btnOK"), QStringLiteral("btnCancel"), QStringLiteral("btnHelp")});
    layout->addWidget(pnlBottom);
    // The names must match the list given to MakeButtonRow, or findChild returns null and setText
    // below fails.
    btnOK = pnlBottom->findChild<QPushButton *>(QStringLiteral("btnOK"));
    btnCancel = pnlBottom->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    btnHelp = pnlBottom->findChild<QPushButton *>(QStringLiteral("btnHelp"));
    btnOK->setText(QStringLiteral("OK"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnHelp->setText(QStringLiteral("Help"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // HelpContext is read at the click, so a derived dialog can set it after this constructor.
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpContext); });
}

void TfrmDlgTemplate::reject()
{
    // QDialog::reject would end with Rejected, which is 0, and callers comparing with mrCancel
    // would miss it.
    done(mrCancel);
}
