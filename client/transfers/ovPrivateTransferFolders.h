#pragma once
// The private temporary folders that packed and encrypted uploads take their files from, and
// that server-to-server copies download into. Each folder goes once no item of the window's
// transfer list or queue that has not completed takes a file from it any more, or, for uploads,
// once it is empty (they delete their sources); at the latest with the window.
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

class TfrmFTPTrakonMain;

class TPrivateTransferFolders : public QObject
{
public:
    /// The window's keeper, made on first use as a child of the window.
    static TPrivateTransferFolders &Of(TfrmFTPTrakonMain &AForm);
    ~TPrivateTransferFolders() override;

    /// A new empty folder (mode 0700) with a unique name in the temporary folder; empty when none
    /// could be made. Kept until Release.
    static QString Create();
    /// The items are made: from now on AFolder goes as soon as nothing needs it.
    void Release(const QString &AFolder);
    /// As Release, for a folder that a download is still to fill: being empty keeps it.
    void ReleaseForDownload(const QString &AFolder);

private:
    explicit TPrivateTransferFolders(TfrmFTPTrakonMain &AForm);
    /// Removes the folders that no item takes a file from, or that are empty.
    void Sweep();
    bool Needed(const QString &AFolder) const;

    TfrmFTPTrakonMain &FForm;
    QStringList FFolders;
    QStringList FDownloadFolders;
    QFileSystemWatcher FWatcher;
};
