/*
 * Shows running totals of files and folders while a list is being built elsewhere. The code that
 * walks the folders calls IncFiles and IncFolders; both update their label through Show, which
 * then lets pending events run. Those events paint the numbers and deliver a click on Cancel,
 * which reject passes to the walks as an abort request. The window does not close itself on
 * Cancel.
 */
#include "dialogs/transfers/ovDirDownSplash.h"

#include "dialogs/fileops/ovRemoteWalks.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow DirDownSplashRows[] = {
    {"frmDirDownSplash.Caption", "Generating list"},
    {"frmDirDownSplash.lbFiles.Caption", "Files found:"},
    {"frmDirDownSplash.lbFolders.Caption", "Directories found:"},
    {"frmDirDownSplash.btnCancel.Caption", "Cancel"},
};
const TTranslationRowsRegistrar DirDownSplashRegistrar(DirDownSplashRows);

} // namespace

TfrmDirDownSplash::TfrmDirDownSplash(IRemoteWalks *AWalks, QWidget *AParent) : QDialog(AParent), FWalks(AWalks)
{
    setObjectName(QStringLiteral("frmDirDownSplash"));
    lbFiles = new QLabel(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFilesCount = new QLabel(QStringLiteral("0"), this);
    lbFilesCount->setObjectName(QStringLiteral("lbFilesCount"));
    lbFolders = new QLabel(this);
    lbFolders->setObjectName(QStringLiteral("lbFolders"));
    lbFoldersCount = new QLabel(QStringLiteral("0"), this);
    lbFoldersCount->setObjectName(QStringLiteral("lbFoldersCount"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDirDownSplash::reject);

    // Each number stands 5 pixels right of its label.
    auto *counts = new QVBoxLayout;
    for (auto [label, count] : {std::pair{lbFiles, lbFilesCount}, std::pair{lbFolders, lbFoldersCount}}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(5);
        row->addWidget(label);
        row->addWidget(count);
        row->addStretch();
        counts->addLayout(row);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    FLang = std::make_unique<TFormLangBinding>(this);
}

// The destructor stands here because TFormLangBinding is an incomplete type in the header.
TfrmDirDownSplash::~TfrmDirDownSplash() = default;

void TfrmDirDownSplash::IncFiles()
{
    Show(lbFilesCount, ++FFiles);
}

void TfrmDirDownSplash::IncFolders()
{
    Show(lbFoldersCount, ++FFolders);
}

// The label gets its text on every call, even when the pump below returns early, so the next paint
// shows the latest count.
void TfrmDirDownSplash::Show(QLabel *ACount, int AValue)
{
    ACount->setText(QString::number(AValue));
    // The event loop paints the changed number; a forced repaint per file would draw the whole
    // window each time.
    PumpGeneratingListEvents();
}

// The timer is static and therefore shared by all callers. The first call finds it invalid and
// runs at once; after a run at 0 ms, calls at 10 and 24 ms return and one at 25 ms runs again.
void PumpGeneratingListEvents()
{
    static QElapsedTimer lastPump;
    if (lastPump.isValid() && lastPump.elapsed() < 25)
        return;
    // Restarted before the events run, so a handler that calls this function again within 25 ms
    // returns at once and does not nest.
    lastPump.start();
    QCoreApplication::processEvents();
}

// QDialog::reject is not called, so the window stays until its owner removes it. Without walks
// there is nothing to stop and Cancel does nothing.
void TfrmDirDownSplash::reject()
{
    if (!FWalks)
        return;
    // The flag is set before the batch is ended, so it stands even when EndBatch throws.
    FWalks->AbortWalks();
    try {
        FWalks->EndBatch();
    } catch (const std::exception &) {
        // The walk stops at the flag whatever the pane answers.
    }
}
