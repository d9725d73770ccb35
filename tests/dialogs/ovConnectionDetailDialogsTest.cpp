// The proxy, authentication and TLS dialogs offscreen, alone and opened from the site editor.
#include "dialogs/connect/ovAuthentication.h"
#include "dialogs/connect/ovPersonalProxy.h"
#include "dialogs/connect/ovSSLSettings.h"
#include "dialogs/sites/ovServers.h"
#include "dialogs/sites/ovServersEditor.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Gives the sample site Web a proxy of its own with a full address and login. ProxyType is left to
// the tests, as it is the value that decides which row of the proxy dialog is used.
class DetailDialogs : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        // Web comes from the base fixture, so this call has to precede the lines that fill it.
        SiteManagerLists::SetUp();
        // With the general proxy in use, the editor disables the button that opens the proxy
        // dialog, and the tests could not click it.
        Web->SetUseGlobalProxy(false);
        Web->ProxyName = QStringLiteral("proxy.example.com");
        Web->ProxyPort = QStringLiteral("1080");
        Web->ProxyUser = QStringLiteral("puser");
        Web->ProxyPassword = QStringLiteral("ppass");
        // The tests open the site manager without choosing an entry and expect it to stand on Web.
        g_LastFTP = Web->ServerID;
    }
};

TEST_F(DetailDialogs, ProxyDialogOpensOnTheStoredKind)
{
    // The stored number holds both kind and SOCKS version: 3, 4 and 5 belong to the buttons 0, 1
    // and 2. So 5 selects SOCKS and button 5 - 3 = 2.
    Web->ProxyType = 5;
    TfrmPersonalProxy ftp(nullptr, 0, *Web);
    EXPECT_TRUE(ftp.ckbUseProxy->isChecked());
    EXPECT_TRUE(ftp.rbSocks->isChecked());
    EXPECT_TRUE(ftp.FSocksTypes->button(2)->isChecked()) << "SOCKS5";
    EXPECT_EQ(ftp.edSOCKSProxyName->text(), QStringLiteral("proxy.example.com"));
    EXPECT_EQ(ftp.edSocksProxyPort->text(), QStringLiteral("1080"));
    // The stored address appears only in the row of the stored kind; the other rows start empty.
    EXPECT_TRUE(ftp.edFTPProxyName->text().isEmpty());
    EXPECT_FALSE(ftp.rbHttp->isEnabled());
    EXPECT_TRUE(ftp.rgSOCKSType->isEnabled());
    EXPECT_EQ(ftp.edProxyUser->text(), QStringLiteral("puser"));

    // 2 is an FTP proxy, which a site of connection type 1 cannot use. The dialog therefore opens
    // on HTTP and shows the stored address there.
    Web->ProxyType = 2;
    TfrmPersonalProxy sftp(nullptr, 1, *Web);
    EXPECT_TRUE(sftp.rbHttp->isChecked());
    EXPECT_EQ(sftp.edHttpProxyName->text(), QStringLiteral("proxy.example.com"));
    EXPECT_EQ(sftp.edHttpProxyPort->text(), QStringLiteral("1080"));
    EXPECT_FALSE(sftp.rbFtp->isEnabled());
    EXPECT_FALSE(sftp.rgSOCKSType->isEnabled());
    EXPECT_EQ(sftp.edProxyPassword->echoMode(), QLineEdit::Password);

    // Choosing SOCKS4A and OK writes the SOCKS row.
    sftp.rbSocks->click();
    // Choosing another kind moves the enabled state from one row to the other, so only the row
    // that OK will write can be edited.
    EXPECT_TRUE(sftp.edSOCKSProxyName->isEnabled());
    EXPECT_FALSE(sftp.edHttpProxyName->isEnabled());
    sftp.edSOCKSProxyName->setText(QStringLiteral("socks.example.com"));
    sftp.edSocksProxyPort->setText(QStringLiteral("1081"));
    sftp.FSocksTypes->button(1)->click();
    EXPECT_TRUE(sftp.StoreInto(*Web));
    // Button 1 of the SOCKS types gives 3 + 1 = 4. Name and port come from the SOCKS row, not from
    // the HTTP row filled at opening.
    EXPECT_EQ(Web->ProxyType, 4);
    EXPECT_EQ(Web->ProxyName, QStringLiteral("socks.example.com"));
    EXPECT_EQ(Web->ProxyPort, QStringLiteral("1081"));
}

