// Re-login: the active connection logs in again, as another user or with another password,
// without a new control connection (REIN, USER, PASS).
#include "client/connect/ovConnect.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/storage/ovFailureReason.h"

namespace {

// Walks from the current node up to the root, whose own text is left out because the loop stops at
// a node without parent. With "docs" below "pub" below the root the result is "/pub/docs"; for the
// root, or with nothing selected, it is "/".
QString SelectedPath(const TRemoteExplorer &APane)
{
    QStringList parts;
    for (const QTreeWidgetItem *node = APane.Dirs()->currentItem(); node && node->parent(); node = node->parent())
        parts.prepend(node->text(0));
    return u'/' + parts.join(u'/');
}

} // namespace

// Works on FTP storages only; the cast gives null for another kind and for a pane without storage,
// and nothing happens then.
void TConnector::Relogin()
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    auto *storage = dynamic_cast<TFTPFileStorage *>(pane.FileStorage());
    if (!storage)
        return;
    QString userName = storage->Username();
    QString password = storage->Password();
    if (!Dialogs().ExecuteQuickPasswordDialog(
            LoginServerText(storage->Protocol(), storage->HostName(), storage->Port()), userName, password))
        return;
    // Set before the login so that the listing at the end reopens the folder selected now.
    storage->SetHostDirName(SelectedPath(pane));
    storage->SetUsername(userName);
    storage->SetPassword(password);
    FForm.AddSimpleLogEvent(FormatText(MainText(QStringLiteral("IDS_331"), QStringLiteral("Logging to %s as %s...")),
                                       {storage->HostName(), userName}));
    // Quote takes its command from LocalFileName, so the field is borrowed for REIN and then gets
    // its former value back.
    const QString localFileName = storage->LocalFileName();
    storage->SetLocalFileName(QStringLiteral("REIN"));
    storage->Quote();
    storage->SetLocalFileName(localFileName);
    // FTP replies from 400 up are refusals. The method then stops before USER is sent and leaves
    // the connection open.
    if (storage->StatusCode() >= 400 || storage->StatusCode() < 0) {
        Dialogs().MessageDlg(FormatText(MainText(QStringLiteral("IDS_333"), QStringLiteral("Unable to re-login to server. Error: %s")),
                                        {FailureReason(storage->LastResponse())}),
                             TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // PASS is sent only after USER succeeded. A failure of either closes the connection, since
    // REIN has already ended the former login.
    if (!storage->User() || !storage->Pass()) {
        FForm.AddSimpleLogEvent(FormatText(MainText(QStringLiteral("IDS_334"), QStringLiteral("Unable to login to %s as %s...")),
                                           {storage->HostName(), userName}));
        storage->Disconnect();
        return;
    }
    FForm.AddSimpleLogEvent(FormatText(MainText(QStringLiteral("IDS_330"), QStringLiteral("Successfully logged in to %s as %s")),
                                       {storage->HostName(), userName}));
    FForm.DisableActions();
    // The return inside leaves only the lambda, so EnableActions below still runs. The folders are
    // tried in this order: the selected one, "/", then an empty name.
    SwallowExceptions([&] {
        if (RequestDirectoryContent(FForm, storage)) {
            LoadDirectoryContent(FForm);
            return;
        }
        // The fallbacks list without loading the tree.
        storage->SetHostDirName(QStringLiteral("/"));
        if (!RequestDirectoryContent(FForm, storage)) {
            storage->SetHostDirName(QString());
            RequestDirectoryContent(FForm, storage);
        }
    });
    FForm.EnableActions();
}
