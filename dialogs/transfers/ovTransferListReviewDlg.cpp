/*
 * Builds a warning dialog from a prepared question and reduces the user's answer to a bool. The
 * constructor turns each section into a bold top-level row with its lines as children, in the
 * order they arrive, so any sorting must be done before. Execute runs the dialog modally.
 */
#include "dialogs/transfers/ovTransferListReviewDlg.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTransferListReview::TfrmTransferListReview(QWidget *AParent, const TTransferListReviewQuestion &AQuestion)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmTransferListReview"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(620, 460);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblIntro = PlainLabel(this, QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    lblIntro->setText(AQuestion.Intro);
    lblQuestion = PlainLabel(this, QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    lblQuestion->setText(AQuestion.Question);

    tvLines = NamedControl<QTreeWidget>(this, "tvLines");
    tvLines->setHeaderHidden(true);
    tvLines->setRootIsDecorated(false);
    tvLines->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is for reading only: without selection or focus it leaves the keyboard to the
    // buttons.
    tvLines->setFocusPolicy(Qt::NoFocus);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const TReviewSection &section : AQuestion.Sections) {
        // Passing the tree as parent both appends the row and hands its ownership to the tree.
        auto *title = new QTreeWidgetItem(tvLines, {section.Title});
        QFont bold = title->font(0);
        bold.setBold(true);
        title->setFont(0, bold);
        for (const TReviewLine &line : section.Lines) {
            auto *item = new QTreeWidgetItem(title, {line.Text});
            if (line.Marked) {
                item->setIcon(0, warning);
                item->setFont(0, bold);
            }
        }
    }
    // Must follow the loop, because it opens only rows that already exist. The root rows have no
    // arrows, so a closed section would give no hint of its lines.
    tvLines->expandAll();

    btnYes = Named(new QPushButton(MainText(QStringLiteral("strYes"), QStringLiteral("&Yes")), this),
                   QStringLiteral("btnYes"));
    btnNo = Named(new QPushButton(MainText(QStringLiteral("strNo"), QStringLiteral("&No")), this),
                  QStringLiteral("btnNo"));
    // Buttons in a dialog are auto-default at first, and such a button takes over Return when it
    // gets the focus. Switched off here, Return still means No after tabbing to Yes.
    btnYes->setAutoDefault(false);
    btnNo->setDefault(true);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(lblIntro, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tvLines, 1);
    layout->addWidget(lblQuestion);
    layout->addLayout(buttons);
    btnNo->setFocus();
}

bool TfrmTransferListReview::Execute(const TTransferListReviewQuestion &AQuestion)
{
    // The dialog lives on the stack and is gone on return, even with a parent window.
    TfrmTransferListReview dialog(QApplication::activeWindow(), AQuestion);
    return dialog.exec() == QDialog::Accepted;
}
