#pragma once
// A main window connected to the suite's vsftpd through a site, its local pane free to move: what
// the mirror and automation tests share.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mirror/ovMirror.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/TestText.h"

#include <QDateTime>

#include <functional>
#include <map>

/// "path=SHA-256" lines of files given by content, sorted as TreeDigest sorts them.
inline QStringList ContentDigest(const std::map<QString, QByteArray> &AFiles)
{
    QStringList lines;
    for (const auto &[path, content] : AFiles)
        lines << path + u'='
                     + QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    lines.sort();
    return lines;
}

class MirrorWindowTest : public TransferWindowTest
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(ConnectServer());
        Window->LocalExplorer()->SetStartupLocked(false);
        // Never the home folder: a run on the start folder would delete real files.
        ASSERT_NO_FATAL_FAILURE(ShowFolders(RemoteTop + u'/', Local.path()));
        NextCase();
    }

    /// Makes the window and connects it; here to the suite's vsftpd through a site.
    virtual void ConnectServer()
    {
        Site = AddSite(Q("mirror"), Server->Port(), Server->User(), Server->Password());
        Site->HostDirName = Q("/");
        ServerFolder = Server->Folder().Path();
        WriteRemote = [](const QString &APath, const QByteArray &AContent) {
            return Server->Folder().WriteFile(APath, AContent);
        };
        MakeConnectWindow();
        ASSERT_TRUE(Connector().ConnectToProfile(Site)) << Lines.join(u'\n').toStdString();
    }

    /// A mirror run, only once both panes show the case's folders.
    void RunMirror(bool AOnLocal, const TMirrorOptions &AOptions)
    {
        ASSERT_EQ(Window->LocalExplorer()->SelectedLocalFolder(), LocalRoot());
        ASSERT_EQ(SelectedDirectoryPath(Pane().Dirs()->currentItem()), RemoteTop + u'/' + Case + u'/');
        if (AOnLocal)
            MirrorRemoteToLocal(*Window, AOptions);
        else
            MirrorLocalToRemote(*Window, AOptions);
    }

    /// Fresh folders on both sides for the next case.
    void NextCase()
    {
        const QString name = Q(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Case = name.left(name.indexOf(u'/')) + u'_' + QString::number(++CaseCount);
    }

    /// A whole minute some hours ago: both listings tell it exactly.
    static QDateTime Stamp(int AHoursLater = 0)
    {
        static const QDateTime base = [] {
            QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-6 * 3600);
            now.setTime(QTime(now.time().hour(), now.time().minute()));
            return now;
        }();
        return base.addSecs(AHoursLater * 3600);
    }
    static bool SetStamp(const QString &APath, const QDateTime &AStamp)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(AStamp, QFileDevice::FileModificationTime);
    }
    /// A file of the server below the case's folder.
    bool PutRemote(const QString &APath, const QByteArray &AContent, int AHoursLater = 0)
    {
        return WriteRemote(Case + u'/' + APath, AContent)
               && SetStamp(RemoteRoot() + APath, Stamp(AHoursLater));
    }
    /// A file of the local pane below the case's folder.
    bool PutLocal(const QString &APath, const QByteArray &AContent, int AHoursLater = 0)
    {
        const QString path = LocalRoot() + APath;
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
               && file.write(AContent) == AContent.size() && (file.close(), SetStamp(path, Stamp(AHoursLater)));
    }
    QString RemoteRoot() const { return ServerFolder + u'/' + Case + u'/'; }
    QString LocalRoot() const { return Local.path() + u'/' + Case + u'/'; }

    /// Shows the case's folders in both panes (each made when missing).
    void ShowCaseFolders()
    {
        ASSERT_TRUE(QDir().mkpath(LocalRoot()));
        ASSERT_TRUE(WriteRemote(Case + Q("/.keep-folder"), QByteArray()));
        ASSERT_TRUE(QFile::remove(RemoteRoot() + Q(".keep-folder")));
        ShowFolders(RemoteTop + u'/' + Case, LocalRoot());
    }
    void ShowFolders(const QString &ARemote, const QString &ALocal)
    {
        // The folder is new: the listing of the server's folder learns of it first.
        ASSERT_TRUE(GotoDirectory(*Window, RemoteTop + u'/')) << Lines.join(u'\n').toStdString();
        RefreshSmart(*Window, Pane().Dirs()->currentItem());
        ASSERT_TRUE(GotoDirectory(*Window, ARemote)) << Lines.join(u'\n').toStdString();
        TLocalExplorer &local = *Window->LocalExplorer();
        local.SetSelectedFolder(ALocal.endsWith(u'/') ? ALocal.chopped(1) : ALocal);
        ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return local.SelectedLocalFolder() == WithSlash(ALocal); }));
    }
    static QString WithSlash(const QString &APath) { return APath.endsWith(u'/') ? APath : APath + u'/'; }

    /// Until every queued transfer has ended and left the list.
    bool RunToEnd()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }

    static TMirrorOptions Mirror(bool ASubFolders, bool ADeleteExtra, int AExisting, bool AEmpty = false)
    {
        TMirrorOptions options;
        options.ProcessSubFolders = ASubFolders;
        options.DeleteExtraOnTarget = ADeleteExtra;
        options.ExistingOnTarget = AExisting;
        options.EmptyTarget = AEmpty;
        return options;
    }

    /// The items made so far: the transfer list's container.
    int QueuedItems() const { return Window->Transfers().TaskContainer()->TaskInfoItems().Count(); }

    TRemoteServerInfo *Site = nullptr;
    /// The server's folder on this machine, its path on the server ("" for the login's root), and
    /// how a file gets there.
    QString ServerFolder;
    QString RemoteTop;
    std::function<bool(const QString &, const QByteArray &)> WriteRemote;
    QString Case;
    static inline int CaseCount = 0;
};