// The proxy dialog's OK from the editor: the entry is written at once, and the edit mark follows
// the comparison without losing an earlier mark.
TEST_F(DetailDialogs, ProxyWriteBackFromTheEditor)
{
    // The expected mark is earlierEdit or changeInDialog. The third row matters most: an OK
    // without changes must not clear the mark set by the new user name.
    const struct {
        bool earlierEdit;
        bool changeInDialog;
        bool marked;
    } cases[] = {
        {false, false, false},
        {false, true, true},
        {true, false, true},
        {true, true, true},
    };
    for (const auto &c : cases) {
        // Put back in every round, since a round with a change leaves port 2121 in Web. This must
        // happen before the form is built, so that the dialog opens on these values.
        Web->ProxyType = 2;
        Web->ProxyPort = QStringLiteral("1080");
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        TSiteEditorPages &e = *form.pcDetails;
        ASSERT_TRUE(e.btnProxySettings->isEnabled());
        if (c.earlierEdit)
            e.edUserName->setText(QStringLiteral("someone"));
        WhenModal<TfrmPersonalProxy>([&c](TfrmPersonalProxy &proxy) {
            EXPECT_TRUE(proxy.rbFtp->isChecked());
            if (c.changeInDialog)
                proxy.edFTPProxyPort->setText(QStringLiteral("2121"));
            proxy.btnOK->click();
        });
        e.btnProxySettings->click();
        // Read from the entry itself while aSave has not been triggered: the dialog's OK writes
        // straight into Web.
        EXPECT_EQ(Web->ProxyPort, QLatin1String(c.changeInDialog ? "2121" : "1080"));
        EXPECT_EQ(form.ItemChanged(), c.marked) << c.earlierEdit << c.changeInDialog;
        EXPECT_EQ(form.aSave->isEnabled(), c.marked);
        // Clears the mark so that the form is destroyed without a pending edit. The other editor
        // tests end in the same way.
        e.Model().ItemChanged = false;
    }

    // "General proxy settings" marks an edit only when it differs from the entry, keeping an
    // earlier mark.
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    TSiteEditorPages &e = *form.pcDetails;
    // SetUp() turned the general proxy off in the entry, so the first click makes the box differ
    // from it. The second click brings back the entry's value, and the mark must still stay.
    e.ckbUseGlobalProxy->click();
    EXPECT_TRUE(form.ItemChanged());
    EXPECT_FALSE(e.btnProxySettings->isEnabled());
    e.ckbUseGlobalProxy->click();
    EXPECT_TRUE(form.ItemChanged()) << "the earlier mark stays";
    EXPECT_TRUE(e.btnProxySettings->isEnabled());
    e.Model().ItemChanged = false;
}

TEST_F(DetailDialogs, AuthenticationNeedsAKeyFileButNoPassPhrase)
{
    TfrmAuthentication dialog(nullptr, *Web);
    EXPECT_TRUE(dialog.FMethods->button(0)->isChecked()) << "Password";
    EXPECT_FALSE(dialog.edPrivateKey->isEnabled());
    dialog.FMethods->button(1)->click();
    EXPECT_TRUE(dialog.edPrivateKey->isEnabled());
    EXPECT_TRUE(dialog.btnBrowse->isEnabled());
    {
        // The inner scope ends this script before the next one is created. The result stays 0, the
        // value a QDialog has until it is finished, which shows that OK was refused.
        TScriptedDialogs dialogs;
        dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("Private key file missing."));
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), 0) << "stays open";
    }
    dialog.edPrivateKey->setText(QStringLiteral("/home/u/.ssh/id_ed25519"));
    // A script without expectations, because this OK should raise no question.
    TScriptedDialogs none;
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), mrOk) << "an empty pass phrase is accepted";

    // From the editor of an SFTP site: written at once, the edit marked.
    Web->ServerType = TRemoteConnectionProtocol::rcpSFTP;
    // Built after ServerType is set, since the protocol decides what the Advanced button opens:
    // authentication for SFTP here, the TLS settings for FTPES in the next test.
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    ASSERT_TRUE(form.pcDetails->btnAdvanced->isEnabled());
    WhenModal<TfrmAuthentication>([](TfrmAuthentication &auth) {
        auth.FMethods->button(2)->click();
        auth.edPrivateKey->setText(QStringLiteral("/keys/id"));
        auth.btnOK->click();
    });
    form.pcDetails->btnAdvanced->click();
    // Button number and stored number are not the same: button 2, "Both", is stored as 0.
    EXPECT_EQ(Web->Authentication, 0) << "Both";
    EXPECT_EQ(Web->PrivateKey, QStringLiteral("/keys/id"));
    EXPECT_TRUE(Web->KeyPassword.isEmpty());
    EXPECT_TRUE(form.ItemChanged());
    form.pcDetails->Model().ItemChanged = false;
}

