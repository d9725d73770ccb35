// A balloon hint and the file conflict dialog drawn by a real X server, kept as
// "balloon-hint.png" and "file-conflict-dialog.png" in the build tree's screenshots folder.
#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/transfers/ovOverwriteFile.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>

// Both tests draw a widget with fixed sample data, save it as a picture and check that the picture
// loads again; outside the screenshot child they only start that child. The balloon is given an
// edit in a shown window, while the conflict dialog is drawn on its own.
TEST(DialogScreenshots, BalloonHint)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(300, 60, 200, 24);
    window.show();
    ShowBalloon(1, QStringLiteral("Passive mode"),
                QStringLiteral("Most servers behind a firewall need passive mode. Turn it off only when the server "
                               "asks for active connections."),
                QString(), QString(), true, 30, 0, false, 0, nullptr, edit);
    // The balloon is fetched after ShowBalloon, and the ASSERT stops the test before a null
    // pointer is dereferenced.
    TBalloonForm *balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    const QString path = SaveScreenshot(*balloon, QStringLiteral("balloon-hint"));
    EXPECT_FALSE(QImage(path).isNull());
    CloseBalloon();
}

TEST(DialogScreenshots, FileConflictDialog)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // TDateTime counts in days, so the sum is a day with its time, and date - 2 below is 3 March
    // 2024 at 14:07:09.
    const TDateTime date = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    TfrmOverwriteFile dialog(nullptr, QStringLiteral("/home/me/docs/report.pdf"), QStringLiteral("/home/me/docs"),
                             QStringLiteral("ftp://example.org/pub"), 1234567, 1200, date, date - 2, true, crResume);
    const QString path = SaveScreenshot(dialog, QStringLiteral("file-conflict-dialog"));
    EXPECT_FALSE(QImage(path).isNull());
}
