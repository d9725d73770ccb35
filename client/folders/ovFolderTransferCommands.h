#pragma once
// The window's Download and Upload commands and their variants, wired to the folder transfers
// (ovFolderTransfers.h), and the three gestures that start them: files dropped from other
// programs on the remote list, a double click on a remote file and one on a local file.
#include <QObject>

class QEvent;
class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

/// "Download directory" and its variants: the remote tree's selected folder (not the root) into
/// the local tree's folder, or into one asked for.
void DownloadTreeFolder(TfrmFTPTrakonMain &AForm, bool AAskFolder, bool ARequestMask);
/// "Upload directory" and its variants: the local tree's selected folder into the remote tree's.
void UploadTreeFolder(TfrmFTPTrakonMain &AForm, bool ARequestMask, bool AOptimize, bool ACompressed);

class TFolderTransferCommands : public QObject
{
public:
    explicit TFolderTransferCommands(TfrmFTPTrakonMain &AForm);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void WirePage(TRemoteExplorerPage *APage);
    void DownloadTo();
    void UploadFromClipboard();

    TfrmFTPTrakonMain &FForm;
};
