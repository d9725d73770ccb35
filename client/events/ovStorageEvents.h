#pragma once
// The main window's handlers of the storage events: every storage the window owns takes them
// over at its construction (IMainRemoteFileStorageEvents). Protocol log lines, the SSH host-key
// check against "fingerprints.ini", the activity stamps the keep-alive compares with, the end of
// a connection and the TLS certificate check with the certificates the user trusts in this run.
//
// All handlers run on the GUI thread. A handler finds its storage as the sender, or as the
// sender's parent (the FTP engine inside a storage); any other sender is ignored. The start of a
// session asks nothing of the window, so OnStorageSessionConnected stays empty.
#include <QObject>
#include <QString>

#include <functional>

class TCustomRemoteFileStorage;
class TfrmFTPTrakonMain;
class TlsCertificateInfo;

/// The verification results that ask the user about a certificate: expired (10), self-signed
/// (18, 19), unknown issuer (20, 21) and a certificate for another host name or address (62,
/// 64). Every other result refuses the certificate.
bool IsAskableVerifyResult(int AVerifyResult);

class TStorageEvents : public QObject
{
public:
    /// Puts the handlers into the window's OnStorage* members; made before any storage.
    explicit TStorageEvents(TfrmFTPTrakonMain &AForm);

    /// Refreshes the transfer counters of the main status bar after a connection ended.
    std::function<void()> OnUpdateTransferStatus;

    /// The storage behind an event's sender; null for anything else.
    static TCustomRemoteFileStorage *StorageOf(QObject *ASender);

private:
    void Display(QObject *ASender, QString &AMsg);
    void HostFingerprint(QObject *ASender, const QString &AFingerprint, bool &Accept);
    void Progress(QObject *ASender, qint64 ACount, bool &Abort);
    void RequestDone(QObject *ASender, quint16 AError);
    void SessionClosed(QObject *ASender, quint16 AErrCode);
    void SslVerifyPeer(QObject *ASender, int &Ok, const TlsCertificateInfo &ACertificate);

    /// The sender's storage while the window is not going away.
    TCustomRemoteFileStorage *Target(QObject *ASender) const;
    void StampActivity(QObject *ASender);
    /// The pending connect of the storage ends: the active tab's through the pane, which also
    /// removes its tab; another tab's storage alone.
    void CancelConnecting(TCustomRemoteFileStorage &AStorage);
    /// The questions come to the front of the desktop.
    void BringToFront();

    /// Binds a handler so that a storage outliving this object calls nothing.
    template <class... TArgs>
    void Bind(std::function<void(QObject *, TArgs...)> &ATarget, void (TStorageEvents::*AHandler)(QObject *, TArgs...));

    TfrmFTPTrakonMain &FForm;
};
