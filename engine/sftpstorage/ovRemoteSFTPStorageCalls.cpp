// The SFTP storage's calls: the session's requests with their display lines and status, connect,
// file operations, transfers and listings.
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovPermissionValue.h"
#include "engine/threads/ovPartFile.h"
#include "platform/ssh/SftpListingLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <iterator>
#include <utility>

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

TSshProxy SftpProxy(const TSFTPConnection &ASftp)
{
    using K = TSshProxy::TKind;
    static constexpr K kinds[] = {K::None, K::Socks4, K::Socks5, K::Http, K::None, K::Socks4A}; // by ProxyType
    // Type 4 and types outside 0 to 5 mean no proxy, the same ones for which ConnectionType
    // answers ftpDirect.
    const K kind = ASftp.ProxyType >= 0 && ASftp.ProxyType < int(std::size(kinds)) ? kinds[ASftp.ProxyType] : K::None;
    return {kind, ASftp.ProxyHostname, ASftp.ProxyPort, ASftp.ProxyLogin, ASftp.ProxyPassword};
}

TDateTime LocalDateTime(qint64 AUnixSeconds)
{
    // The session gives times as Unix seconds, which count in UTC; the storage's date fields hold
    // local time.
    return UTCToLocal(UnixToDateTime(AUnixSeconds));
}

} // namespace

void TSFTPFileStorage::Open()
{
    FConnection.Ssh.SetHostKeyAlgorithms(QString::fromLatin1(KeySignatureList));
    // A silent server ends a call after the program's time-out rather than never.
    FTimeout = ThreadSettings()->g_TimeOut;
}

void TSFTPFileStorage::Close()
{
    // The SFTP channel runs inside the SSH session, so it is closed while that session still
    // exists. This is also called by the destructor and after a failed connect, when either part
    // may never have been opened.
    FConnection.Sftp.Close();
    FConnection.Ssh.Disconnect();
}

bool TSFTPFileStorage::LoadPrivateKey(const QString &AFileName)
{
    // Set before loading, so PrivateKey names the requested file even when the load fails and this
    // raises.
    FPrivateKey = AFileName;
    FSFTPResult = 0;
    if (FConnection.Key.Load(AFileName, KeyPassword) != TSshKey::TLoadResult::Loaded)
        throw Exception(FConnection.Key.Error());
    // A failed load has left by the exception, so this answers true whenever it is reached.
    return FSFTPResult == 0;
}

