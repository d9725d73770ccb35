#pragma once
// The logic of the TLS settings dialog of an FTPS or FTPES site.
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

class TSSLSettingsModel
{
public:
    /// The dialog on a site's settings; AExplicit: the site uses explicit TLS (AUTH).
    TSSLSettingsModel(bool AExplicit, const TSSLConnectionInfo &ASettings);

    // The controls.
    bool AuthSSL = false;
    bool AuthTLS = false;
    QString Certificate, PrivateKey, Password;

    /// The " Explicit SSL AUTH Type: " group.
    bool AuthGroupVisible() const { return FExplicit; }
    /// "Verify server certificate" is shown checked and cannot be changed: certificates are
    /// verified on every TLS connection.
    static constexpr bool VerifyChecked = true;
    static constexpr bool VerifyEnabled = false;

    /// OK: the AUTH kind (unchanged when neither is chosen) and the three fields. Active and the
    /// version switches stay as they are.
    void StoreInto(TSSLConnectionInfo &ASettings) const;

private:
    bool FExplicit;
};
