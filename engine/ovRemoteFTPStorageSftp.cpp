// The SFTP branch of TFTPFileStorage: every operation over one SSH session.
#include "engine/ovRemoteFTPStorage.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettingsValue.h"
#include "engine/ovHostFingerprints.h"
#include "engine/ovRemoteFTPStorageFileList.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "platform/ssh/SftpListingLine.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <iterator>

namespace {

// SFTP status codes the storage reports for what the server did not answer itself.
constexpr int SftpFailure = 4;      // SSH_FX_FAILURE
constexpr int SftpNoConnection = 6; // SSH_FX_NO_CONNECTION
constexpr int SftpLostConnection = 7; // SSH_FX_CONNECTION_LOST

// Host key algorithms in order of preference: an RSA key signed with SHA-2 first, so that the
// negotiated key stays the same from one connect to the next.
const char KeySignatureList[] = "rsa-sha2-512,rsa-sha2-256,ssh-rsa,ssh-dss,ecdsa-sha2-nistp521,ecdsa-sha2-nistp384,"
                                "ecdsa-sha2-nistp256,ssh-ed25519";

TSshAuthentication AuthenticationOf(int AValue)
{
    switch (AValue) {
    case 1:
        return TSshAuthentication::Password;
    case 2:
        return TSshAuthentication::PublicKey;
    default:
        return TSshAuthentication::PublicKeyThenPassword;
    }
}

TSshProxy SftpProxy(const TFTPStorageSftp &ASftp)
{
    using K = TSshProxy::TKind;
    static constexpr K kinds[] = {K::None, K::Socks4, K::Socks5, K::Http, K::None, K::Socks4A}; // by ProxyType
    const K kind = ASftp.ProxyType >= 0 && ASftp.ProxyType < int(std::size(kinds)) ? kinds[ASftp.ProxyType] : K::None;
    return {kind, ASftp.ProxyHostname, ASftp.ProxyPort, ASftp.ProxyLogin, ASftp.ProxyPassword};
}

TDateTime LocalDateTime(qint64 AUnixSeconds)
{
    return UTCToLocal(UnixToDateTime(AUnixSeconds));
}

bool WriteNewFile(const QString &AFileName, const QByteArray &ABytes)
{
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ABytes) == ABytes.size();
}

} // namespace

void TFTPFileStorage::CreateSftp()
{
    FSFTP = std::make_unique<TFTPStorageSftp>();
    FSFTP->Ssh.SetHostKeyAlgorithms(QString::fromLatin1(KeySignatureList));
    // A silent server ends a call after the program's time-out rather than never.
    FTimeout = ThreadSettings()->g_TimeOut;
}

void TFTPFileStorage::DestroySftp()
{
    if (!FSFTP)
        return;
    FSFTP->Sftp.Close();
    FSFTP->Ssh.Disconnect();
}

bool TFTPFileStorage::LoadPrivateKey(const QString &AFileName)
{
    if (!FSFTP)
        return false;
    FPrivateKey = AFileName;
    FSFTPResult = 0;
    if (FSFTP->Key.Load(AFileName, KeyPassword) != TSshKey::TLoadResult::Loaded)
        throw Exception(FSFTP->Key.Error());
    return FSFTPResult == 0;
}

void TFTPFileStorage::ApplySftpKey(const TRemoteServerInfo &ASite)
{
    if (ASite.Authentication != 1) {
        KeyPassword = ASite.KeyPassword;
        try {
            if (ASite.PrivateKey.trimmed().isEmpty())
                ReportKeyProblem(MainText(QStringLiteral("IDS_SFTPMissingPrivateKeyFileName"),
                                          QStringLiteral("Please check SFTP private key authentication settings. Open Site "
                                                         "Manager form and press Advanced button and check settings in "
                                                         "Authentication Method form. Private key file name have no selected.")));
            else
                LoadPrivateKey(ASite.PrivateKey);
        } catch (const std::exception &error) {
            ReportKeyProblem(QString::fromUtf8(error.what()) + QStringLiteral("\r\n\r\n")
                             + MainText(QStringLiteral("IDS_SFTPIvalidPrivateKeySettings"),
                                        QStringLiteral("Please check SFTP private key authentication settings. Open Site "
                                                       "Manager form and press Advanced button and check settings in "
                                                       "Authentication Method form. Looks like you you have selected invalid "
                                                       "private key file or entered wrong password.")));
        }
    }
    SetAuthentication(ASite.Authentication);
}

