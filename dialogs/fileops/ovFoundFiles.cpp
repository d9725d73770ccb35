/*
 * Lists search hits in a window of its own while the search is still running. The search adds rows
 * and raises the counts; each raise refreshes the status bar and runs the event loop, so that
 * clicks get through between hits. FRunning links the two sides: Cancel, a mouse press in the list
 * and closing the window clear it, and the search is expected to look at it. The current row
 * decides which actions are enabled, and these hand its texts to FWalks.
 */
#include "dialogs/fileops/ovFoundFiles.h"

#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/fileops/ovRemoteWalks.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The column headers and the status texts are not among these rows; they come through MainText.
constexpr TTranslationRow FoundFilesRows[] = {
    {"frmFoundFiles.Caption", "Search results (files and directories)"},
    {"frmFoundFiles.btnCancel.Caption", "Cancel"},
    {"frmFoundFiles.btnClose.Caption", "Close"},
    {"frmFoundFiles.btnHelp.Caption", "Help"},
    {"frmFoundFiles.actShowFile.Caption", "Show file"},
    {"frmFoundFiles.actGotoDirectory.Caption", "Go to directory"},
};
const TTranslationRowsRegistrar FoundFilesRegistrar(FoundFilesRows);

} // namespace

TfrmFoundFiles::TfrmFoundFiles(IRemoteWalks *AWalks, QWidget *AParent)
    : QWidget(AParent, Qt::Window | Qt::WindowStaysOnTopHint), FWalks(AWalks)
{
    setObjectName(QStringLiteral("frmFoundFiles"));
    // Closing leads to deletion, so the window must be created with new, and a pointer to it must
    // not be used once it is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 360);
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setRootIsDecorated(false);
    lvFiles->setUniformRowHeights(true); // a search can add tens of thousands of rows
    lvFiles->setHeaderLabels({MainText(QStringLiteral("strFoundDirectoryName"), QStringLiteral("Directory name")),
                              MainText(QStringLiteral("strFoundFileName"), QStringLiteral("File name"))});
    lvFiles->header()->resizeSection(0, 340);
    // The context menu consists of the actions added to the list below.
    lvFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A click into the list stops the search: the user works with the results now.
    lvFiles->viewport()->installEventFilter(this);
    actShowFile = new QAction(this);
    actShowFile->setObjectName(QStringLiteral("actShowFile"));
    actGotoDirectory = new QAction(this);
    actGotoDirectory->setObjectName(QStringLiteral("actGotoDirectory"));
    lvFiles->addAction(actShowFile);
    lvFiles->addAction(actGotoDirectory);
    // FWalks may be null, and the action then does nothing.
    connect(actGotoDirectory, &QAction::triggered, this, [this] {
        if (FWalks && lvFiles->currentItem())
            FWalks->GotoRemoteDirectory(lvFiles->currentItem()->text(0));
    });
    // A folder hit has no text in column 1, so there is no file to show; UpdateActions disables
    // the action for the same case.
    connect(actShowFile, &QAction::triggered, this, [this] {
        const QTreeWidgetItem *item = lvFiles->currentItem();
        if (FWalks && item && !item->text(1).isEmpty())
            FWalks->ShowRemoteFile(item->text(0), item->text(1));
    });
    connect(lvFiles, &QTreeWidget::currentItemChanged, this, &TfrmFoundFiles::UpdateActions);

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // A plain QWidget does not react to Escape as a dialog does. The shortcut works only while the
    // button is enabled, so Escape stops a running search and otherwise does nothing.
    btnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Only the flag changes: the window stays open with the rows found so far.
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetRunning(false); });
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    btnHelp = new QPushButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(224); });
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);
    StatusFolders = new QLabel(StatusBar);
    StatusFiles = new QLabel(StatusBar);
    StatusFolders->setMinimumWidth(180);
    StatusBar->addWidget(StatusFolders);
    StatusBar->addWidget(StatusFiles, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no margins so that the status bar reaches the window's edges; the body
    // brings its own.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(lvFiles, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);
    FLang = std::make_unique<TFormLangBinding>(this);
    UpdateStatus();
    // With no row and no search yet, this disables both actions and Cancel.
    UpdateActions();
}

TfrmFoundFiles::~TfrmFoundFiles() = default;

// Does not count: the search calls IncFiles or IncFolders for that. The tree owns the new item.
void TfrmFoundFiles::AddRow(const QString &ADirectory, const QString &AFileName)
{
    lvFiles->addTopLevelItem(new QTreeWidgetItem({ADirectory, AFileName}));
}

// Runs the event loop through Repaint, so the user may cancel or close the window inside this
// call, and Running may have changed when it returns. IncFolders behaves the same way.
void TfrmFoundFiles::IncFiles()
{
    ++FFiles;
    Repaint();
}

void TfrmFoundFiles::IncFolders()
{
    ++FFolders;
    Repaint();
}

void TfrmFoundFiles::Clear()
{
    lvFiles->clear();
    FFiles = 0;
    FFolders = 0;
    // Calls UpdateStatus, not Repaint, so no events are handled in the middle of a reset.
    UpdateStatus();
}

void TfrmFoundFiles::Repaint()
{
    UpdateStatus();
    // The event loop paints the new row and counts with the rest: a forced repaint per hit would
    // draw the whole window again each time.
    QCoreApplication::processEvents();
}

// The texts carry a "%d" mark that is replaced by hand: 12 folders turn "Directories found: %d"
// into "Directories found: 12".
void TfrmFoundFiles::UpdateStatus()
{
    StatusFolders->setText(MainText(QStringLiteral("strDirectoriesFound"), QStringLiteral("Directories found: %d"))
                               .replace(QLatin1String("%d"), QString::number(FFolders)));
    StatusFiles->setText(MainText(QStringLiteral("strFilesFound"), QStringLiteral("Files found: %d"))
                             .replace(QLatin1String("%d"), QString::number(FFiles)));
}

// Stops nothing by itself; a search ends when it next reads the flag.
void TfrmFoundFiles::SetRunning(bool AValue)
{
    FRunning = AValue;
    btnCancel->setEnabled(AValue);
}

// No current row disables both actions, a folder hit leaves only "Go to directory", and a file hit
// enables both.
void TfrmFoundFiles::UpdateActions()
{
    const QTreeWidgetItem *item = lvFiles->currentItem();
    actShowFile->setEnabled(item && !item->text(1).isEmpty());
    actGotoDirectory->setEnabled(item != nullptr);
    btnCancel->setEnabled(FRunning);
}

void TfrmFoundFiles::showEvent(QShowEvent *AEvent)
{
    // Showing the window resets the counts but not the rows; those stay until Clear.
    FFiles = 0;
    FFolders = 0;
    UpdateStatus();
    QWidget::showEvent(AEvent);
}

void TfrmFoundFiles::closeEvent(QCloseEvent *AEvent)
{
    // The search must not write into a window that is going.
    SetRunning(false);
    QWidget::closeEvent(AEvent);
}

bool TfrmFoundFiles::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonPress && FRunning)
        SetRunning(false);
    // The press is passed on, so the click that stops the search also selects its row.
    return QWidget::eventFilter(AWatched, AEvent);
}
