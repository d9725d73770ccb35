#pragma once
// The remote pane inside a main window, with connection tabs whose FTP storages are connected to
// one vsftpd for the whole suite, the way the connect procedures make them.
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "tests/client/MainFormTesting.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QTabWidget>

class RemoteExplorerTest : public MainFormTest
{
protected:
    static void SetUpTestSuite()
    {
        Server = new VsftpdServer;
        ServerStarted = Server->Start();
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(ServerStarted) << Server->Diagnostics();
    }

    /// A site of the personal list that logs in to the suite's server.
    static TRemoteServerInfo *AddSite(const QString &AName)
    {
        TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
        site->ProfileName = AName;
        site->Hostname = VsftpdServer::Host();
        site->Port = QString::number(Server->Port());
        site->Username = Server->User();
        site->Password = Server->Password();
        site->Passive = true;
        return site;
    }

    /// What a connect procedure does: a tab (multi-connection mode), a storage in the list,
    /// the connect and the caption.
    TCustomRemoteFileStorage *Connect(TRemoteServerInfo *ASite)
    {
        TRemoteExplorer &pane = Window->RemoteExplorer();
        if (pane.MultiConnections())
            pane.CreateConnectionTab();
        TCustomRemoteFileStorage *storage = pane.CreateFileStorage(ASite);
        pane.SetFileStorage(storage);
        pane.SetServerInfo(ASite);
        EXPECT_TRUE(storage->Connect(ASite)) << storage->LastResponse().toStdString();
        pane.UpdateConnectionTabCaption(storage);
        return storage;
    }

    /// The storage list holds exactly the tabs' storages, in tab order.
    void ExpectStoragesMatchTabs(const QList<TCustomRemoteFileStorage *> &AExpected)
    {
        TRemoteExplorer &pane = Window->RemoteExplorer();
        // Element by element: Qt's list comparison of two empty lists hands memcmp a null pointer.
        ASSERT_EQ(pane.FileStorages().size(), AExpected.size());
        ASSERT_EQ(pane.PageControl()->count(), AExpected.size() + 1);
        for (int i = 0; i < AExpected.size(); ++i) {
            EXPECT_EQ(pane.FileStorages().at(i), AExpected[i]);
            EXPECT_EQ(pane.PageCaption(i + 1).section(u' ', 0, 0), AExpected[i]->ServerInfo()->ProfileName);
        }
    }

    static inline VsftpdServer *Server = nullptr;
    static inline bool ServerStarted = false;
};
