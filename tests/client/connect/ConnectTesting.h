#pragma once
// What the connect tests share: a main window with its own steps and the real connect code, whose
// log lines are recorded ("P " protocol log of a storage, "V " the log view, "S " simple log),
// and sites of the personal list for loopback servers.
#include "client/connect/ovConnect.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "tests/client/MainFormTesting.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TrustedTestCertificate.h"

#include <QItemSelectionModel>

class TRecordingLogging : public IMainLogging
{
public:
    explicit TRecordingLogging(QStringList &ALines) : FLines(ALines) {}
    void AddLogEvent(TCustomRemoteFileStorage *, const QString &AText) override { FLines << QStringLiteral("P ") + AText; }
    void AddLogEvent(const QString &AText) override { FLines << QStringLiteral("V ") + AText; }
    void AddSimpleLogEvent(const QString &AText) override { FLines << QStringLiteral("S ") + AText; }

private:
    QStringList &FLines;
};

class TConnectHooks : public TWithoutFirstStartWizardHooks
{
public:
    explicit TConnectHooks(QStringList &ALines) : FLines(ALines) {}
    std::unique_ptr<IMainLogging> CreateLogging(TfrmFTPTrakonMain &) override
    {
        return std::make_unique<TRecordingLogging>(FLines);
    }

private:
    QStringList &FLines;
};

class ConnectTest : public MainFormTest
{
protected:
    void TearDown() override
    {
        TrustedCertificates().Clear();
        MainFormTest::TearDown();
    }

    /// A window with the real connect code; shown windows ask, hidden ones retry.
    TfrmFTPTrakonMain &MakeConnectWindow(bool AShown = true)
    {
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TConnectHooks>(Lines));
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
        // Certificates are taken when they are in the trusted set (the certificate question is
        // not part of connecting).
        Window->OnStorageSslVerifyPeer = TrustedCertificatesCheck();
        if (AShown)
            Window->show();
        return *Window;
    }
    TConnector &Connector() { return Window->Connector(); }
    TRemoteExplorer &Pane() { return Window->RemoteExplorer(); }

    static void Trust(const QString &APemFile, quint16 APort) { TrustForThisRun(APemFile, APort); }

    /// A site of the personal list.
    static TRemoteServerInfo *AddSite(const QString &AName, quint16 APort, const QString &AUser,
                                      const QString &APassword,
                                      TRemoteConnectionProtocol AProtocol = TRemoteConnectionProtocol::rcpFTP)
    {
        TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
        site->ProfileName = AName;
        site->ServerID = AName + QStringLiteral("-id");
        site->Hostname = QStringLiteral("127.0.0.1");
        site->Port = QString::number(APort);
        site->Username = AUser;
        site->Password = APassword;
        site->Passive = true;
        site->ServerType = AProtocol;
        return site;
    }

    /// A shown window connected to a site of the scripted server AServer, which logs in "u" with
    /// "p" (kFakeFtpLogin) and starts in the root folder.
    void ConnectToFakeServer(const FakeFtpServer &AServer)
    {
        TRemoteServerInfo *site = AddSite(QStringLiteral("fake"), AServer.Port(), QStringLiteral("u"), QStringLiteral("p"));
        site->HostDirName = QStringLiteral("/");
        MakeConnectWindow();
        Pane().OnCreateNewConnection(site);
        ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected())
            << AServer.Transcript().join(u'\n').toStdString();
    }

    /// The recorded lines that start with APrefix.
    QStringList LinesStarting(const QString &APrefix) const { return Lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(APrefix))); }

    /// The texts of the active tab's folder nodes, depth first.
    QStringList TreeTexts()
    {
        QStringList texts;
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *ANode, int ADepth) {
            texts << QString(ADepth * 2, u' ') + ANode->text(0);
            for (int i = 0; i < ANode->childCount(); ++i)
                walk(ANode->child(i), ADepth + 1);
        };
        for (int i = 0; i < Pane().Dirs()->topLevelItemCount(); ++i)
            walk(Pane().Dirs()->topLevelItem(i), 0);
        return texts;
    }

    /// Selects the rows of the shown list with the given names; the last one is the current row.
    void SelectListRows(const QStringList &ANames)
    {
        TSortListView *list = Pane().Files();
        const auto &rows = Pane().ActivePage()->FileRows()->Rows();
        list->selectionModel()->clearSelection();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (ANames.contains(rows[i].Caption)) {
                const QModelIndex index = list->model()->index(int(i), 0);
                list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            }
        }
        ASSERT_EQ(list->selectionModel()->selectedRows().size(), ANames.size());
    }

    QStringList Lines;
};

/// The tests of one suite share one vsftpd, which also takes anonymous logins.
class ConnectVsftpdTest : public ConnectTest
{
protected:
    static void SetUpTestSuite()
    {
        Server = new VsftpdServer({.Anonymous = true});
        ServerStarted = Server->Start();
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override
    {
        ConnectTest::SetUp();
        ASSERT_TRUE(ServerStarted) << Server->Diagnostics();
    }

    static inline VsftpdServer *Server = nullptr;
    static inline bool ServerStarted = false;
};