void TFTPFileStorage::ReportKeyProblem(const QString &AMessage)
{
    const QString title = MainText(QStringLiteral("IDS_222"), QStringLiteral("Unable to connect using SFTP protocol."));
    if (IUserPrompts *prompts = UserPrompts()) {
        prompts->ErrorTaskDialog(title, AMessage);
        return;
    }
    // Nobody to show it to: the session log and the last response keep it.
    FLastResponse = title + u' ' + AMessage;
    SftpDisplay(QStringLiteral("< ") + FLastResponse);
}

void TFTPFileStorage::SftpDisplay(QString AText)
{
    if (FOnDisplay)
        FOnDisplay(this, AText);
}

QString TFTPFileStorage::SftpPath(const QString &AName) const
{
    if (AName.startsWith(u'/') || FSFTP->RemotePath.trimmed().isEmpty())
        return AName;
    return FSFTP->RemotePath.endsWith(u'/') ? FSFTP->RemotePath + AName : FSFTP->RemotePath + u'/' + AName;
}

QString TFTPFileStorage::SftpHostPath() const
{
    return SftpPath(FHostFileName);
}

bool TFTPFileStorage::SftpRequest(const std::function<bool()> &ACall, bool ACatch)
{
    // A handler that runs while a request waits (progress, display) must not start another on
    // the same session.
    if (FSFTP->Busy) {
        FSFTPResult = SftpFailure;
        FLastResponse = QStringLiteral("Another SFTP request of this connection is still running.");
        return false;
    }
    FSFTP->Busy = true;
    FSFTPResult = 0;
    try {
        const bool result = ACall();
        FSFTP->Busy = false;
        return result;
    } catch (const std::exception &error) {
        FSFTP->Busy = false;
        // A request that raised never answers True.
        FSFTPResult = SftpFailure;
        FLastResponse = QString::fromUtf8(error.what());
        if (!ACatch)
            throw;
        return false;
    }
}

void TFTPFileStorage::SftpCompleted(int AErrorCode, const QString &AErrorText)
{
    FSFTPResult = AErrorCode;
    FLastResponse = AErrorText;
    if (OnRequestDone)
        OnRequestDone(this, quint16(AErrorCode));
    if (AErrorCode > 0)
        SftpDisplay(QStringLiteral("< ") + MainText(QStringLiteral("strSC_3"), QStringLiteral("999 ")) + AErrorText);
}

bool TFTPFileStorage::SftpDone(bool AOk)
{
    const int code = FSFTP->Sftp.LastErrorCode();
    if (AOk || code == 0) {
        SftpCompleted(0, QString());
        return AOk;
    }
    SftpCompleted(code > 0 ? code : code == TSftpSession::Aborted ? SftpFailure : SftpLostConnection, FSFTP->Sftp.LastError());
    if (code == -1 && FSFTP->Sftp.IsOpen() && !FSFTP->Ssh.IsConnected())
        SftpConnectionLost();
    return false;
}

void TFTPFileStorage::SftpConnectionLost()
{
    DestroySftp();
    if (FOnSessionClosed)
        FOnSessionClosed(this, 421);
}

bool TFTPFileStorage::SftpHostKeyAccepted(const QString &AFingerprint, bool &AUnknown)
{
    if (FOnHostFingerprint) {
        bool accept = false;
        FOnHostFingerprint(this, AFingerprint, accept);
        return accept;
    }
    // Nobody to ask: only a key the user accepted before for this host.
    AUnknown = !IsStoredHostFingerprint(FSFTP->Hostname, FSFTP->Port, AFingerprint);
    return !AUnknown;
}

