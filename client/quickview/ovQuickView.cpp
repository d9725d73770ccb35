#include "client/quickview/ovQuickView.h"

#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainStatusText.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/renaming/ovRemoteNames.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteNodeRefresh.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/editor/PreviewEditor.h"
#include "dialogs/transfers/TransferProgress.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/editor/ovEditorUploadHost.h"
#include "engine/globals/OrvoGlobalsExecute.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/globals/ovDesktopApplications.h"
#include "engine/globals/ovQuickViewFolder.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/globals/ovServices.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSplitter>

#include <functional>

namespace {

// The folder of the copies; a setting's folder passed over is said once in the log.
QString QuickViewCopyFolder(TfrmFTPTrakonMain &AForm)
{
    bool refused = false;
    const QString folder = QuickViewFolderToUse(g_QuickViewFolder, refused);
    static QString noted;
    if (refused && noted != g_QuickViewFolder) {
        noted = g_QuickViewFolder;
        AForm.AddLogEvent(FormatText(MainText("strQuickViewFolderNotPrivate",
                                              "The Quick View folder %s belongs to another user or others can write "
                                              "to it: viewed files go to %s instead."),
                                     {g_QuickViewFolder, folder}));
    }
    return folder;
}

// An editor that ends this soon after its start may only have handed the file on.
constexpr qint64 QuickViewEditorHandOffMs = 2000;
qint64 EditorHandOffMs = QuickViewEditorHandOffMs;

// What the built-in editor's "Save and Upload" uses: the pane's connection and the window.
class TQuickViewUploadHost : public IEditorUploadHost
{
public:
    TQuickViewUploadHost(TfrmFTPTrakonMain &AForm, const QString &ARemoteFile) : FForm(AForm), FRemoteFile(ARemoteFile)
    {
    }
    TCustomRemoteFileStorage *CurrentStorage() override
    {
        TCustomRemoteFileStorage *storage = FForm.RemoteExplorer().FileStorage();
        return storage && storage->Connected() ? storage : nullptr;
    }
    void SetType(bool ABinary) override { FForm.SetType(ABinary); }
    QWidget *MainWindow() override { return &FForm; }
    QString RemoteFileName() override { return FRemoteFile; }

private:
    TfrmFTPTrakonMain &FForm;
    const QString FRemoteFile;
};

// The window locked for one run: the actions and the panes disabled, the status telling of the
// download. Everything comes back, and the storage forgets the file names, however the run ends.
class TQuickViewLock
{
public:
    TQuickViewLock(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage)
        : FForm(AForm), FStorage(&AStorage), FPanes(AForm.findChild<QSplitter *>(QStringLiteral("splPanes")))
    {
        FForm.DisableActions();
        if (FPanes)
            FPanes->setEnabled(false);
        SetMainStatusText(FForm, 1, MainText("IDS_19", "Downloading file"));
    }
    ~TQuickViewLock()
    {
        FForm.EnableActions();
        DownloadEnded();
        QCoreApplication::processEvents();
        if (FStorage) {
            FStorage->SetLocalFileName(QString());
            FStorage->SetHostFileName(QString());
        }
    }
    TQuickViewLock(const TQuickViewLock &) = delete;
    TQuickViewLock &operator=(const TQuickViewLock &) = delete;

