// Each page of the Preferences dialog drawn by a real X server, with the page pictures of the
// main window, kept as "preferences-<page>.png" in the build tree's screenshots folder.
#include "dialogs/options/ovOptionsDialog.h"
#include "dialogs/options/ovOptionsDialogPages.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QLabel>
#include <QTabWidget>

TEST_F(MainFormTest, PreferencesPageScreenshots)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFTPTrakonMain &window = MakeWindow();
    window.LoadToolbarImages();
    g_UsePortRange = true;
    g_FTPConnectionType = 1;
    g_FTPProxyServer = QStringLiteral("proxy.example.org");
    g_FTPProxyPort = QStringLiteral("8021");
    g_FTPProxyPassword = QStringLiteral("proxy secret");
    g_QuickViewFolder = QStringLiteral("/home/me/.local/share/Keltrix/ORVO-FTP 10/QuickView/");
    TfrmFTPOptions dialog(true);
    QTabWidget *pages = dialog.PageControl();
    for (int i = 0; i < pages->count(); ++i) {
        const QString name = QString::fromLatin1(OptionsPageNames[i]).mid(2).toLower();
        SCOPED_TRACE(name.toStdString());
        pages->setCurrentIndex(i);
        EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("img") + QLatin1String(OptionsPageNames[i]).mid(2))
                         ->pixmap()
                         .isNull());
        const QString path = SaveScreenshot(dialog, QStringLiteral("preferences-") + name);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(QImage(path).isNull());
    }
}