bool TFTPFileStorage::SftpConnect()
{
    SftpDisplay(u'>' + FormatText(MainText(QStringLiteral("strSC_1"), QStringLiteral(" Connect to: %s")), {FSFTP->Hostname}));
    if (FSFTP->Connecting || FSFTP->Busy)
        return false;
    if (FSFTP->IsConnected())
        return true;
    return SftpRequest([this] {
        TSshSession &ssh = FSFTP->Ssh;
        ssh.SetHost(FSFTP->Hostname);
        ssh.SetPort(FSFTP->Port);
        ssh.SetUser(FUserName);
        ssh.SetPassword(FPassword);
        ssh.SetKey(FSFTP->Key);
        ssh.SetAuthentication(AuthenticationOf(FSFTP->Authentication));
        ssh.SetTimeout(FTimeout);
        ssh.SetProxy(SftpProxy(*FSFTP));
        FSFTP->Sftp.SetTransferTimeout(FTimeout);
        bool unknownKey = false;
        FSFTP->Connecting = true;
        bool ok = false;
        try {
            ok = ssh.Connect([&](const QString &fingerprint) { return SftpHostKeyAccepted(fingerprint, unknownKey); })
                 && FSFTP->Sftp.Open();
        } catch (...) {
            FSFTP->Connecting = false;
            throw;
        }
        FSFTP->Connecting = false;
        QString error;
        if (!ok) {
            error = unknownKey ? QStringLiteral("The host key of %1 (%2) is not among the keys accepted before; connect from "
                                                "the main window once to accept it.")
                                     .arg(FSFTP->Hostname, ssh.Fingerprint())
                               : !ssh.LastError().isEmpty() ? ssh.LastError() : FSFTP->Sftp.LastError();
            DestroySftp();
        }
        const int code = ok ? 0 : SftpNoConnection;
        if (FOnSessionConnected)
            FOnSessionConnected(this, quint16(code));
        if (ok)
            SftpDisplay(u'<' + FormatText(MainText(QStringLiteral("strSC_0"), QStringLiteral(" Connected to: %s")),
                                          {FSFTP->Hostname}));
        SftpCompleted(code, error);
        return FSFTP->IsConnected();
    });
}

bool TFTPFileStorage::SftpQuit()
{
    SftpDisplay(QStringLiteral("> QUIT"));
    if (FSFTP->Busy) {
        // A request is waiting for the server (this runs from a handler): cut it short.
        FSFTP->Sftp.AbortTransfer();
        FSFTP->Ssh.Interrupt();
        return true;
    }
    const bool wasConnected = FSFTP->IsConnected();
    DestroySftp();
    if (wasConnected && FOnSessionClosed)
        FOnSessionClosed(this, 421);
    MessagePump();
    return true;
}

bool TFTPFileStorage::SftpAbort()
{
    SftpDisplay(QStringLiteral("> ABORT"));
    FSFTP->Sftp.AbortTransfer();
    return true;
}

bool TFTPFileStorage::SftpFileVerb(const QString &ABefore, const std::function<bool()> &ACall, const QString &AAfter)
{
    SftpDisplay(ABefore);
    const bool result = SftpRequest([&] { return SftpDone(ACall()); });
    if (result)
        SftpDisplay(AAfter);
    return result;
}