    void DownloadEnded()
    {
        if (FPanes)
            FPanes->setEnabled(true);
        if (FStorage)
            FStorage->SetLocalFileName(QString());
        SetMainStatusText(FForm, 1, QString());
    }

private:
    TfrmFTPTrakonMain &FForm;
    QPointer<TCustomRemoteFileStorage> FStorage;
    QPointer<QSplitter> FPanes;
};

// The file's modification time; AOtherwise when it cannot be read.
QDateTime QuickViewFileTime(const QString &AFileName, const QDateTime &AOtherwise)
{
    const QFileInfo info(AFileName);
    return info.exists() ? info.lastModified() : AOtherwise;
}

// The wait for an editor or viewer: a box the user can end, since the program may never end
// where nobody sees it.
bool WaitForProgramInBox(const QString &AProgram, TProgramEnd &AEnd)
{
    return Dialogs().WaitForProgram(AProgram, AEnd);
}

// Runs a start that waits for its program. While editing, a program that ended at once and left
// the file as it was may have handed it to an editor that runs on: the Done box waits for it.
int StartAndWait(const std::function<int(QString &)> &AStart, const QString &AFileName, const QDateTime &AT0,
                 bool AEditing, QString &AError)
{
    QElapsedTimer clock;
    clock.start();
    const int result = AStart(AError);
    if (result > 32 && AEditing && clock.elapsed() < EditorHandOffMs
        && !(QuickViewFileTime(AFileName, AT0) > AT0))
        Dialogs().EditingDoneBox(AFileName);
    return result;
}

// The local copy of a listed name, or empty when the name cannot be one: it never leads out of
// the Quick View folder.
QString QuickViewLocalName(const QString &ACaption)
{
    const QString name = MakeValidFileName(ACaption);
    if (name.isEmpty() || IsDotName(name) || name.contains(QChar(u'\0')))
        return {};
    return name;
}

// After an upload: the row of the file shows the server's new size and time. The user may have
// gone to another folder meanwhile; then no row shows the file.
void RenewQuickViewRow(TfrmFTPTrakonMain &AForm, const QString &ARemoteFolder, const QString &ACaption)
{
    const std::unique_ptr<TCustomRemoteFileListItem> item = FindRemoteItem(AForm, ARemoteFolder, ACaption);
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!item || SelectedDirectoryPath(pane.Dirs()->currentItem()) != ARemoteFolder)
        return;
    const TRemoteFileListModel::TRows rows = pane.ActivePage()->FileRows()->Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].Caption == ACaption) {
            FillRemoteRow(AForm, int(row), *item);
            return;
        }
    }
}

} // namespace

void SetEditorHandOffForTests(qint64 AMs)
{
    EditorHandOffMs = AMs > 0 ? AMs : QuickViewEditorHandOffMs;
}

