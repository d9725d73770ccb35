// Both favourites dialogs and each page of the configuration wizard drawn by a real X server,
// kept in the build tree's screenshots folder.
#include "dialogs/favorites/ovFavoritesAdd.h"
#include "dialogs/favorites/ovFavoritesTree.h"
#include "dialogs/favorites/ovManageFavorites.h"
#include "dialogs/wizards/ovConfigWizard.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSites.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/ui/ovImageList.h"
#include "platform/core/DateTime.h"
#include "tests/dialogs/FavoritesSamples.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QStackedWidget>

namespace {

// The main window's pictures the dialogs take: folder, favourite and recent connections.
class TPictures : public QObject, public IMainImages
{
public:
    TPictures()
    {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        // Each list gets 120 entries, so an image index from 0 to 119 finds an icon. Index 43 is
        // the folder, index 2 the recent documents icon and the other 118 are stars.
        for (auto [list, size] : {std::pair{&FLarge, 32}, {&FSmall, 16}}) {
            list->IconSize = QSize(size, size);
            for (int i = 0; i < 120; ++i)
                list->Icons << QIcon::fromTheme(i == 43   ? QStringLiteral("folder")
                                                : i == 2 ? QStringLiteral("document-open-recent")
                                                         : QStringLiteral("starred"));
        }
        // The registration is a plain pointer to this object, so the destructor has to take it
        // back before the lists go away.
        SetMainForm(this);
    }
    ~TPictures() override { SetMainForm(nullptr); }
    TImageList *LargeImages() const override { return &FLarge; }
    TImageList *SmallImages() const override { return &FSmall; }

private:
    // Mutable because the const overrides hand out non-const pointers to them.
    mutable TImageList FLarge, FSmall;
};

} // namespace

TEST(FavoritesWizardScreenshots, FavoritesDialogs)
{
    // In any process but the screenshot child the test only hands over to RunScreenshotChild() and
    // returns, so the site lists and settings below are not touched there.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Declared before both dialogs, so it is destroyed after them and the pictures outlast their
    // users.
    const TPictures pictures;
    CreateSiteLists();
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ProfileName = QStringLiteral("Company web site");
    site->Hostname = QStringLiteral("www.example.com");
    site->ServerID = QStringLiteral("{WEB}");
    site->LastAccessed = EncodeDate(2026, 12, 1) + EncodeTime(9, 30, 0, 0);
    TOrvoFavorites favorites;
    BuildFavorites(favorites.Items(),
                   QStringLiteral("M[Customers[Shop Blog] Downloads[] Web] T[Mirror Backups[Nightly]] R[Web]"));
    NameFavoritesRoots(favorites);
    // The same text as the site's ServerID above; the favourite refers to the site by this ID and
    // not by its name.
    FindFavorite(favorites.Items(), QStringLiteral("Web"))->ProfileID = QStringLiteral("{WEB}");
    FindFavorite(favorites.Items(), QStringLiteral("Web"))->Hint = site->GetDisplayName();
    FindFavorite(favorites.Items(), QStringLiteral("Customers"))->CreatedOn = EncodeDate(2026, 11, 3);

    TfrmFavoritesAdd add(nullptr, favorites, *site);
    add.cbFolders->setCurrentIndex(1);
    // Loading the file again as a QImage fails both for a missing and for an undecodable picture.
    // What the picture shows is not compared.
    EXPECT_FALSE(QImage(SaveScreenshot(add, QStringLiteral("favorites-add"))).isNull());

    TfrmManageFavorites manage(nullptr, favorites);
    manage.Select(FindFavorite(favorites.Items(), QStringLiteral("Web")));
    EXPECT_FALSE(QImage(SaveScreenshot(manage, QStringLiteral("favorites-manage"))).isNull());
    FreeSiteLists();
}

TEST(FavoritesWizardScreenshots, ConfigurationWizardPages)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    ResetSettingsToDefaults();
    // The proxy values have to be in the globals before GetSettings() is called on the wizard. The
    // reset at the end keeps them from staying behind.
    g_FTPConnectionType = 1;
    g_FTPProxyServer = QStringLiteral("proxy.example.com");
    g_FTPProxyPort = QStringLiteral("8021");
    TfrmConfigWizard wizard;
    wizard.GetSettings();
    // The import offer as it shows when an older version is found.
    wizard.ckbImport->setText(QStringLiteral("Import servers from ORVO-FTP 7"));
    wizard.ckbImport->setChecked(true);
    wizard.ckbImport->show();
    const char *const pages[] = {"config-wizard-1-welcome", "config-wizard-2-general", "config-wizard-3-connection",
                                 "config-wizard-4-proxy"};
    for (const char *page : pages) {
        // The picture is taken before the step forward, so the first name goes with the page the
        // wizard opens on.
        EXPECT_FALSE(QImage(SaveScreenshot(wizard, QLatin1String(page))).isNull());
        wizard.btNextClick();
    }
    ResetSettingsToDefaults();
}
