/*
 * Decides whether a certificate that failed verification is accepted all the same. The check finds
 * the server through the sender, then looks for the fingerprint in this run's set and after that
 * in the ini file. Both stores use Key() for the server, so changing its form would make
 * certificates already saved impossible to find.
 */
#include "engine/ftpstorage/ovCertificateTrust.h"

#include "engine/options/ovDataFolders.h"
#include "ftp/engine/OverbyteIcsFtpCli.h"
#include "platform/ini/IniFile.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QObject>

namespace {

const QString Section = QStringLiteral("Default");

// Brings fingerprints to one form for comparing: "AB:CD 01" becomes "abcd01".
QString Normalized(const QString &ASha256)
{
    QString text = ASha256.toLower();
    text.remove(u' ');
    text.remove(u':');
    return text;
}

} // namespace

QString TCertificateServer::Key() const
{
    const QString host = Host.trimmed().toLower();
    const QString port = Port.trimmed();
    // Without the brackets the colons of an IPv6 address would run into the one before the port.
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + port;
}

TCertificateServer CertificateServerOf(QObject *ASender)
{
    if (!ASender)
        return {};
    const auto *engine = dynamic_cast<const TCustomFtpCli *>(ASender);
    // A storage owns its engine as a child.
    if (!engine)
        engine = ASender->findChild<TCustomFtpCli *>(QString(), Qt::FindDirectChildrenOnly);
    // A sender without an engine gives an empty server, which IsTrustedCertificate refuses.
    return engine ? TCertificateServer{engine->HostName(), engine->Port()} : TCertificateServer{};
}

QString TrustedCertificatesFileName()
{
    return GetUserDataFolder() + QStringLiteral("trustedcertificates.ini");
}

QString StoredCertificate(const TCertificateServer &AServer)
{
    const TIniFile ini(TrustedCertificatesFileName(), true);
    return ini.ReadString(Section, AServer.Key(), QString());
}

void StoreCertificate(const TCertificateServer &AServer, const QString &ASha256)
{
    TIniFile ini(TrustedCertificatesFileName(), true);
    // Written as given, case and separators included; SameFingerprint evens them out when the
    // value is compared.
    ini.WriteString(Section, AServer.Key(), ASha256);
    ini.UpdateFile();
}

bool SameFingerprint(const QString &A, const QString &B)
{
    const QString a = Normalized(A);
    // Two empty texts are no match. StoredCertificate answers an empty text for an unknown server,
    // and that must not pass for a missing fingerprint.
    return !a.isEmpty() && a == Normalized(B);
}

void TTrustedCertificates::Add(const TCertificateServer &AServer, const QString &ASha256)
{
    // The one set is shared by the whole process, so each access takes the lock.
    std::lock_guard lock(FMutex);
    FEntries.insert(AServer.Key() + u' ' + Normalized(ASha256));
}

bool TTrustedCertificates::Contains(const TCertificateServer &AServer, const QString &ASha256) const
{
    std::lock_guard lock(FMutex);
    return !Normalized(ASha256).isEmpty() && FEntries.contains(AServer.Key() + u' ' + Normalized(ASha256));
}

void TTrustedCertificates::Clear()
{
    std::lock_guard lock(FMutex);
    FEntries.clear();
}

TTrustedCertificates &TrustedCertificates()
{
    static TTrustedCertificates certificates;
    return certificates;
}

bool IsTrustedCertificate(const TCertificateServer &AServer, const QString &ASha256)
{
    // Without a host the key would be just ":" and the port, the same for every sender whose
    // server is unknown.
    if (AServer.Host.trimmed().isEmpty())
        return false;
    // The set in memory is asked first; the file is opened only when the set has no match.
    return TrustedCertificates().Contains(AServer, ASha256) || SameFingerprint(StoredCertificate(AServer), ASha256);
}

TSslVerifyPeerEvent TrustedCertificatesCheck()
{
    return [](QObject *ASender, int &AOk, const TlsCertificateInfo &ACert) {
        // Only a failed verification is looked at again; one that passed is left as it is.
        if (!AOk)
            AOk = IsTrustedCertificate(CertificateServerOf(ASender), ACert.Sha256Fingerprint()) ? 1 : 0;
    };
}
