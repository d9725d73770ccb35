/*
 * Answers the events of the window's storages: it writes log lines, decides on SSH host keys and
 * TLS certificates, stamps activity and marks closed sessions. The constructor puts the handlers
 * into the form's callbacks through Bind(), and the handlers resolve their sender with Target(),
 * which gives null once the window is being destroyed. The two checks return their verdict through
 * a reference argument (Accept, Ok), which stays as the caller set it when no storage is found.
 */
#include "client/events/ovStorageEvents.h"

#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <openssl/x509_vfy.h>

#include <algorithm>

bool IsAskableVerifyResult(int AVerifyResult)
{
    switch (AVerifyResult) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    // A connection by address checks the address instead of the name.
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return true;
    // X509_V_OK ends here too, so the function answers whether a result is worth a question, not
    // whether the certificate is valid.
    default:
        return false;
    }
}

TStorageEvents::TStorageEvents(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    Bind(AForm.OnStorageDisplay, &TStorageEvents::Display);
    Bind(AForm.OnStorageHostFingerprint, &TStorageEvents::HostFingerprint);
    Bind(AForm.OnStorageProgress, &TStorageEvents::Progress);
    Bind(AForm.OnStorageRequestDone, &TStorageEvents::RequestDone);
    Bind(AForm.OnStorageSessionClosed, &TStorageEvents::SessionClosed);
    Bind(AForm.OnStorageSslVerifyPeer, &TStorageEvents::SslVerifyPeer);
}

template <class... TArgs>
void TStorageEvents::Bind(std::function<void(QObject *, TArgs...)> &ATarget,
                          void (TStorageEvents::*AHandler)(QObject *, TArgs...))
{
    // The QPointer turns null when this object is destroyed, which makes the callback a no-op.
    // TArgs keeps the reference types of the signature, so a handler's writes to Accept, Ok or
    // AMsg reach the code that raised the event.
    ATarget = [self = QPointer<TStorageEvents>(this), AHandler](QObject *ASender, TArgs... AArgs) {
        if (self)
            (self->*AHandler)(ASender, std::forward<TArgs>(AArgs)...);
    };
}

TCustomRemoteFileStorage *TStorageEvents::StorageOf(QObject *ASender)
{
    if (!ASender)
        return nullptr;
    if (auto *storage = dynamic_cast<TCustomRemoteFileStorage *>(ASender))
        return storage;
    // A sender without a parent gives null here as well, since a dynamic_cast of a null pointer is
    // null.
    return dynamic_cast<TCustomRemoteFileStorage *>(ASender->parent());
}

TCustomRemoteFileStorage *TStorageEvents::Target(QObject *ASender) const
{
    return FForm.Destroying() ? nullptr : StorageOf(ASender);
}

void TStorageEvents::Display(QObject *ASender, QString &AMsg)
{
    if (TCustomRemoteFileStorage *storage = Target(ASender))
        FForm.AddLogEvent(storage, AMsg);
}

void TStorageEvents::BringToFront()
{
    if (!FForm.isVisible())
        return;
    // raise() does not restore a minimized window. Clearing this one flag keeps the others, so a
    // maximized window comes back maximized.
    if (FForm.isMinimized())
        FForm.setWindowState(FForm.windowState() & ~Qt::WindowMinimized);
    FForm.raise();
    FForm.activateWindow();
}

void TStorageEvents::HostFingerprint(QObject *ASender, const QString &AFingerprint, bool &Accept)
{
    TCustomRemoteFileStorage *storage = Target(ASender);
    if (!storage)
        return;
    const QString host = storage->HostName();
    // Only SFTP storages check host keys; their port tells two servers of one host apart.
    const QString storagePort = storage->Port();
    // An empty port means the SSH default, so a server entered without a port and the same one
    // entered with 22 share one saved fingerprint.
    const int port = storagePort.isEmpty() ? 22 : storagePort.toInt();
    const QString stored = StoredHostFingerprint(host, port);
    // A key equal to the saved one is accepted without a question; an empty saved value means that
    // the server is not known yet.
    if (!stored.isEmpty() && stored == AFingerprint) {
        Accept = true;
        return;
    }
    BringToFront();
    // The key itself, so that the user can compare it with the one the server's owner published
    // ("ssh-keygen -l" names the type beside the fingerprint).
    QString key = QStringLiteral("\n\n") + HostKeyServerName(host, port) + u'\n';
    if (const auto *sftp = dynamic_cast<const TSFTPFileStorage *>(storage); sftp && !sftp->HostKeyType().isEmpty())
        key += FormatText(MainText(QStringLiteral("IDS_HostKeyType"), QStringLiteral("Key type: %s")), {sftp->HostKeyType()})
               + u'\n';
    TModalResult answer;
    if (!stored.isEmpty()) {
        // Both keys, as OpenSSH shows them; Return keeps the saved one, since a changed key is
        // what a server put in between would show.
        key += FormatText(MainText(QStringLiteral("IDS_HostKeySaved"), QStringLiteral("Saved fingerprint: %s")), {stored})
               + u'\n'
               + FormatText(MainText(QStringLiteral("IDS_HostKeyOffered"), QStringLiteral("Offered fingerprint: %s")),
                            {AFingerprint});
        // There is no No button here: a changed key is either accepted and saved or refused, never
        // accepted for one connection alone.
        answer = Dialogs().MessageDlg(MainText(QStringLiteral("IDS_230"),
                                               QStringLiteral("Host fingerprint has changed. Do you want to connect anyway?"))
                                          + key,
                                      TMsgDlgType::mtWarning, mbYes | mbCancel, 0, mrCancel);
    } else {
        key += AFingerprint;
        answer = Dialogs().MessageDlg(
            MainText(QStringLiteral("IDS_231"),
                     QStringLiteral("The fingerprint of this server's host key is not saved on this computer.\n"
                                    "A saved fingerprint is checked at every connection to the server, so that a "
                                    "changed key is noticed.\nDo you want to save it?"))
                + key,
            TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, 0);
    }
    // For an unknown server Yes connects and saves the fingerprint, No connects without saving, so
    // the question returns next time, and Cancel refuses the key. Closing the question with
    // another result refuses it too.
    Accept = answer == mrYes || answer == mrNo;
    if (answer == mrYes) {
        // The user accepted the key: a file that cannot be written only costs the question again.
        SwallowExceptions([&] { StoreHostFingerprint(host, port, AFingerprint); });
    }
}

