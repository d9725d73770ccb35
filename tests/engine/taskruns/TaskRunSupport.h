#pragma once
// Task runs against the real servers: one server of any kind behind one interface (vsftpd,
// pyftpdlib, vsftpd with explicit TLS, sshd, the fake Dropbox API), a sites file holding its site, and a small owner
// that stands in for the service's window and records what the task thread posts.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "tests/support/TrustedTestCertificate.h"
#include "engine/tasks/ovTask.h"
#include "engine/taskruns/ovTaskThread.h"
#include "platform/messaging/MessageReceiver.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/FakeDropboxServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/DropboxMachineSettings.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

enum class TTaskServerKind { Vsftpd, Pyftpdlib, VsftpdExplicitTls, Sshd, Dropbox };

inline const char *TaskServerName(TTaskServerKind AKind)
{
    switch (AKind) {
    case TTaskServerKind::Vsftpd:
        return "vsftpd";
    case TTaskServerKind::Pyftpdlib:
        return "pyftpdlib";
    case TTaskServerKind::VsftpdExplicitTls:
        return "vsftpd_FTPES";
    case TTaskServerKind::Sshd:
        return "sshd";
    case TTaskServerKind::Dropbox:
        return "dropbox";
    }
    return "?";
}

inline bool WriteBytes(const QString &APath, const QByteArray &AContent)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