TEST_F(DetailDialogs, SSLSettings)
{
    TSSLConnectionInfo settings;
    settings.Active = false;
    settings.SSLAuthType = sslatSSL;
    settings.CertificateFileName = QStringLiteral("/c.pem");
    {
        // The flag in the middle decides whether the AUTH group is offered. The certificate check
        // is shown ticked but disabled, so the user can see it and not change it.
        TfrmSSLSettings implicit(nullptr, false, settings);
        EXPECT_FALSE(implicit.gbAuthType->isVisibleTo(&implicit));
        EXPECT_TRUE(implicit.ckbVerifyCertificate->isChecked());
        EXPECT_FALSE(implicit.ckbVerifyCertificate->isEnabled());
        EXPECT_EQ(implicit.edSSLPassword->echoMode(), QLineEdit::Password);
        TfrmSSLSettings explicitTls(nullptr, true, settings);
        EXPECT_TRUE(explicitTls.gbAuthType->isVisibleTo(&explicitTls));
        EXPECT_TRUE(explicitTls.rbAuthSSL->isChecked());
    }

    // Cancel leaves the settings as they are.
    WhenModal<TfrmSSLSettings>([](TfrmSSLSettings &dialog) {
        // The edit is made before Cancel on purpose; without it the comparison of the file name
        // below would prove nothing.
        dialog.edSSLCertificate->setText(QStringLiteral("/other.pem"));
        dialog.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteSSLSettings(true, settings));
    EXPECT_EQ(settings.CertificateFileName, QStringLiteral("/c.pem"));

    // OK writes the fields and the AUTH kind, and keeps Active as read.
    WhenModal<TfrmSSLSettings>([](TfrmSSLSettings &dialog) {
        dialog.edSSLCertificate->setText(QStringLiteral("/other.pem"));
        dialog.edSSLPassword->setText(QStringLiteral("secret"));
        // The settings start with sslatSSL, so picking TLS makes the written AUTH kind visible in
        // the result.
        dialog.rbAuthTLS->click();
        dialog.btnOK->click();
    });
    EXPECT_TRUE(ExecuteSSLSettings(true, settings));
    EXPECT_EQ(settings.CertificateFileName, QStringLiteral("/other.pem"));
    EXPECT_EQ(settings.Password, QStringLiteral("secret"));
    EXPECT_EQ(settings.SSLAuthType, sslatTLS);
    EXPECT_FALSE(settings.Active);

    // From the editor of an FTPES site.
    Web->ServerType = TRemoteConnectionProtocol::rcpFTPES;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    WhenModal<TfrmSSLSettings>([](TfrmSSLSettings &dialog) {
        EXPECT_TRUE(dialog.gbAuthType->isVisibleTo(&dialog));
        dialog.edSSLPrivKey->setText(QStringLiteral("/k.pem"));
        dialog.btnOK->click();
    });
    form.pcDetails->btnAdvanced->click();
    // The key file is in the entry right after OK, without a save in the editor, and the form is
    // marked as edited as with the proxy.
    EXPECT_EQ(Web->SSLConnectionInfo().PrivateFileName, QStringLiteral("/k.pem"));
    EXPECT_TRUE(form.ItemChanged());
    form.pcDetails->Model().ItemChanged = false;
}

} // namespace
