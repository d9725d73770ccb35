// The site manager on a Dropbox site drawn by a real X server, with the token row and its Get
// Token and Clear Token buttons: "site-manager-dropbox.png" in the build tree's screenshots folder.
#include "dialogs/sites/ovServers.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/Screenshot.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QImage>

using SiteManagerTokenScreenshot = SiteManagerLists;

TEST_F(SiteManagerTokenScreenshot, DropboxSite)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    Alpha->ServerType = TRemoteConnectionProtocol::rcpDropbox;
    Alpha->Token = QStringLiteral("sl.token-of-the-site");
    g_LastFTP = Alpha->ServerID;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    EXPECT_FALSE(QImage(SaveScreenshot(form, QStringLiteral("site-manager-dropbox"))).isNull());
}