inline QByteArray ReadBytes(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool SetTime(const QString &APath, const QDateTime &ATime)
{
    QFile file(APath);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(ATime, QFileDevice::FileModificationTime);
}

/// Dates the file at noon of ADate, local time.
inline bool SetTime(const QString &APath, const QDate &ADate) { return SetTime(APath, QDateTime(ADate, QTime(12, 0))); }

/// The files below a folder as "relative path=content" lines, sorted; folders as "path/".
inline QStringList TreeOf(const QString &AFolder)
{
    QStringList lines;
    QDirIterator it(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(AFolder).relativeFilePath(path);
        lines << (it.fileInfo().isDir() ? relative + u'/' : relative + u'=' + QString::fromUtf8(ReadBytes(path)));
    }
    lines.sort();
    return lines;
}

/// One server of any kind, with its site written into a sites file of its own.
class TTaskServer
{
public:
    explicit TTaskServer(TTaskServerKind AKind) : FKind(AKind)
    {
        if (AKind == TTaskServerKind::Sshd)
            FSshd = std::make_unique<SshdServer>();
        else if (AKind == TTaskServerKind::Dropbox)
            FDropbox = std::make_unique<FakeDropboxServer>();
        else
            FFtp = std::make_unique<TAnyServer>(TServerCase{
                TaskServerName(AKind), AKind == TTaskServerKind::Pyftpdlib ? TServerKind::Pyftpdlib : TServerKind::Vsftpd,
                AKind == TTaskServerKind::VsftpdExplicitTls ? FtpTls::Explicit : FtpTls::None});
    }
    ~TTaskServer()
    {
        TrustedCertificates().Clear();
        QFile::remove(HostFingerprintsFileName());
        if (FDropbox)
            RemoveDropboxMachineSettings();
    }

    bool Start()
    {
        if (FDropbox)
            return StartDropbox();
        if (!(FSshd ? FSshd->Start() : FFtp->Start()))
            return false;
        if (FSshd) {
            StoreHostFingerprint(SshdServer::Host(), FSshd->Port(), SshdServer::Fingerprint(FSshd->RsaHostPublicKey()));
        } else if (FKind == TTaskServerKind::VsftpdExplicitTls) {
            TrustForThisRun(FFtp->CertificatePath(), FFtp->Port());
        }
        WriteTaskSite(SitesFile(),
                      FSshd ? TRemoteConnectionProtocol::rcpSFTP
                      : FKind == TTaskServerKind::VsftpdExplicitTls ? TRemoteConnectionProtocol::rcpFTPES
                                                                     : TRemoteConnectionProtocol::rcpFTP,
                      FSshd ? FSshd->Port() : FFtp->Port(), FSshd ? FSshd->User() : FFtp->User(),
                      FSshd ? FSshd->Password() : FFtp->Password(), FSshd ? FSshd->Root() : QString());
        return true;
    }
    std::string Diagnostics() const
    {
        return FDropbox ? FDropbox->Diagnostics().toStdString() : FSshd ? FSshd->Diagnostics() : FFtp->Diagnostics();
    }

    static QString ServerID() { return QStringLiteral("{7A5C0F10-0000-4000-8000-0000000000E6}"); }
    /// A sites file holding the one site with ServerID().
    static void WriteTaskSite(const QString &AFile, TRemoteConnectionProtocol AProtocol, quint16 APort,
                              const QString &AUser, const QString &APassword, const QString &AHostDirName,
                              const QString &AToken = {})
    {
        TServers servers;
        TRemoteServerInfo *site = servers.FTPServers().NewItem();
        site->ProfileName = QStringLiteral("task site");
        site->ServerType = AProtocol.ToByte();
        site->Hostname = QStringLiteral("127.0.0.1");
        site->Port = QString::number(APort);
        site->Username = AUser;
        site->Password = APassword;
        site->Passive = true;
        site->HostDirName = AHostDirName;
        site->ServerID = ServerID();
        site->Token = AToken;
        servers.SaveToFile(AFile);
    }
    /// Only the XML form of the sites file keeps a Dropbox token.
    QString SitesFile() const
    {
        return FSitesFolder.filePath(FDropbox ? QStringLiteral("sites.config") : QStringLiteral("sites.bin"));
    }

    bool Write(const QString &APath, const QByteArray &AContent)
    {
        if (FDropbox)
            return WriteBytes(Path(APath), AContent);
        return FSshd ? FSshd->Folder().WriteFile(APath, AContent) : FFtp->WriteFile(APath, AContent);
    }
    /// The local path of the server's file or folder.
    QString Path(const QString &APath = {}) const
    {
        if (FDropbox)
            return QDir(FDropbox->Root()).filePath(APath);
        return FSshd ? FSshd->Folder().FilePath(APath) : FFtp->FilePath(APath);
    }
    TTaskServerKind Kind() const { return FKind; }

    /// The fake Dropbox server, null for the other kinds.
    FakeDropboxServer *Dropbox() const { return FDropbox.get(); }
    /// Gives the site another access token.
    void SetSiteToken(const QString &AToken)
    {
        WriteTaskSite(SitesFile(), TRemoteConnectionProtocol::rcpDropbox, FDropbox->Port(), QString(), QString(),
                      QString(), AToken);
    }

private:
    // Plain HTTP: no authority to trust.
    bool StartDropbox()
    {
        if (!FDropbox->Start(FakeDropboxServer::Http))
            return false;
        WriteDropboxMachineSettings(*FDropbox);
        SetSiteToken(FakeDropboxServer::Token());
        return true;
    }

    TTaskServerKind FKind;
    std::unique_ptr<TAnyServer> FFtp;
    std::unique_ptr<SshdServer> FSshd;
    std::unique_ptr<FakeDropboxServer> FDropbox;
    QTemporaryDir FSitesFolder;
};

/// Stands in for the service's window: records the task messages and the log lines.
class TTaskOwner
{
public:
    TTaskOwner() : Receiver([this](const TMessage &AMessage) { return Handle(AMessage); }) {}

    std::vector<int> Numbers;   // task messages, log lines left out
    QStringList LogLines;       // WM_LOG_LINE
    QStringList SimpleLogLines; // WM_SIMPLE_LOG_LINE
    QStringList ServerIDs;      // of every log line
    int Finished = 0;
    /// Called for each task message after it was recorded.
    std::function<void(int ANumber, const std::shared_ptr<TOrvoFTPTask> &ATask)> OnTaskMessage;
    TMessageReceiver Receiver;

    /// Runs the task and waits for its thread's last message.
    bool Run(const std::shared_ptr<TOrvoFTPTask> &ATask)
    {
        const int finished = Finished;
        ATask->Execute(&Receiver, nullptr);
        return TTransferRecorder::PumpUntil([&] { return Finished > finished; }, 120000);
    }

private:
    qint64 Handle(const TMessage &AMessage)
    {
        if (const auto *line = AMessage.PayloadAs<TLogLineMessage>()) {
            (AMessage.Number == WM_LOG_LINE ? LogLines : SimpleLogLines) << line->Text;
            ServerIDs << line->ServerID;
            return 0;
        }
        Numbers.push_back(AMessage.Number);
        const auto *task = AMessage.PayloadAs<TTaskMessage>();
        if (OnTaskMessage && task)
            OnTaskMessage(AMessage.Number, task->Task);
        if (AMessage.Number == WM_TASK_THREAD_FINISHED)
            ++Finished;
        return 0;
    }
};

/// A task on the test's site, made the way the client makes them: in a list.
struct TTaskMaker
{
    TOrvoFTPTaskStorage Storage;

    std::shared_ptr<TOrvoFTPTask> Make(const QString &ASitesFile, TTaskType AType, const QString &ALocal,
                                       const QString &ARemote)
    {
        TOrvoFTPTask *task = Storage.TaskList().Add();
        task->ServerID = TTaskServer::ServerID();
        task->TaskFile = ASitesFile;
        task->TaskType = AType;
        task->LocalName = ALocal;
        task->RemoteName = ARemote;
        return Storage.TaskList().FindByTaskID(task->TaskID);
    }
};

/// One answer to a name collision of a download: "d.bin" ("0123456789") comes down over a local
/// "d.bin" ("old") that has a "d (2).bin" ("old 2") beside it.
struct TCollisionCase
{
    const char *Name;
    TNameCollision Answer;
    bool DeleteAfter;
    QStringList LocalTree; // the local folder afterwards
    bool RemoteStays;
};

/// A test run against each kind of server: the server with its site, the owner, a local folder.
class TTaskServerTest : public ::testing::TestWithParam<TTaskServerKind>
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_RetryAmount = 1;
        Server = std::make_unique<TTaskServer>(GetParam());
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    QString L(const char *AName) const { return Local.filePath(QString::fromUtf8(AName)); }
    QString R(const char *AName) const { return Server->Path(QString::fromUtf8(AName)); }
    std::shared_ptr<TOrvoFTPTask> Make(TTaskType AType, const QString &ALocal, const QString &ARemote)
    {
        return Tasks.Make(Server->SitesFile(), AType, ALocal, ARemote);
    }
    QString Log() const { return (Owner.SimpleLogLines + Owner.LogLines).join(u'\n'); }

    /// A local folder "up" goes up and the remote "dl" comes down as "down", both with the mask
    /// "*.txt"; the remote "dl/x.txt" has the time ARemoteTime.
    void CheckFoldersWithAMask(const QDateTime &ARemoteTime)
    {
        ASSERT_TRUE(WriteBytes(L("up/a.txt"), "a"));
        ASSERT_TRUE(WriteBytes(L("up/b.log"), "b"));
        ASSERT_TRUE(WriteBytes(L("up/sub/c.txt"), "c"));
        const auto upload = Make(ttPut, L("up"), QStringLiteral("/up"));
        upload->IsFolder = true;
        upload->FileMask = QStringLiteral("*.txt");
        ASSERT_TRUE(Owner.Run(upload));
        EXPECT_EQ(TreeOf(R("up")), (QStringList{QStringLiteral("a.txt=a"), QStringLiteral("sub/"),
                                                QStringLiteral("sub/c.txt=c")}))
            << Log().toStdString();
        EXPECT_EQ(upload->FoldersCreated(), 2);
        EXPECT_EQ(upload->FilesCompleted(), 2);

        ASSERT_TRUE(Server->Write(QStringLiteral("dl/x.txt"), "x"));
        ASSERT_TRUE(Server->Write(QStringLiteral("dl/y.log"), "y"));
        ASSERT_TRUE(Server->Write(QStringLiteral("dl/deep/er/z.txt"), "z"));
        {
            QFile file(R("dl/x.txt"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(ARemoteTime, QFileDevice::FileModificationTime);
        }
        const auto download = Make(ttGet, L("down"), QStringLiteral("dl"));
        download->IsFolder = true;
        download->FileMask = QStringLiteral("*.txt");
        ASSERT_TRUE(Owner.Run(download));
        EXPECT_EQ(TreeOf(L("down")), (QStringList{QStringLiteral("deep/"), QStringLiteral("deep/er/"),
                                                  QStringLiteral("deep/er/z.txt=z"), QStringLiteral("x.txt=x")}))
            << Log().toStdString();
        EXPECT_EQ(download->Status(), TTaskStatus::tsCompleted);
        EXPECT_EQ(download->FilesCompleted(), 2);
    }

    void CheckDownloadCollisions(const std::vector<TCollisionCase> &ACases)
    {
        for (const TCollisionCase &c : ACases) {
            SCOPED_TRACE(c.Name);
            ASSERT_TRUE(Server->Write(QStringLiteral("d.bin"), "0123456789"));
            ASSERT_TRUE(WriteBytes(L("d.bin"), "old"));
            ASSERT_TRUE(WriteBytes(L("d (2).bin"), "old 2"));
            QFile::remove(L("d (3).bin"));
            const auto task = Make(ttGet, L("d.bin"), QStringLiteral("d.bin"));
            task->NameCollision = c.Answer;
            task->DeleteFileAfter = c.DeleteAfter;
            ASSERT_TRUE(Owner.Run(task));
            EXPECT_EQ(TreeOf(Local.path()), c.LocalTree) << Log().toStdString();
            EXPECT_EQ(QFile::exists(R("d.bin")), c.RemoteStays);
            EXPECT_EQ(task->FilesCompleted(), 1);
            EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
            EXPECT_TRUE(task->CurrentLog().contains(QStringLiteral("+ Download d.bin - OK")));
        }
    }

    std::unique_ptr<TTaskServer> Server;
    TTaskMaker Tasks;
    TTaskOwner Owner;
    QTemporaryDir Local;
};
