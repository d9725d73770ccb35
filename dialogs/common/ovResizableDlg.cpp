/*
 * Builds the frame that sizeable dialogs fill: pnlMain takes the spare height and the button row
 * below keeps its own. Both buttons end the dialog through accept and reject.
 */
#include "dialogs/common/ovResizableDlg.h"

#include "dialogs/common/ovDialogPanels.h"
#include "engine/globals/ovUserPrompts.h"

#include <QPushButton>
#include <QVBoxLayout>

TfrmResizableDlg::TfrmResizableDlg(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmResizableDlg"));
    // Only the system menu in the title bar: no help or context button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(240, 240);
    resize(449, 471);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlMain = MakeMainPanel(this);
    layout->addWidget(pnlMain, 1);
    pnlBottom = MakeButtonRow(this, {QStringLiteral("btnOK"), QStringLiteral("btnCancel")});
    layout->addWidget(pnlBottom);
    // The names must match those given to MakeButtonRow, or findChild returns null and the next
    // lines crash.
    btnOK = pnlBottom->findChild<QPushButton *>(QStringLiteral("btnOK"));
    btnCancel = pnlBottom->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    btnOK->setText(QStringLiteral("OK"));
    btnCancel->setText(QStringLiteral("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// QDialog::reject would close with 0 (Rejected), which callers comparing with mrCancel don't
// expect.
void TfrmResizableDlg::reject()
{
    done(mrCancel);
}