void TSFTPFileStorage::ApplyLoginKey(const TRemoteServerInfo &ASite)
{
    if (ASite.Authentication != 1) {
        // Has to come before LoadPrivateKey, which decrypts the file with this member.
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
    // Reached after a key problem too, since the exception ends in the handler above. Connect
    // later turns this value into the session's authentication kind.
    SetAuthentication(ASite.Authentication);
}

void TSFTPFileStorage::ReportKeyProblem(const QString &AMessage)
{
    const QString title = MainText(QStringLiteral("IDS_222"), QStringLiteral("Unable to connect using SFTP protocol."));
    // With prompts the message goes to the dialog alone, and FLastResponse keeps its earlier text.
    if (IUserPrompts *prompts = UserPrompts()) {
        prompts->ErrorTaskDialog(title, AMessage);
        return;
    }
    // Nobody to show it to: the session log and the last response keep it.
    FLastResponse = title + u' ' + AMessage;
    Display(QStringLiteral("< ") + FLastResponse);
}

void TSFTPFileStorage::Display(QString AText)
{
    if (FOnDisplay)
        FOnDisplay(this, AText);
}

QString TSFTPFileStorage::PathOf(const QString &AName) const
{
    // With the remote folder "/home/a", "b.txt" becomes "/home/a/b.txt" while "/etc/x" stays as it
    // is. While no folder is known a relative name is passed on unchanged, for the server to
    // resolve.
    if (AName.startsWith(u'/') || FConnection.RemotePath.trimmed().isEmpty())
        return AName;
    return FConnection.RemotePath.endsWith(u'/') ? FConnection.RemotePath + AName : FConnection.RemotePath + u'/' + AName;
}

QString TSFTPFileStorage::HostPath() const
{
    return PathOf(FHostFileName);
}

// Wraps a call on the session so that a second one cannot start before it ends. ACall normally
// finishes through Done or Completed, which set the final status; this method itself only resets
// the status and covers the refused and the raised case.
bool TSFTPFileStorage::Request(const std::function<bool()> &ACall, bool ACatch)
{
    // A handler that runs while a request waits (progress, display) must not start another on
    // the same session.
    if (FConnection.Busy) {
        FSFTPResult = SftpFailure;
        FLastResponse = QStringLiteral("Another SFTP request of this connection is still running.");
        return false;
    }
    // A plain flag is enough because the storage is driven from one thread: what it catches is a
    // handler running further up the same stack. Both ways out, return and exception, must clear
    // it, or each later request would be refused.
    FConnection.Busy = true;
    FSFTPResult = 0;
    try {
        const bool result = ACall();
        FConnection.Busy = false;
        return result;
    } catch (const std::exception &error) {
        FConnection.Busy = false;
        // A request that raised never answers True.
        FSFTPResult = SftpFailure;
        FLastResponse = QString::fromUtf8(error.what());
        if (!ACatch)
            throw;
        return false;
    }
}

void TSFTPFileStorage::Completed(int AErrorCode, const QString &AErrorText)
{
    FSFTPResult = AErrorCode;
    FLastResponse = AErrorText;
    // The status and last response are set before the handler runs, so it can read them. When this
    // is called from within a request, Busy is still set, and a request started by the handler is
    // refused.
    if (OnRequestDone)
        OnRequestDone(this, quint16(AErrorCode));
    if (AErrorCode > 0)
        Display(QStringLiteral("!! ") + AErrorText);
}

bool TSFTPFileStorage::Done(bool AOk)
{
    const int code = FConnection.Sftp.LastErrorCode();
    // A successful call wins over an error code still standing in the session. A call that failed
    // without a code keeps its false answer, but the status becomes 0 and no error line is shown.
    if (AOk || code == 0) {
        Completed(0, QString());
        return AOk;
    }
    // Positive codes pass unchanged, an abort becomes 4 and other negative codes become 7. A raw
    // -1 would reach the request-done handler as 65535 through the quint16 cast, and would show no
    // error line. The session's error text is read here, before ConnectionLost closes the session.
    Completed(code > 0 ? code : code == TSftpSession::Aborted ? SftpFailure : SftpLostConnection, FConnection.Sftp.LastError());
    // An abort, or a failure that leaves SSH connected, does not count as a lost session: the
    // storage stays open for the next request.
    if (code == -1 && FConnection.Sftp.IsOpen() && !FConnection.Ssh.IsConnected())
        ConnectionLost();
    return false;
}

void TSFTPFileStorage::ConnectionLost()
{
    // Closing first means the handler finds the session already ended. It gets the same 421 that
    // Quit passes.
    Close();
    if (FOnSessionClosed)
        FOnSessionClosed(this, 421);
}

bool TSFTPFileStorage::HostKeyAccepted(const QString &AFingerprint, bool &AUnknown)
{
    if (FOnHostFingerprint) {
        // A handler that leaves this alone refuses the key. AUnknown stays false on this path, so
        // Connect reports the session's own error and not the advice to accept the key in the main
        // window.
        bool accept = false;
        FOnHostFingerprint(this, AFingerprint, accept);
        return accept;
    }
    // Nobody to ask: only a key the user accepted before for this host.
    AUnknown = !IsStoredHostFingerprint(FConnection.Hostname, FConnection.Port, AFingerprint);
    return !AUnknown;
}

bool TSFTPFileStorage::Connect()
{
    Display(u'>' + FormatText(MainText(QStringLiteral("strSC_1"), QStringLiteral(" Connect to: %s")), {FConnection.Hostname}));
    // Checked ahead of Request, which would overwrite the status and last response of the request
    // still running.
    if (FConnection.Connecting || FConnection.Busy)
        return false;
    if (FConnection.IsConnected())
        return true;
    return Request([this] {
        // Host, login, key, proxy and time-out reach the session only here, so a setter called on
        // an open connection takes effect at the next connect.
        TSshSession &ssh = FConnection.Ssh;
        ssh.SetHost(FConnection.Hostname);
        ssh.SetPort(FConnection.Port);
        ssh.SetUser(FUserName);
        ssh.SetPassword(FPassword);
        ssh.SetKey(FConnection.Key);
        ssh.SetAuthentication(AuthenticationOf(FConnection.Authentication));
        ssh.SetTimeout(FTimeout);
        ssh.SetProxy(SftpProxy(FConnection));
        FConnection.Sftp.SetTransferTimeout(FTimeout);
        bool unknownKey = false;
        FConnection.Connecting = true;
        bool ok = false;
        try {
            // The SFTP channel is opened only after the SSH login succeeded. The key check reports
            // through unknownKey, which selects the error text below.
            ok = ssh.Connect([&](const QString &fingerprint) { return HostKeyAccepted(fingerprint, unknownKey); })
                 && FConnection.Sftp.Open();
        } catch (...) {
            // Request clears Busy after an exception but knows nothing of Connecting; left set, it
            // would make each later Connect return false.
            FConnection.Connecting = false;
            throw;
        }
        FConnection.Connecting = false;
        QString error;
        if (!ok) {
            // The text is picked before Close, while both sessions still hold their errors. An
            // unknown key comes first, then the SSH error; the SFTP error covers a login that
            // worked but whose channel did not open.
            error = unknownKey ? QStringLiteral("The host key of %1 (%2) is not among the keys accepted before; connect from "
                                                "the main window once to accept it.")
                                     .arg(FConnection.Hostname, ssh.Fingerprint())
                               : !ssh.LastError().isEmpty() ? ssh.LastError() : FConnection.Sftp.LastError();
            Close();
        }
        const int code = ok ? 0 : SftpNoConnection;
        // This handler runs for a failed connect as well: it gets 0 for success and 6 for failure.
        if (FOnSessionConnected)
            FOnSessionConnected(this, quint16(code));
        if (ok)
            Display(u'<' + FormatText(MainText(QStringLiteral("strSC_0"), QStringLiteral(" Connected to: %s")),
                                          {FConnection.Hostname}));
        // Uses the code and text chosen above, which may come from the SSH login; Done would look
        // at the SFTP session alone.
        Completed(code, error);
        // Asked anew rather than answered from ok, so a session that ended during the handlers
        // above gives false.
        return FConnection.IsConnected();
    });
}

bool TSFTPFileStorage::Quit()
{
    Display(QStringLiteral("> QUIT"));
    if (FConnection.Busy) {
        // A request is waiting for the server (this runs from a handler): cut it short.
        FConnection.Sftp.AbortTransfer();
        // Closing here would take the session away from the request that is still waiting further
        // up the stack. True therefore means that the stop was asked for, not that the session has
        // ended, and the session-closed handler is not called from this branch.
        FConnection.Ssh.Interrupt();
        return true;
    }
    // Read before Close, which ends the connection: the handler below is meant only for a session
    // that was really up.
    const bool wasConnected = FConnection.IsConnected();
    Close();
    if (wasConnected && FOnSessionClosed)
        FOnSessionClosed(this, 421);
    // Pending events are handled inside this call, so other code of the program may run before
    // Quit returns. The destructor goes through Close and skips this step.
    QCoreApplication::processEvents();
    return true;
}

bool TSFTPFileStorage::Abort()
{
    Display(QStringLiteral("> ABORT"));
    // Does not go through Request, which would refuse it while the transfer to be stopped is
    // running. The session stays open; the transfer ends with the Aborted code, which Done reports
    // as status 4.
    FConnection.Sftp.AbortTransfer();
    return true;
}

// The first line is shown even if the request is then refused, the last one only after success;
// the error line of a failed call comes from Done. Exceptions are caught by Request here, so the
// file operations answer false instead of raising.
bool TSFTPFileStorage::FileVerb(const QString &ABefore, const std::function<bool()> &ACall, const QString &AAfter)
{
    Display(ABefore);
    const bool result = Request([&] { return Done(ACall()); });
    if (result)
        Display(AAfter);
    return result;
}

bool TSFTPFileStorage::Dele()
{
    return FileVerb(u'>' + FormatText(MainText(QStringLiteral("strSC_14"), QStringLiteral(" DELE %s")), {FHostFileName}),
                        [this] { return FConnection.Sftp.RemoveFile(HostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_15"), QStringLiteral(" Successfully deleted %s")),
                                          {FHostFileName}));
}

bool TSFTPFileStorage::Ren()
{
    // FLocalFileName carries the new remote name here, not a local path. It goes through PathOf
    // like the old name, so a bare name stays in the current remote folder.
    return FileVerb(QStringLiteral("> REN %1").arg(FLocalFileName),
                        [this] { return FConnection.Sftp.Rename(HostPath(), PathOf(FLocalFileName)); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_13"), QStringLiteral(" Successfully renamed %s")),
                                          {FLocalFileName}));
}

bool TSFTPFileStorage::Mkd()
{
    return FileVerb(QStringLiteral("> MKD %1").arg(FHostFileName),
                        [this] { return FConnection.Sftp.MakeDirectory(HostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_17"), QStringLiteral(" Successfully created %s")),
                                          {FHostFileName}));
}

bool TSFTPFileStorage::Rmd()
{
    return FileVerb(u'>' + FormatText(MainText(QStringLiteral("strSC_18"), QStringLiteral(" RMD %s")), {FHostFileName}),
                        [this] { return FConnection.Sftp.RemoveDirectory(HostPath()); },
                        u'<' + FormatText(MainText(QStringLiteral("strSC_20"), QStringLiteral(" Successfully removed %s")),
                                          {FHostFileName}));
}

TSftpSession::TProgress TSFTPFileStorage::Progress()
{
    // The callable keeps a pointer to this storage and must not outlive it. The abort flag starts
    // as false at each step, and a handler that sets it stops the transfer through the session, so
    // the failure comes back by the usual way through Done.
    return [this](qint64 APosition) {
        bool abort = false;
        if (FOnProgress)
            FOnProgress(this, APosition, abort);
        if (abort)
            FConnection.Sftp.AbortTransfer();
    };
}

TFileTransferResult TSFTPFileStorage::Transfer(const TFileTransferRequest &ARequest, bool AUpload)
{
    // The caller's names stay as they were: a transfer only borrows them.
    TStorageNamesKeeper names(*this, true);
    SetHostFileName(ARequest.RemoteFile);
    SetLocalFileName(ARequest.LocalFile);
    TFileTransferResult result;
    // Get and Put let exceptions of the session through, so a transfer may raise instead of
    // answering with Ok false.
    result.Ok = AUpload ? Put(ARequest.Resume) : Get(ARequest);
    // Any failure gets the same 550; the more exact code stays in SFTPResult. FileSize below
    // repeats the size the caller expected and is no count of the bytes moved.
    result.Code = result.Ok ? 0 : 550;
    result.FileSize = ARequest.ExpectedSize;
    return result;
}

bool TSFTPFileStorage::Get(const TFileTransferRequest &ARequest)
{
    const QString name = QFileInfo(FLocalFileName).fileName();
    Display(QStringLiteral("> GET %1").arg(name));
    // The part file belongs to the remote file as the caller knows it; a caller that knows no
    // size gets the server's size and time.
    TPartSource source{ARequest.ExpectedSize, ARequest.RemoteModified};
    if (source.Size <= 0) {
        // Size is a request of its own, so it has to end before the download's request sets Busy.
        // On failure it has already set the status.
        if (!Size())
            return false;
        source = {FSizeResult, FRemFileDT};
    }
    // The bytes go into the part file; the target is replaced only by a download that ended well.
    TPartFile part(FLocalFileName);
    part.SetSource(source);
    // Covers the early returns below and an exception that Request lets through. It is dismissed
    // once the bytes have arrived, so a Commit that fails does not abandon the part file.
    auto abandon = qScopeGuard([&] { part.Abandon(); });
    const qint64 offset = ARequest.Resume ? part.ResumeOffset() : 0;
    // A negative offset means the part file cannot be used, and its error text becomes the last
    // response. Nothing has been asked of the server for the contents by then.
    if (offset < 0 || !part.Open(offset)) {
        Completed(SftpFailure, part.Error());
        return false;
    }
    if (!part.Notice().isEmpty())
        Display(QStringLiteral("! ") + part.Notice());
    // Only the caller's size goes to the download, as one that may be out of date; without it
    // the download reads the size at the open, and a file that ends short of that was cut.
    const qint64 knownSize = ARequest.ExpectedSize > 0 ? ARequest.ExpectedSize : -1;
    // Emptied as it is taken, so the hint serves this one download, even if that fails.
    const QString next = std::exchange(FNextDownload, QString());
    if (!Request(
            [&] {
                // An empty name must stay empty to mean that no download follows; PathOf would
                // turn it into the path of the remote folder.
                return Done(FConnection.Sftp.Download(HostPath(), *part.Device(), offset, Progress(), knownSize,
                                                      next.isEmpty() ? QString() : PathOf(next)));
            },
            false))
        return false;
    abandon.dismiss();
    // The download has already completed with status 0 at this point. A failed commit completes
    // once more with 4, so the request-done handler runs a second time and the last status is the
    // one that counts.
    if (!part.Commit(ARequest.SourceKept ? TPartFile::TDurability::SourceKept : TPartFile::TDurability::Synced)) {
        Completed(SftpFailure, part.Error());
        return false;
    }
    // The download's file is saved here: the text the other storages log after a download.
    Display(u'<' + FormatText(MainText(QStringLiteral("strSC_5"), QStringLiteral(" Succesfully saved %s")), {name}));
    return true;
}

bool TSFTPFileStorage::Put(bool AResume)
{
    const QString name = QFileInfo(FLocalFileName).fileName();
    Display(u'>' + FormatText(MainText(QStringLiteral("strSC_4"), QStringLiteral(" PUT %s")), {name}));
    // Taken out of the member, so the callback serves this upload alone and a later one has to be
    // given its own.
    const std::function<QString()> takeNext = std::exchange(FNextUpload, {});
    TSftpSession::TNextUpload next;
    // Without a callback, next stays empty and the session is told of no follower. The lambda
    // refers to the local takeNext, so it may be called only until Put returns.
    if (takeNext)
        next = [&] {
            const QString nextName = takeNext();
            // An empty name is passed on bare: with the remote folder "/home/a", PathOf would make
            // it "/home/a/", which no longer means none.
            return nextName.isEmpty() ? nextName : PathOf(nextName);
        };
    const bool result = Request(
        [&] { return Done(FConnection.Sftp.Upload(FLocalFileName, HostPath(), AResume, Progress(), next)); }, false);
    if (result)
        Display(u'<' + FormatText(MainText(QStringLiteral("strSC_5"), QStringLiteral(" Succesfully saved %s")), {name}));
    return result;
}

bool TSFTPFileStorage::List(const QString &APath, TRemoteListingText &ALines)
{
    return Request([&] {
        QList<TSftpEntry> entries;
        const bool ok = FConnection.Sftp.ListDirectory(APath.trimmed().isEmpty() ? QStringLiteral(".") : APath, entries);
        // One clock reading serves the whole listing, so its lines are all made against the same
        // moment.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // "/srv" becomes "/srv/", to which a link's name is added. A blank path stays blank
        // although "." is listed, so links are then looked up by their bare names.
        const QString folder = APath.trimmed().isEmpty() || APath.endsWith(u'/') ? APath : APath + u'/';
        // A copy on purpose: FollowLink overwrites the size and time of a link's entry.
        for (TSftpEntry entry : entries) {
            const bool link = entry.Kind == TSftpEntry::TKind::Link;
            // Has to run before the line is made, since the line shows the size and time that
            // FollowLink puts into the entry.
            const QString target = link ? FollowLink(folder + entry.Name, entry) : QString();
            QString line = SftpListingLine(entry, now);
            // The line ending goes so that the arrow and target can follow the name on the same
            // line. A link that leads nowhere still gets the arrow, with nothing behind it.
            line.chop(2); // "\r\n"
            if (link)
                line += QLatin1String(" -> ") + target;
            ALines.Append(line);
        }
        // Only the listing's own outcome counts: after a good listing Done ignores the error code
        // that a link which could not be followed leaves in the session.
        return Done(ok);
    });
}

// Calls the session directly because it runs inside List's request, where a Request of its own
// would be refused as busy.
QString TSFTPFileStorage::FollowLink(const QString &ALinkPath, TSftpEntry &ALink)
{
    QString target;
    TSftpEntry reached;
    // The first call reads the link's text, the second the attributes of what it leads to. If
    // either fails, the entry keeps the link's own size and time.
    if (!FConnection.Sftp.LinkTarget(ALinkPath, target) || target.isEmpty()
        || !FConnection.Sftp.Attributes(ALinkPath, true, reached))
        return {};
    ALink.Size = reached.Size;
    ALink.ModificationTime = reached.ModificationTime;
    // A target "../data" that is a folder becomes "../data/"; one that already ends with a slash
    // gets no second.
    if (reached.Kind == TSftpEntry::TKind::Directory && !target.endsWith(u'/'))
        target += u'/';
    return target;
}

bool TSFTPFileStorage::RequestDirectoryContent()
{
    SetHostFileName({});
    if (!Connected())
        return false;
    // The lines stay in the storage: a listing never goes into a local file, whatever
    // LocalFileName holds.
    Display(QStringLiteral("> DIR"));
    // Collected apart and moved into FListing only after success, so a failed request leaves the
    // previous listing in place.
    TRemoteListingText lines;
    if (!List(FHostDirName, lines))
        return false;
    FListing = std::move(lines);
    Display(u'<' + MainText(QStringLiteral("strSC_11"), QStringLiteral(" Received directory listing")));
    return true;
}

bool TSFTPFileStorage::Pwd()
{
    Display(QStringLiteral("> PWD"));
    bool recordHome = false;
    // With no current folder the path starts from Home, or from "." when Home is not known either.
    // Only in that second case is the server's answer recorded as Home, so asking from another
    // folder later does not change it.
    if (FConnection.RemotePath.trimmed().isEmpty()) {
        FConnection.RemotePath = FConnection.Home.isEmpty() ? QStringLiteral(".") : FConnection.Home;
        recordHome = FConnection.Home.isEmpty();
    }
    const bool result = Request([this] { return Done(FConnection.Sftp.RealPath(FConnection.RemotePath, FRemPath)); }, false);
    if (!result)
        return false;
    SetHostDirName(FRemPath);
    // The resolved path replaces what was asked for, and PathOf puts it before relative names from
    // now on.
    FConnection.RemotePath = FRemPath;
    if (recordHome)
        FConnection.Home = FRemPath;
    Display(u'<' + FormatText(MainText(QStringLiteral("strSC_9"), QStringLiteral(" Remote dir is: %s")), {FRemPath}));
    return true;
}

QString TSFTPFileStorage::Resolve(const QString &APath)
{
    // Cleared first, so a refused request answers an empty path and not the one resolved before.
    // The current remote folder is left alone, but exceptions reach the caller.
    FRemPath.clear();
    Request([&] { return Done(FConnection.Sftp.RealPath(APath, FRemPath)); }, false);
    return FRemPath;
}

bool TSFTPFileStorage::ReadAttributes(TSftpEntry &AEntry)
{
    // A request of its own, so Size and MDTM, which rest on it, cannot be used from inside another
    // request.
    return Request([&] { return Done(FConnection.Sftp.Attributes(HostPath(), false, AEntry)); });
}

bool TSFTPFileStorage::Size()
{
    TSftpEntry entry;
    if (!ReadAttributes(entry))
        return false;
    FSizeResult = qint64(entry.Size);
    // Filled together with the size because Get takes both for its part file from this one call.
    FRemFileDT = LocalDateTime(entry.ModificationTime);
    return true;
}

bool TSFTPFileStorage::MDTM()
{
    TSftpEntry entry;
    if (!ReadAttributes(entry))
        return false;
    // The 64-bit size is split in two halves: 5368709120 bytes give SizeHi 1 and SizeLo
    // 1073741824.
    FAttributes.SizeLo = quint32(entry.Size);
    FAttributes.SizeHi = quint32(entry.Size >> 32);
    FAttributes.uId = entry.Uid;
    FAttributes.GID = entry.Gid;
    FAttributes.AccessTime = LocalDateTime(entry.AccessTime);
    FAttributes.ModificationTime = LocalDateTime(entry.ModificationTime);
    FRemFileDT = FAttributes.ModificationTime;
    return true;
}

bool TSFTPFileStorage::chmod(const TRemoteAttributes &AAttributes)
{
    // Whoever asks, a value that is no mode never reaches the server.
    if (!IsPermissionValue(AAttributes.Permissions))
        return false;
    // The octal digits (chmod let only those pass) read right-aligned the way SITE CHMOD reads
    // them: "75" is 075.
    quint32 mode = 0;
    // "755" goes 7, then 7 * 8 + 5 = 61, then 61 * 8 + 5 = 493, which is octal 755. The check
    // above is what allows taking each character as a digit.
    for (const QChar digit : AAttributes.Permissions)
        mode = mode * 8 + quint32(digit.unicode() - u'0');
    Display(u'>' + FormatText(MainText(QStringLiteral("strSC_25"), QStringLiteral(" CHMOD %s %s")),
                                  {FHostFileName, AAttributes.Permissions}));
    // Reads the attributes into FAttributes first; if that fails, the change is not sent and the
    // status of the failed read stays.
    if (!MDTM())
        return false;
    const bool result = Request([&] { return Done(FConnection.Sftp.SetPermissions(HostPath(), quint16(mode))); });
    if (result)
        Display(u'<' + FormatText(MainText(QStringLiteral("strSC_26"), QStringLiteral(" Successfully chmod %s")),
                                      {FHostFileName}));
    return result;
}

void TSFTPFileStorage::DummyCommand()
{
    // Picks one of two requests at random, with equal chance. Both put their answer into a local
    // variable, so the kept listing and the current folder do not change; the status and last
    // response do. Exceptions are caught in both cases.
    if (QRandomGenerator::global()->bounded(2) == 0) {
        TRemoteListingText ignored;
        List(FConnection.RemotePath, ignored);
    } else {
        QString resolved;
        // An empty path is replaced by "." here because RealPath gets it directly; in the other
        // branch List makes that replacement itself.
        Request([&] { return Done(FConnection.Sftp.RealPath(FConnection.RemotePath.isEmpty() ? QStringLiteral(".")
                                                                                            : FConnection.RemotePath,
                                                                resolved)); });
    }
}
