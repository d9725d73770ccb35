/*
 * Builds the address of a remote file and puts the one of the selected row on the clipboard.
 * CopyURL takes the parts from the active storage and the pane's current folder and hands them to
 * RemoteFileURL, which joins and encodes them. An empty result means that no address can be made,
 * and the clipboard then keeps its content.
 */
#include "client/connect/ovRemoteUrl.h"

#include "client/mainform/ovClipboardMonitor.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/panes/ovFileListRows.h"
#include "engine/sites/ovServerAddress.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QUrl>

QString RemoteFileURL(TRemoteConnectionProtocol AProtocol, const QString &AUser, const QString &AHost,
                      const QString &APort, const QString &AFolder, const QString &AName)
{
    const QString scheme = ProtocolScheme(AProtocol);
    if (scheme.isEmpty())
        return QString();
    QString path = AFolder.startsWith(u'/') ? AFolder : u'/' + AFolder;
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl url;
    url.setScheme(scheme);
    if (!AUser.isEmpty())
        url.setUserName(AUser, QUrl::DecodedMode);
    url.setHost(AHost, QUrl::DecodedMode);
    // The ports are compared as text. With a default of "21", port "2121" is written and "21" is
    // left out.
    if (!APort.isEmpty() && APort != DefaultPortOf(AProtocol))
        url.setPort(APort.toInt());
    // DecodedMode takes the name literally, so "50%.txt" becomes "50%25.txt". The bracket step
    // works on that encoded form, and its StrictMode keeps "%5B" from being encoded a second time.
    url.setPath(path + AName, QUrl::DecodedMode);
    // Brackets stay as they are in a path (a VMS folder, "a[1].txt"), where tools that read
    // patterns expand them.
    url.setPath(url.path(QUrl::FullyEncoded).replace(u'[', QLatin1String("%5B")).replace(u']', QLatin1String("%5D")),
                QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

void CopyURL(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    const QModelIndexList selected = pane.Files()->selectionModel()->selectedRows();
    const TRemoteFileListModel::TRows rows = pane.ActivePage()->FileRows()->Rows();
    if (!storage || selected.size() != 1 || size_t(selected.first().row()) >= rows.size())
        return;
    const QString url = RemoteFileURL(storage->Protocol(), storage->Username(), storage->HostName(),
                                      storage->Port(), pane.PathText(),
                                      rows[size_t(selected.first().row())].Caption);
    if (url.isEmpty())
        return;
    // Set before the clipboard, whose change signal may arrive during setText; a comparison with
    // LastCopiedURL then finds the new value.
    LastCopiedURL = url;
    QGuiApplication::clipboard()->setText(url);
}
