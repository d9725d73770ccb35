/*
 * Carries the AUTH kind, certificate, key and password from the connection settings to the dialog
 * and back.
 */
#include "dialogs/connect/ovSSLSettingsModel.h"

TSSLSettingsModel::TSSLSettingsModel(bool AExplicit, const TSSLConnectionInfo &ASettings)
    : AuthSSL(ASettings.SSLAuthType == sslatSSL),
      AuthTLS(ASettings.SSLAuthType == sslatTLS),
      Certificate(ASettings.CertificateFileName),
      PrivateKey(ASettings.PrivateFileName),
      Password(ASettings.Password),
      FExplicit(AExplicit)
{
}

void TSSLSettingsModel::StoreInto(TSSLConnectionInfo &ASettings) const
{
    // If both flags are set, SSL wins. A loaded kind that is neither SSL nor TLS sets no flag and
    // so survives.
    if (AuthSSL)
        ASettings.SSLAuthType = sslatSSL;
    else if (AuthTLS)
        ASettings.SSLAuthType = sslatTLS;
    ASettings.CertificateFileName = Certificate;
    ASettings.PrivateFileName = PrivateKey;
    ASettings.Password = Password;
}
