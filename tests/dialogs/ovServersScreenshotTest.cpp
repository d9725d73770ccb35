// The site manager and its detail dialogs drawn by a real X server, kept in the build tree's
// screenshots folder: "site-manager-site.png", "site-manager-advanced.png",
// "site-manager-folder.png", "personal-proxy-dialog.png", "authentication-dialog.png" and
// "ssl-settings-dialog.png".
#include "dialogs/connect/ovAuthentication.h"
#include "dialogs/connect/ovPersonalProxy.h"
#include "dialogs/connect/ovSSLSettings.h"
#include "dialogs/sites/ovServers.h"
#include "dialogs/sites/ovServersEditor.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/Screenshot.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Fills Web with a value for nearly every field, so the pages and detail dialogs are drawn with
// content instead of empty boxes. The entries are changed before any form is built from them.
class SiteManagerScreenshots : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        SiteManagerLists::SetUp();
        Web->Port = QStringLiteral("2121");
        Web->Username = QStringLiteral("webmaster");
        Web->Password = QStringLiteral("secret");
        Web->HostDirName = QStringLiteral("/var/www");
        Web->LocalFolder = QStringLiteral("/home/me/web");
        Web->Passive = true;
        Web->LogActive = true;
        // Two quoted items separated by a comma. The ampersand and the tags show in the picture
        // whether the text is drawn literally.
        Web->Comments = QStringLiteral("\"Production web server\",\"R&D <b>team</b>\"");
        // The site gets its own proxy here, which gives the personal proxy dialog something to
        // show.
        Web->SetUseGlobalProxy(false);
        Web->ProxyType = 5;
        Web->ProxyName = QStringLiteral("socks.example.com");
        Web->ProxyPort = QStringLiteral("1080");
        Web->Authentication = 2;
        Web->PrivateKey = QStringLiteral("/home/me/.ssh/id_ed25519");
        Web->SSLConnectionInfo().CertificateFileName = QStringLiteral("/home/me/client.pem");
        // The name puts an ampersand and angle brackets into the tree as well.
        add(Customers->Servers(), "Shop & <Mail>");
    }

    // Opens the manager on the entry, saves a picture of the given page, then checks the tool bar
    // on the form. The checks come after the picture because visibility and positions mean
    // something only once the form has been shown and laid out.
    void shoot(TSiteManagerMode mode, TRemoteServerInfo *entry, int page, const char *name)
    {
        // The form takes its first selection from this, so it must be set before the constructor
        // runs.
        g_LastFTP = entry->ServerID;
        TfrmFTPServers form(nullptr, mode);
        form.pcDetails->setCurrentIndex(page);
        // Loading the saved file again catches a picture that is missing or unreadable.
        EXPECT_FALSE(QImage(SaveScreenshot(form, QLatin1String(name))).isNull());
        const auto *tools = form.findChild<QToolBar *>(QStringLiteral("tbServers"));
        ASSERT_NE(tools, nullptr);
        // This is Qt's own object name for the arrow button a tool bar shows when its actions do
        // not fit. A tool bar without that button passes too.
        const auto *more = tools->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "every command of the tool bar shows";
        const QWidget *help = tools->widgetForAction(form.findChild<QAction *>(QStringLiteral("aHelp")));
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        // Maps the button's right edge into the form: a button 30 wide starting at x 600 ends at
        // 630, so the form must be at least 630 wide.
        EXPECT_LE(help->mapTo(&form, QPoint(help->width(), 0)).x(), form.width()) << "the last command is not cut";
    }
};

TEST_F(SiteManagerScreenshots, SiteGeneralPage)
{
    // The first process only hands over to a child and returns; the lines below run in that child.
    // The other screenshot tests follow the same pattern.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    shoot(TSiteManagerMode::smConnect, Web, 0, "site-manager-site");
}

TEST_F(SiteManagerScreenshots, SiteAdvancedPage)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    shoot(TSiteManagerMode::smConnect, Web, 1, "site-manager-advanced");
}

TEST_F(SiteManagerScreenshots, Folder)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    shoot(TSiteManagerMode::smEdit, Customers, 0, "site-manager-folder");
}

TEST_F(SiteManagerScreenshots, DetailDialogs)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // These dialogs are built straight from Web, without the manager, so the values set in SetUp
    // are all they need.
    TfrmPersonalProxy proxy(nullptr, 0, *Web);
    EXPECT_FALSE(QImage(SaveScreenshot(proxy, QStringLiteral("personal-proxy-dialog"))).isNull());
    TfrmAuthentication authentication(nullptr, *Web);
    EXPECT_FALSE(QImage(SaveScreenshot(authentication, QStringLiteral("authentication-dialog"))).isNull());
    TfrmSSLSettings ssl(nullptr, true, Web->SSLConnectionInfo());
    EXPECT_FALSE(QImage(SaveScreenshot(ssl, QStringLiteral("ssl-settings-dialog"))).isNull());
}

} // namespace