bool TFTPFileStorage::SftpDele()
{
    return SftpFileVerb(u'>' + FormatText(MainText(QStringLiteral("strSC_14"), QStringLiteral(" DELE %s")), {FHostFileName}),
                        [this] { return FSFTP->Sftp.RemoveFile(SftpHostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_15"), QStringLiteral(" Successfully deleted %s")),
                                          {FHostFileName}));
}

bool TFTPFileStorage::SftpRen()
{
    return SftpFileVerb(QStringLiteral("> REN %1").arg(FLocalFileName),
                        [this] { return FSFTP->Sftp.Rename(SftpHostPath(), SftpPath(FLocalFileName)); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_13"), QStringLiteral(" Successfully renamed %s")),
                                          {FLocalFileName}));
}

bool TFTPFileStorage::SftpMkd()
{
    return SftpFileVerb(QStringLiteral("> MKD %1").arg(FHostFileName),
                        [this] { return FSFTP->Sftp.MakeDirectory(SftpHostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_17"), QStringLiteral(" Successfully created %s")),
                                          {FHostFileName}));
}

bool TFTPFileStorage::SftpRmd()
{
    return SftpFileVerb(u'>' + FormatText(MainText(QStringLiteral("strSC_18"), QStringLiteral(" RMD %s")), {FHostFileName}),
                        [this] { return FSFTP->Sftp.RemoveDirectory(SftpHostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_20"), QStringLiteral(" Successfully removed %s")),
                                          {FHostFileName}));
}

TSftpSession::TProgress TFTPFileStorage::SftpProgress()
{
    return [this](qint64 APosition) {
        bool abort = false;
        if (FOnProgress)
            FOnProgress(this, APosition, abort);
        if (abort)
            FSFTP->Sftp.AbortTransfer();
    };
}

TFileTransferResult TFTPFileStorage::SftpTransfer(const TFileTransferRequest &ARequest, bool AUpload)
{
    SetHostFileName(ARequest.RemoteFile);
    SetLocalFileName(ARequest.LocalFile);
    TFileTransferResult result;
    result.Ok = AUpload ? SftpPut(ARequest.Resume) : SftpGet(ARequest.Resume);
    result.Code = result.Ok ? 0 : 550;
    result.FileSize = ARequest.ExpectedSize;
    return result;
}

bool TFTPFileStorage::SftpGet(bool AResume)
{
    const QString name = QFileInfo(FLocalFileName).fileName();
    SftpDisplay(QStringLiteral("> GET %1").arg(name));
    const bool result = SftpRequest(
        [&] { return SftpDone(FSFTP->Sftp.Download(SftpHostPath(), FLocalFileName, AResume, SftpProgress())); }, false);
    if (result)
        SftpDisplay(u'<' + FormatText(MainText(QStringLiteral("strSC_41"), QStringLiteral(" Successfully called up %s")), {name}));
    return result;
}

bool TFTPFileStorage::SftpPut(bool AResume)
{
    const QString name = QFileInfo(FLocalFileName).fileName();
    SftpDisplay(u'>' + FormatText(MainText(QStringLiteral("strSC_4"), QStringLiteral(" PUT %s")), {name}));
    const bool result = SftpRequest(
        [&] { return SftpDone(FSFTP->Sftp.Upload(FLocalFileName, SftpHostPath(), AResume, SftpProgress())); }, false);
    if (result)
        SftpDisplay(u'<' + FormatText(MainText(QStringLiteral("strSC_5"), QStringLiteral(" Succesfully saved %s")), {name}));
    return result;
}

bool TFTPFileStorage::SftpList(const QString &APath)
{
    FFileList.clear();
    return SftpRequest([&] {
        QList<TSftpEntry> entries;
        const bool ok = FSFTP->Sftp.ListDirectory(APath.trimmed().isEmpty() ? QStringLiteral(".") : APath, entries);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const TSftpEntry &entry : entries)
            FFileList += SftpListingLine(entry, now);
        return SftpDone(ok);
    });
}

bool TFTPFileStorage::SftpFetchListing()
{
    SftpDisplay(QStringLiteral("> DIR"));
    if (!SftpList(FHostDirName))
        return false;
    const QByteArray bytes = FFileList.toUtf8();
    if (!FLocalFileName.isEmpty()) {
        if (!WriteNewFile(FLocalFileName, bytes))
            return false;
    } else {
        FLocalStream.buffer().clear();
        FLocalStream.seek(0);
        FLocalStream.write(bytes);
    }
    SftpDisplay(u'<' + MainText(QStringLiteral("strSC_11"), QStringLiteral(" Received directory listing")));
    return true;
}

bool TFTPFileStorage::SftpLs()
{
    SftpDisplay(QStringLiteral("> LIST"));
    if (!SftpList(FSFTP->RemotePath))
        return false;
    const QByteArray bytes = FFileList.toUtf8();
    if (!FLocalFileName.isEmpty())
        return WriteNewFile(FLocalFileName, bytes);
    FLocalStream.write(bytes);
    return true;
}

bool TFTPFileStorage::SftpPwd()
{
    SftpDisplay(QStringLiteral("> PWD"));
    bool recordHome = false;
    if (FSFTP->RemotePath.trimmed().isEmpty()) {
        FSFTP->RemotePath = FSFTP->Home.isEmpty() ? QStringLiteral(".") : FSFTP->Home;
        recordHome = FSFTP->Home.isEmpty();
    }
    const bool result = SftpRequest([this] { return SftpDone(FSFTP->Sftp.RealPath(FSFTP->RemotePath, FRemPath)); }, false);
    if (!result)
        return false;
    SetHostDirName(FRemPath);
    FSFTP->RemotePath = FRemPath;
    if (recordHome)
        FSFTP->Home = FRemPath;
    SftpDisplay(u'<' + FormatText(MainText(QStringLiteral("strSC_9"), QStringLiteral(" Remote dir is: %s")), {FRemPath}));
    return true;
}

QString TFTPFileStorage::SftpResolve(const QString &APath)
{
    FRemPath.clear();
    SftpRequest([&] { return SftpDone(FSFTP->Sftp.RealPath(APath, FRemPath)); }, false);
    return FRemPath;
}

bool TFTPFileStorage::SftpAttributes(TSftpEntry &AEntry)
{
    return SftpRequest([&] { return SftpDone(FSFTP->Sftp.Attributes(SftpHostPath(), false, AEntry)); });
}

bool TFTPFileStorage::SftpSize()
{
    TSftpEntry entry;
    if (!SftpAttributes(entry))
        return false;
    FSizeResult = qint64(entry.Size);
    FRemFileDT = LocalDateTime(entry.ModificationTime);
    return true;
}

bool TFTPFileStorage::SftpMDTM()
{
    TSftpEntry entry;
    if (!SftpAttributes(entry))
        return false;
    FSFTPAttributes.SizeLo = quint32(entry.Size);
    FSFTPAttributes.SizeHi = quint32(entry.Size >> 32);
    FSFTPAttributes.uId = entry.Uid;
    FSFTPAttributes.GID = entry.Gid;
    FSFTPAttributes.AccessTime = LocalDateTime(entry.AccessTime);
    FSFTPAttributes.ModificationTime = LocalDateTime(entry.ModificationTime);
    FRemFileDT = FSFTPAttributes.ModificationTime;
    return true;
}

bool TFTPFileStorage::Sftpchmod(const TRemoteAttributes &AAttributes)
{
    // The octal digits (chmod let only those pass) read right-aligned the way SITE CHMOD reads
    // them: "75" is 075.
    quint32 mode = 0;
    for (const QChar digit : AAttributes.Permissions)
        mode = mode * 8 + quint32(digit.unicode() - u'0');
    SftpDisplay(u'>' + FormatText(MainText(QStringLiteral("strSC_25"), QStringLiteral(" CHMOD %s %s")),
                                  {FHostFileName, AAttributes.Permissions}));
    if (!SftpMDTM())
        return false;
    const bool result = SftpRequest([&] { return SftpDone(FSFTP->Sftp.SetPermissions(SftpHostPath(), quint16(mode))); });
    if (result)
        SftpDisplay(u'<' + FormatText(MainText(QStringLiteral("strSC_26"), QStringLiteral(" Successfully chmod %s")),
                                      {FHostFileName}));
    return result;
}

void TFTPFileStorage::SftpDummyCommand()
{
    if (QRandomGenerator::global()->bounded(2) == 0) {
        SftpList(FSFTP->RemotePath);
    } else {
        QString resolved;
        SftpRequest([&] { return SftpDone(FSFTP->Sftp.RealPath(FSFTP->RemotePath.isEmpty() ? QStringLiteral(".")
                                                                                            : FSFTP->RemotePath,
                                                                resolved)); });
    }
}
