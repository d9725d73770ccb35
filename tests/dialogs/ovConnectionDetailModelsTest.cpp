// The logic of the proxy, TLS settings and authentication dialogs of a site.
#include "dialogs/connect/ovAuthenticationModel.h"
#include "dialogs/connect/ovPersonalProxyModel.h"
#include "dialogs/connect/ovSSLSettingsModel.h"

#include <gtest/gtest.h>

namespace {

// Tests the model without any window. entry() supplies sites that differ only in the stored proxy
// type, so differing results come from that number and the connection type.
class ProxyDialog : public ::testing::Test
{
protected:
    TRemoteServerInfo &entry(quint8 proxyType)
    {
        // Adds a new site on each call, so models built in the same test do not work on one entry.
        // The sites belong to FServers and last as long as the fixture.
        TRemoteServerInfo &e = *FServers.FTPServers().Add();
        e.SetUseGlobalProxy(false);
        e.ProxyType = proxyType;
        e.ProxyName = QStringLiteral("proxy.example.com");
        e.ProxyPort = QStringLiteral("1080");
        e.ProxyUser = QStringLiteral("puser");
        e.ProxyPassword = QStringLiteral("ppass");
        return e;
    }
    TServers FServers;
};

TEST_F(ProxyDialog, OpensOnTheStoredKindOfTheSitesProtocol)
{
    // An FTP site with SOCKS5.
    TPersonalProxyModel ftp(0, entry(5));
    EXPECT_TRUE(ftp.UseProxy);
    EXPECT_EQ(ftp.Kind, TProxyKind::SOCKS);
    // The SOCKS version counts from 0 for type 3, so type 5 gives 5 - 3 = 2.
    EXPECT_EQ(ftp.SocksType, 2);
    EXPECT_EQ(ftp.SocksName, QStringLiteral("proxy.example.com"));
    EXPECT_EQ(ftp.SocksPort, QStringLiteral("1080"));
    EXPECT_TRUE(ftp.FtpName.isEmpty() && ftp.FtpPort.isEmpty() && ftp.HttpName.isEmpty());
    EXPECT_EQ(ftp.User, QStringLiteral("puser"));
    EXPECT_EQ(ftp.Password, QStringLiteral("ppass"));
    // Two separate questions: KindEnabled() tells whether the kind may be chosen for this site,
    // FieldsEnabled() whether its row can be edited now. FTP is allowed here but not chosen, so
    // the first is true and the second false.
    EXPECT_TRUE(ftp.KindEnabled(TProxyKind::SOCKS));
    EXPECT_TRUE(ftp.KindEnabled(TProxyKind::FTP));
    EXPECT_FALSE(ftp.KindEnabled(TProxyKind::HTTP));
    EXPECT_TRUE(ftp.FieldsEnabled(TProxyKind::SOCKS));
    EXPECT_FALSE(ftp.FieldsEnabled(TProxyKind::FTP));
    EXPECT_TRUE(ftp.SocksTypeEnabled());
    EXPECT_TRUE(ftp.UserEnabled());

    // An SFTP site with an FTP proxy stored: HTTP is chosen with the stored address.
    TPersonalProxyModel sftp(1, entry(2));
    EXPECT_EQ(sftp.Kind, TProxyKind::HTTP);
    EXPECT_EQ(sftp.HttpName, QStringLiteral("proxy.example.com"));
    EXPECT_EQ(sftp.HttpPort, QStringLiteral("1080"));
    EXPECT_TRUE(sftp.SocksName.isEmpty() && sftp.FtpName.isEmpty());
    EXPECT_FALSE(sftp.KindEnabled(TProxyKind::FTP));
    EXPECT_TRUE(sftp.FieldsEnabled(TProxyKind::HTTP));
    // The SOCKS version can be set only while SOCKS is the chosen kind; Choose() below switches it
    // on and closes the HTTP row in the same step.
    EXPECT_FALSE(sftp.SocksTypeEnabled());
    EXPECT_TRUE(sftp.UserEnabled());
    sftp.Choose(TProxyKind::SOCKS);
    EXPECT_TRUE(sftp.SocksTypeEnabled());
    EXPECT_FALSE(sftp.FieldsEnabled(TProxyKind::HTTP));

    // No proxy: everything off until "Use proxy server" is ticked; an FTP proxy is offered.
    TPersonalProxyModel none(0, entry(0));
    EXPECT_FALSE(none.UseProxy);
    // FTP is already chosen although the proxy is off, so ticking the box later leads to a usable
    // row at once. Until then the loop below finds even this kind disabled.
    EXPECT_EQ(none.Kind, TProxyKind::FTP);
    for (TProxyKind kind : {TProxyKind::HTTP, TProxyKind::SOCKS, TProxyKind::FTP})
        EXPECT_FALSE(none.KindEnabled(kind));
    EXPECT_FALSE(none.UserEnabled());
    // The entry holds "puser", but the model leaves the login out until the proxy is switched on.
    EXPECT_TRUE(none.User.isEmpty());
    none.SetUseProxy(true);
    EXPECT_TRUE(none.FieldsEnabled(TProxyKind::FTP));
    // A site with type 0 can still hold an address. It is offered again when the proxy is switched
    // on, so the user need not type it anew.
    EXPECT_EQ(none.FtpName, QStringLiteral("proxy.example.com"));
    // An FTP proxy does not use the login, so the field stays disabled. The name is filled all the
    // same and is ready if the user changes to SOCKS.
    EXPECT_FALSE(none.UserEnabled());
    EXPECT_EQ(none.User, QStringLiteral("puser"));

    // Other protocols choose no kind by themselves.
    TPersonalProxyModel ftps(2, entry(1));
    // With no kind chosen there is no row to fill, even though the entry holds a proxy of type 1.
    // The "no kind chosen" case of the next test shows that storing such a model leaves the entry
    // alone.
    EXPECT_EQ(ftps.Kind, TProxyKind::None);
    EXPECT_TRUE(ftps.HttpName.isEmpty());
    EXPECT_FALSE(ftps.UserEnabled());
}

TEST_F(ProxyDialog, WritesTheChosenKindAndTellsWhetherItChangedTheSite)
{
    // Each row opens a model on a stored type, applies an edit and stores it back. type, proxyName
    // and user are what the entry must hold afterwards; changed is what StoreInto() must return.
    const struct {
        const char *name;
        int connectionType;
        quint8 stored;
        // Stands for what the user does between opening the dialog and OK. An empty function means
        // OK without touching anything.
        std::function<void(TPersonalProxyModel &)> edit;
        quint8 type;
        const char *proxyName;
        const char *user;
        bool changed;
    } cases[] = {
        {"off stays off", 0, 0, [](TPersonalProxyModel &) {}, 0, "proxy.example.com", "puser", false},
        {"turned off", 0, 2, [](TPersonalProxyModel &p) { p.SetUseProxy(false); }, 0, "proxy.example.com", "puser", true},
        {"FTP as stored", 0, 2, [](TPersonalProxyModel &) {}, 2, "proxy.example.com", "puser", false},
        {"FTP, other port", 0, 2, [](TPersonalProxyModel &p) { p.FtpPort = "2121"; }, 2, "proxy.example.com", "puser", true},
        {"FTP ignores the user", 0, 2, [](TPersonalProxyModel &p) { p.User = "other"; }, 2, "proxy.example.com", "puser", false},
        {"HTTP as stored", 1, 1, [](TPersonalProxyModel &) {}, 1, "proxy.example.com", "puser", false},
        {"HTTP, other password", 1, 1, [](TPersonalProxyModel &p) { p.Password = "new"; }, 1, "proxy.example.com", "puser", true},
        {"HTTP from FTP", 1, 2, [](TPersonalProxyModel &) {}, 1, "proxy.example.com", "puser", true},
        {"SOCKS5 as stored", 0, 5, [](TPersonalProxyModel &) {}, 5, "proxy.example.com", "puser", false},
        {"SOCKS4A", 0, 5, [](TPersonalProxyModel &p) { p.SocksType = 1; }, 4, "proxy.example.com", "puser", true},
        {"SOCKS user", 1, 3, [](TPersonalProxyModel &p) { p.User = "other"; }, 3, "proxy.example.com", "other", true},
        {"FTP to SOCKS", 0, 2,
         [](TPersonalProxyModel &p) {
             // Choosing SOCKS does not carry the FTP address over, so name and port are typed into
             // the SOCKS row. The version is left at 0, which gives type 3.
             p.Choose(TProxyKind::SOCKS);
             p.SocksName = "socks.example.com";
             p.SocksPort = "1080";
         },
         3, "socks.example.com", "puser", true},
        {"no kind chosen", 2, 1, [](TPersonalProxyModel &) {}, 1, "proxy.example.com", "puser", false},
    };
    for (const auto &c : cases) {
        // A new site for each case, so the result of one case cannot become the starting state of
        // the next.
        TRemoteServerInfo &site = entry(c.stored);
        TPersonalProxyModel proxy(c.connectionType, site);
        c.edit(proxy);
        // Only values that the chosen kind uses count. "FTP ignores the user" edits the name and
        // still returns false, with "puser" kept in the entry. The edits of port and password have
        // no column of their own; this return value is what shows them.
        EXPECT_EQ(proxy.StoreInto(site), c.changed) << c.name;
        // "HTTP from FTP" changes the entry without any edit: stored type 2 opens as HTTP for
        // connection type 1, and storing it writes 1.
        EXPECT_EQ(site.ProxyType, c.type) << c.name;
        // "turned off" sets the type to 0 but keeps address and login in the entry, which is why
        // they can come back when the proxy is switched on again.
        EXPECT_EQ(site.ProxyName, QString::fromUtf8(c.proxyName)) << c.name;
        EXPECT_EQ(site.ProxyUser, QString::fromUtf8(c.user)) << c.name;
    }
}

TEST(TLSSettingsDialog, ShowsTheSettingsAndWritesAllButTheCertificateCheck)
{
    TSSLConnectionInfo settings;
    settings.Active = false;
    settings.SSLAuthType = sslatSSL;
    // UseTLS1 and EncryptChannel are not edited through the model. They are set here so that the
    // loop below can check that storing does not touch them.
    settings.UseTLS1 = true;
    settings.EncryptChannel = false;
    settings.CertificateFileName = QStringLiteral("/certs/c.pem");
    settings.PrivateFileName = QStringLiteral("/certs/k.pem");
    settings.Password = QStringLiteral("tls pass");
    // A copy taken before any model is built; later checks compare with it because settings itself
    // is overwritten by the loop.
    const TSSLConnectionInfo before = settings;

    TSSLSettingsModel implicitTls(false, settings);
    EXPECT_FALSE(implicitTls.AuthGroupVisible());
    // Constants of the class and not values of one dialog: the certificate check is on and cannot
    // be changed, so it has no part in StoreInto().
    EXPECT_TRUE(TSSLSettingsModel::VerifyChecked);
    EXPECT_FALSE(TSSLSettingsModel::VerifyEnabled);
    EXPECT_TRUE(implicitTls.AuthSSL);
    EXPECT_FALSE(implicitTls.AuthTLS);
    EXPECT_EQ(implicitTls.Certificate, before.CertificateFileName);
    EXPECT_EQ(implicitTls.PrivateKey, before.PrivateFileName);
    EXPECT_EQ(implicitTls.Password, before.Password);

    // Cancel: the settings were never touched.
    TSSLSettingsModel cancelled(true, settings);
    EXPECT_TRUE(cancelled.AuthGroupVisible());
    // The model edits its own copies. Leaving out StoreInto() is all that Cancel needs.
    cancelled.Certificate.clear();
    EXPECT_EQ(settings.CertificateFileName, before.CertificateFileName);

    // The rows share one settings object and depend on their order. The first turns SSL into TLS,
    // the second turns it back, and the third, with neither chosen, must keep the SSL left by the
    // second.
    const struct {
        bool active;
        bool ssl, tls;
        TSSLAuthType expected;
    } cases[] = {
        {false, false, true, sslatTLS},
        {true, true, false, sslatSSL},
        {true, false, false, sslatSSL},  // neither chosen: unchanged
    };
    for (const auto &c : cases) {
        // Set before the model is built, so that the check after StoreInto() compares with the
        // value the dialog was opened on.
        settings.Active = c.active;
        TSSLSettingsModel dialog(true, settings);
        dialog.AuthSSL = c.ssl;
        dialog.AuthTLS = c.tls;
        dialog.Certificate = QStringLiteral("/certs/new.pem");
        // An emptied field is a real input: it must overwrite the stored "tls pass" and not be
        // taken as "unchanged".
        dialog.Password.clear();
        dialog.StoreInto(settings);
        EXPECT_EQ(settings.Active, c.active) << "OK keeps the stored value";
        EXPECT_EQ(settings.SSLAuthType, c.expected);
        EXPECT_EQ(settings.CertificateFileName, QStringLiteral("/certs/new.pem"));
        EXPECT_EQ(settings.PrivateFileName, before.PrivateFileName);
        // QString treats a null and an empty string as equal, so this accepts either.
        EXPECT_EQ(settings.Password, QString());
        EXPECT_EQ(settings.UseTLS1, before.UseTLS1);
        EXPECT_EQ(settings.EncryptChannel, before.EncryptChannel);
    }
}

TEST(AuthenticationDialog, PresetsFromTheSite)
{
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    site.PrivateKey = QStringLiteral("/home/u/.ssh/id_rsa");
    site.KeyPassword = QStringLiteral("kpass");
    // The stored numbers do not follow the order of the methods: 1 is the password, 2 the key, and
    // 0 means both, not "none".
    const struct {
        quint8 authentication;
        TAuthMethod method;
        bool keyFields;
    } cases[] = {
        {1, TAuthMethod::Password, false},
        {2, TAuthMethod::PublicKey, true},
        {0, TAuthMethod::Both, true},
    };
    for (const auto &c : cases) {
        site.Authentication = c.authentication;
        const TAuthenticationModel dialog(site);
        EXPECT_EQ(dialog.Method, c.method);
        EXPECT_EQ(dialog.KeyFieldsEnabled(), c.keyFields);
        // With the password method both key fields start empty, although the site holds a key file
        // and a pass phrase.
        EXPECT_EQ(dialog.PrivateKey, c.keyFields ? site.PrivateKey : QString());
        EXPECT_EQ(dialog.Passphrase, c.keyFields ? site.KeyPassword : QString());
        // The way back from method to number must give the number the method was read from;
        // otherwise OK without an edit would change the site.
        EXPECT_EQ(TAuthenticationModel::AuthenticationOf(c.method), c.authentication);
    }
}

TEST(AuthenticationDialog, RefusesOnlyAKeyMethodWithoutKeyFile)
{
    // Only the key file decides. A pass phrase does not make up for a missing file, and a name
    // made of spaces counts as missing. With the password method neither is needed.
    const struct {
        TAuthMethod method;
        const char *keyFile;
        const char *passphrase;
        bool accepted;
    } cases[] = {
        {TAuthMethod::PublicKey, "", "secret", false},
        {TAuthMethod::Both, "  ", "secret", false},
        {TAuthMethod::PublicKey, "/home/u/.ssh/id_ed25519", "", true},  // a key without pass phrase
        {TAuthMethod::Both, "/home/u/.ssh/id_ed25519", " ", true},
        {TAuthMethod::Password, "", "", true},
    };
    TServers servers;
    for (const auto &c : cases) {
        TAuthenticationModel dialog(*servers.FTPServers().Add());
        // Set over the values the constructor took from the new site, so the outcome depends on
        // the row alone.
        dialog.Method = c.method;
        dialog.PrivateKey = QString::fromUtf8(c.keyFile);
        dialog.Passphrase = QString::fromUtf8(c.passphrase);
        QString instruction, text;
        EXPECT_EQ(dialog.Validate(instruction, text), c.accepted) << c.keyFile;
        // Both texts must stay empty when the input is accepted; they are filled only on refusal.
        EXPECT_EQ(instruction, c.accepted ? QString() : QStringLiteral("Private key file missing."));
        EXPECT_EQ(text, c.accepted ? QString() : QStringLiteral("Please select private key file."));
    }
}

TEST(AuthenticationDialog, WritesTheMethodAndTheKeyOfTheKeyMethods)
{
    // keyFile is what the user typed and storedKeyFile what the site must hold afterwards. They
    // differ in the password rows: "/other" is typed, but "/k" stays.
    const struct {
        const char *name;
        quint8 stored;
        TAuthMethod method;
        const char *keyFile;
        quint8 authentication;
        const char *storedKeyFile;
        bool changed;
    } cases[] = {
        {"password as stored", 1, TAuthMethod::Password, "/other", 1, "/k", false},
        {"password from key", 2, TAuthMethod::Password, "/other", 1, "/k", true},
        {"key as stored", 2, TAuthMethod::PublicKey, "/k", 2, "/k", false},
        {"other key file", 2, TAuthMethod::PublicKey, "/other", 2, "/other", true},
        {"both", 2, TAuthMethod::Both, "/k", 0, "/k", true},
    };
    TServers servers;
    for (const auto &c : cases) {
        TRemoteServerInfo &site = *servers.FTPServers().Add();
        site.Authentication = c.stored;
        // The same starting key in every row, so "/k" afterwards means the stored file was kept or
        // typed again.
        site.PrivateKey = QStringLiteral("/k");
        TAuthenticationModel dialog(site);
        dialog.Method = c.method;
        dialog.PrivateKey = QString::fromUtf8(c.keyFile);
        // In "password as stored" the key field differs from the site, yet the result is false,
        // because that method ignores the field. In "both" the key file is the same and the change
        // of method from 2 to 0 alone makes it true.
        EXPECT_EQ(dialog.StoreInto(site), c.changed) << c.name;
        EXPECT_EQ(site.Authentication, c.authentication) << c.name;
        EXPECT_EQ(site.PrivateKey, QString::fromUtf8(c.storedKeyFile)) << c.name;
    }
}

} // namespace
