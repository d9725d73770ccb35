#pragma once
// Storages of the remote pane whose owner is the main window, made and connected the way the
// connect procedures make them, and what reached the window's logs.
#include "client/log/ovLogArea.h"
#include "client/panes/ovRemoteExplorer.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "tests/client/MainFormTesting.h"

#include <QPlainTextEdit>

/// Every line of the window's protocol log so far.
inline QString ProtocolLogOf(TfrmFTPTrakonMain &AWindow)
{
    AWindow.LogArea()->Flush();
    return AWindow.LogArea()->ProtocolLog()->toPlainText();
}

class StorageEventsTest : public MainFormTest
{
protected:

    /// A site of the personal list.
    static TRemoteServerInfo *AddSite(TRemoteConnectionProtocol AProtocol, quint16 APort, const QString &AUser,
                                      const QString &APassword, const QString &AHost = QStringLiteral("127.0.0.1"))
    {
        TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
        site->ProfileName = QStringLiteral("Site %1").arg(APort);
        site->ServerType = AProtocol.ToByte();
        site->Hostname = AHost;
        site->Port = QString::number(APort);
        site->Username = AUser;
        site->Password = APassword;
        site->Passive = true;
        return site;
    }

    /// What a connect procedure does before it connects: a tab in multi-connection mode, and
    /// the site's storage as the active tab's.
    template <class S = TFTPFileStorage>
    S *OpenTab(TRemoteServerInfo *ASite)
    {
        TRemoteExplorer &pane = Window->RemoteExplorer();
        if (pane.MultiConnections())
            pane.CreateConnectionTab();
        auto *storage = dynamic_cast<S *>(pane.CreateFileStorage(ASite));
        pane.SetFileStorage(storage);
        pane.SetServerInfo(ASite);
        return storage;
    }

    QString ProtocolLog() const { return ProtocolLogOf(*Window); }
    QString SimpleLog() const
    {
        Window->LogArea()->Flush();
        return Window->LogArea()->SimpleLog()->toPlainText();
    }
};
