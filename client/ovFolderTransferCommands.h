#pragma once
// The window's Download and Upload commands and their variants, wired to the folder transfers
// (ovFolderTransfers.h), and the three gestures that start them: files dropped from other
// programs on the remote list, a double click on a remote file and one on a local file.
#include <QObject>

class QEvent;
class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

class TFolderTransferCommands : public QObject
{
public:
    explicit TFolderTransferCommands(TfrmFTPTrakonMain &AForm);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void WirePage(TRemoteExplorerPage *APage);
    /// The remote tree's selected folder (not the root) as its parent folder and its name;
    /// False when there is none.
    bool RemoteTreeFolder(QString &AParent, QString &AName) const;
    /// The same for the local tree.
    bool LocalTreeFolder(QString &AParent, QString &AName) const;
    void DownloadTreeFolder(bool AAskFolder, bool ARequestMask);
    void UploadTreeFolder(bool ARequestMask, bool AOptimize, bool ACompressed);
    void DownloadTo();
    void UploadFromClipboard();

    TfrmFTPTrakonMain &FForm;
};