void aQuickViewExecute(TfrmFTPTrakonMain &AForm, TQuickViewAction AAction)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QModelIndexList selected = pane.Files()->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (selected.size() > 1) {
        Dialogs().MessageDlg(MainText("IDS_16", "Select only one file for viewing."), TMsgDlgType::mtWarning, mbOK,
                             865);
        return;
    }
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!storage || !storage->Connected())
        return;
    const TRemoteFileListModel::TRows rows = pane.ActivePage()->FileRows()->Rows();
    const size_t index = size_t(selected.first().row());
    if (index >= rows.size() || !rows[index].Entry || rows[index].Entry->IsFolder())
        return;
    const QString caption = rows[index].Caption;
    const qint64 size = rows[index].Entry->Size();
    const QString remoteFolder = SelectedDirectoryPath(pane.Dirs()->currentItem());

    if (g_QuickViewFolder.isEmpty())
        g_QuickViewFolder = DefaultQuickViewFolder();
    const QString name = QuickViewLocalName(caption);
    const QString remoteFile = RemoteFilePath(remoteFolder, caption);
    if (name.isEmpty() || remoteFile.isEmpty()) {
        Dialogs().MessageDlg(MainText("IDS_77A", "Invalid file name.") + u' ' + caption, TMsgDlgType::mtWarning,
                             mbOK, 0);
        return;
    }
    const QString folder = QuickViewCopyFolder(AForm);
    if (!ForceQuickViewFolder(folder)) {
        Dialogs().ErrorTaskDialog(QApplication::applicationDisplayName(),
                                  MainText("IDS_18", "Cannot create Quick View directory."));
        return;
    }
    const QString localFile = WithTrailing(folder, u'/') + name;
    storage->SetHostDirName(remoteFolder);
    storage->SetHostFileName(remoteFile);
    storage->SetLocalFileName(localFile);

    TQuickViewLock lock(AForm, *storage);
    AForm.AddSimpleLogEvent(
        FormatText(MainText("IDS_175", "Downloading %s for viewing/editing..."), {storage->HostFileName()}));
    AForm.SetType(UseBinaryMode(localFile));
    if (!DownloadWithProgress(*storage, size, &AForm))
        return;
    lock.DownloadEnded();
    const QDateTime t0 = QuickViewFileTime(localFile, QDateTime::currentDateTime());

    const bool quickView = AAction == TQuickViewAction::QuickView;
    bool savedOnClose = false;
    bool uploadedByEditor = false;
    TQuickViewUploadHost host(AForm, remoteFile);
    const auto builtIn = [&] {
        return ShowFileEditor(localFile, AAction == TQuickViewAction::EditRemoteInternal, quickView, uploadedByEditor,
                              savedOnClose, &host);
    };
    if (AAction == TQuickViewAction::EditRemoteInternal || (quickView && g_UseInternalViewer)) {
        if (!builtIn())
            return;
    } else {
        QString error;
        int started = 0;
        if (AAction == TQuickViewAction::EditRemoteAssoc || quickView) {
            started = StartAndWait([&](QString &AError) { return ExecuteAndWait(localFile, QString(), WaitForProgramInBox, &AError); },
                                   localFile, t0, !quickView, error);
        } else {
            const QString program = EditWithProgram();
            if (program.isEmpty())
                return;
            started = StartAndWait([&](QString &AError) { return ExecuteAndWait(program, localFile, WaitForProgramInBox, &AError); },
                                   localFile, t0, true, error);
        }
        if (started <= 32) {
            QString application;
            const int answer = Dialogs().ExecuteQuickViewDialog(
                MainText("IDS_23", "System returned the following error while starting external viewer:"), error,
                application);
            if (answer == 1) {
                if (!builtIn())
                    return;
            } else if (answer == 2 || answer == 3) {
                const QStringList textEditor =
                    DesktopEntryCommand(DefaultDesktopEntry(QStringLiteral("text/plain")), localFile);
                const auto start = [&](QString &AError) {
                    return answer == 2 ? RunCommandAndWait(textEditor, WaitForProgramInBox, &AError)
                                       : ExecuteAndWait(application, localFile, WaitForProgramInBox, &AError);
                };
                if (StartAndWait(start, localFile, t0, !quickView, error) <= 32)
                    return;
            } else {
                return;
            }
        }
        savedOnClose = QuickViewFileTime(localFile, t0) > t0;
    }
    if (quickView)
        return;

    bool uploaded = false;
    if (savedOnClose) {
        storage->SetHostDirName(QString());
        storage->SetLocalFileName(localFile);
        uploaded = UploadWithProgress(*storage, QFileInfo(localFile).size(), &AForm);
        // The edit stays in the local copy: the user can still send it.
        if (!uploaded)
            AForm.AddSimpleLogEvent(
                FormatText(MainText("strQuickViewUploadFailed", "Uploading %s failed; the edited copy stays in %s"),
                           {storage->HostFileName(), localFile}));
    }
    // A storage with a local file name lists into that file: the copy would be overwritten.
    storage->SetLocalFileName(QString());
    if (uploaded || uploadedByEditor)
        RenewQuickViewRow(AForm, remoteFolder, caption);
}

void ShrinkQuickViewFolder(TfrmFTPTrakonMain &AForm)
{
    if (g_QuickViewFolder.isEmpty())
        return;
    // Where the copies went: never a folder another user controls.
    bool refused = false;
    const QString folder = QuickViewFolderToUse(g_QuickViewFolder, refused);
    if (!IsOwnQuickViewFolder(folder)) {
        AForm.AddLogEvent(FormatText(MainText("strQuickViewNotShrunk",
                                              "The Quick View folder %s was not made by this program: its files stay."),
                                     {folder}));
        return;
    }
    ShrinkFolderToSize(folder, qint64(g_MaxQuickViewFolderSize) * 1024 * 1024);
}
