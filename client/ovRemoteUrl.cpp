/*
 * Builds the ftp address of a remote file and hands it to the clipboard. CopyURL gathers the parts
 * from the remote pane and its storage, RemoteFileURL joins them, and an empty result leaves both
 * the clipboard and LastCopiedURL as they were.
 */
#include "client/ovRemoteUrl.h"

#include "client/ovClipboardMonitor.h"
#include "client/ovFileListRows.h"
#include "client/ovMainForm.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteExplorerPage.h"
#include "client/ovRemoteFileListModel.h"
#include "client/ovSortListView.h"
#include "engine/ovRemoteFileStorage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QUrl>

QString RemoteFileURL(const QString &AUser, const QString &AHost, const QString &AFolder, const QString &AName)
{
    // The root folder "/" passes both tests unchanged, so its files get a single slash. Folder
    // "pub" with name "a#b.txt" becomes "/pub/a#b.txt", which is written out as "/pub/a%23b.txt".
    QString path = AFolder.startsWith(u'/') ? AFolder : u'/' + AFolder;
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    if (!AUser.isEmpty())
        url.setUserName(AUser, QUrl::DecodedMode);
    url.setHost(AHost, QUrl::DecodedMode);
    // DecodedMode takes the text literally: a "%41" in a file name stays those three characters
    // and is not read as an escape for "A".
    url.setPath(path + AName, QUrl::DecodedMode);
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

void CopyURL(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    const QModelIndexList selected = pane.Files()->selectionModel()->selectedRows();
    const std::vector<TRemoteFileRow> &rows = pane.ActivePage()->FileRows()->Rows();
    // The view's row number indexes the row list directly, so it is checked against the list's
    // size first.
    if (!storage || selected.size() != 1 || size_t(selected.first().row()) >= rows.size())
        return;
    const QString url =
        RemoteFileURL(storage->Username(), storage->HostName(), pane.PathText(), rows[size_t(selected.first().row())].Caption);
    if (url.isEmpty())
        return;
    LastCopiedURL = url;
    QGuiApplication::clipboard()->setText(url);
}