void TStorageEvents::StampActivity(QObject *ASender)
{
    if (!g_Reanimate)
        return;
    // The stamp is in milliseconds of QDeadlineTimer's clock. The keep-alive subtracts it from a
    // reading of the same clock, so both places must change together.
    if (TCustomRemoteFileStorage *storage = Target(ASender))
        storage->LastActionTime = QDeadlineTimer::current().deadline();
}

void TStorageEvents::Progress(QObject *ASender, qint64, bool &)
{
    // Data in motion counts as activity, so a long transfer does not look idle before its request
    // is done. The abort flag is left untouched.
    StampActivity(ASender);
}

void TStorageEvents::RequestDone(QObject *ASender, quint16)
{
    StampActivity(ASender);
}

void TStorageEvents::SessionClosed(QObject *ASender, quint16)
{
    TCustomRemoteFileStorage *storage = Target(ASender);
    if (!storage)
        return;
    // Marked before the callbacks below, so that they already see the storage as offline. The
    // status and pane updates are guarded one by one: a failure in either must not cost the log
    // lines and the sound.
    storage->IsOffline = true;
    // An empty std::function throws when called, hence the test.
    if (OnUpdateTransferStatus)
        SwallowExceptions(OnUpdateTransferStatus);
    SwallowExceptions([&] { FForm.RemoteExplorer().ShowStorageOffline(storage); });
    // The Advanced log tells it too: an idle connection that drops sends no reply to show.
    FForm.AddLogEvent(storage, FormatText(MainText(QStringLiteral("IDS_ConnectionClosed"),
                                                   QStringLiteral("! The connection to %s was closed.")),
                                          {storage->HostName()}));
    FForm.AddSimpleLogEvent(
        FormatText(MainText(QStringLiteral("IDS_100"), QStringLiteral("Disconnected from %s")), {storage->HostName()}));
    PlaySoundEvent(&FForm, QStringLiteral("Orvo-FTP_Disconnected"));
}

void TStorageEvents::SslVerifyPeer(QObject *ASender, int &Ok, const TlsCertificateInfo &ACertificate)
{
    // A nonzero Ok means that the certificate has already passed, so there is nothing to ask.
    if (Ok != 0)
        return;
    TCustomRemoteFileStorage *storage = Target(ASender);
    if (!storage)
        return;
    // Each reason must be one the user can weigh: one that is not fails the certificate whatever
    // else it has.
    const QList<int> &errors = ACertificate.VerifyErrors();
    // The test for an empty list is needed because all_of is true for one, and a failure without a
    // stated reason must not lead to the question. Errors 10 and 62 together ask the user; 10
    // together with 23 (revoked) refuse the certificate without asking.
    if (!errors.isEmpty() && std::all_of(errors.begin(), errors.end(), IsAskableVerifyResult)) {
        // Trust is pinned to the server: the transfer threads read the same sets.
        const TCertificateServer server = CertificateServerOf(ASender);
        const QString fingerprint = ACertificate.Sha256Fingerprint();
        if (IsTrustedCertificate(server, fingerprint)) {
            Ok = 1;
        } else {
            // A certificate saved for this server that did not lead to trust above means that the
            // server now shows another one, which the dialog is told.
            const bool changed = !StoredCertificate(server).isEmpty();
            bool always = false;
            Ok = Dialogs().ExecuteCertificateDialog(server.Key(), ACertificate, changed, always) ? 1 : 0;
            if (Ok == 1) {
                // Any acceptance holds for the rest of the run, so further connections to this
                // server do not ask again; always decides only whether it is also stored for later
                // runs.
                TrustedCertificates().Add(server, fingerprint);
                // A file that cannot be written only costs the question in the next run.
                if (always)
                    SwallowExceptions([&] { StoreCertificate(server, fingerprint); });
            }
        }
    }
    if (Ok != 0)
        return;
    FForm.AddLogEvent(storage, FormatText(MainText(QStringLiteral("IDS_297"),
                                                   QStringLiteral("! Could not verify certificate \"%s\". Error: %s")),
                                          {ACertificate.SubjectCommonName(), ACertificate.VerifyErrorText()}));
    // Reached with Ok still 0, either because the errors cannot be asked about or because the user
    // declined. The log line comes first, so that the reason stands before whatever the cancelled
    // connect reports.
    CancelConnecting(*storage);
}

void TStorageEvents::CancelConnecting(TCustomRemoteFileStorage &AStorage)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    // Compared by address: the pane's own cancel acts on the active tab, so it must not be used
    // for a storage of another tab.
    if (pane.FileStorage() == &AStorage)
        pane.CancelConnecting();
    else
        AStorage.CancelConnecting();
}
