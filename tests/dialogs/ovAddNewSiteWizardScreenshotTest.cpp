// The new-site wizard drawn by a real X server, one picture per page, kept in the build tree's
// screenshots folder as "add-new-site-wizard-1.png" to "add-new-site-wizard-4.png".
#include "dialogs/sites/ovAddNewSiteWizard.h"
#include "tests/support/Screenshot.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>

TEST(AddNewSiteWizardScreenshots, EveryPage)
{
    // Outside the screenshot child the test ends with the result of RunScreenshotChild();
    // everything below runs only in the child.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TRemoteServers level(nullptr);
    TRemoteServerInfo *entry = level.Add();
    // The ampersand and the tags make it visible in the pictures if a widget takes the name for a
    // shortcut or for rich text.
    entry->ProfileName = QStringLiteral("R&D <b>web</b>");
    TfrmAddNewSiteWizard wizard;
    wizard.SetFI(entry);
    wizard.edHostName->setText(QStringLiteral("ftp.example.com"));
    wizard.edUserName->setText(QStringLiteral("webmaster"));
    wizard.cbConnectionType->setCurrentIndex(1);
    wizard.edInDir->setText(QStringLiteral("/var/www"));
    wizard.edLocalFolder->setText(QStringLiteral("/home/me/web"));
    for (QCheckBox *box : wizard.NeedMoreArrays)
        box->setChecked(true);
    for (int page = 0; page < 4; ++page) {
        // Pages are set directly, so no rule of the Next button gets in the way. They count from 0
        // and the files from 1: page 0 gives "add-new-site-wizard-1".
        wizard.PageControl->setCurrentIndex(page);
        EXPECT_FALSE(QImage(SaveScreenshot(wizard, QStringLiteral("add-new-site-wizard-%1").arg(page + 1))).isNull());
    }
}
