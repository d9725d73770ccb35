// The splash window: its picture by screen density, its size and text line, the click that
// closes it, and how it looks on a real X server.
#include "client/program/ovSplashMain.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Distinct colours in a picture, counted up to a small limit: a drawing has many, a blank
// window one.
int colourCount(const QImage &image, int limit = 16)
{
    // Only every third pixel of every third row is looked at, and the scan stops once the limit is
    // reached, so the result never exceeds it. The callers ask for more than 8, which a limit of
    // 16 can show. An empty image gives 0.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < limit; y += 3) {
        for (int x = 0; x < image.width() && colours.size() < limit; x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

TEST(SplashMain, PictureFollowsPixelsPerInch)
{
    // The rows sit on both sides of each switch. 120 lies halfway between 96 and 144, 168 halfway
    // between 144 and 192, and the halfway value itself still takes the smaller picture: 120 gives
    // SPLASH_1_0, 120.5 gives SPLASH_1_5.
    const struct {
        qreal PixelsPerInch;
        const char *Picture;
    } cases[] = {
        {72, "SPLASH_1_0"}, {96, "SPLASH_1_0"}, {120, "SPLASH_1_0"}, {120.5, "SPLASH_1_5"},
        {144, "SPLASH_1_5"}, {168, "SPLASH_1_5"}, {168.5, "SPLASH_2_0"}, {192, "SPLASH_2_0"}, {288, "SPLASH_2_0"},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(TfrmSplashMain::PictureForPixelsPerInch(row.PixelsPerInch),
                  QStringLiteral(":/splash/%1.png").arg(QLatin1String(row.Picture)))
            << row.PixelsPerInch;
    }
}

TEST(SplashMain, PicturesAreDrawnInThreeDensities)
{
    // Each size is 480x280 scaled by the density over 96: 144 / 96 = 1.5 gives 720x420, 192 / 96 =
    // 2 gives 960x560.
    const struct {
        qreal PixelsPerInch;
        QSize Size;
    } cases[] = {{96, {480, 280}}, {144, {720, 420}}, {192, {960, 560}}};
    for (const auto &row : cases) {
        // A picture missing from the resources loads as a null image of size 0x0, so the size
        // check catches it too.
        const QImage picture(TfrmSplashMain::PictureForPixelsPerInch(row.PixelsPerInch));
        EXPECT_EQ(picture.size(), row.Size) << row.PixelsPerInch;
        EXPECT_GT(colourCount(picture), 8) << row.PixelsPerInch;
    }
}

TEST(SplashMain, WindowTakesThePictureSizeWithTextNearTheBottom)
{
    TfrmSplashMain splash;
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Offscreen screens have 96 pixels per inch at a ratio of 1.
    EXPECT_EQ(splash.size(), QSize(480, 280));
    EXPECT_EQ(splash.imgSplash()->geometry(), QRect(0, 0, 480, 280));
    const QRect info = splash.lblInfo()->geometry();
    EXPECT_FALSE(splash.lblInfo()->text().isEmpty());
    // QRect::bottom() is the last row inside the rectangle, hence the - 1: in a window 280 high
    // the text ends at row 274 and rows 275 to 279 stay free.
    EXPECT_EQ(splash.height() - 1 - info.bottom(), 5);
    // One pixel of play, because the centre of an even width is rounded.
    EXPECT_LE(std::abs(info.center().x() - splash.rect().center().x()), 1);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((splash.geometry().center() - screenCentre).manhattanLength(), 2);
}

// The texts follow the language setting; a language the texts lack gives English. The line
// stays centred whatever its length.
TEST(SplashMain, TextsComeInTheLanguageSetting)
{
    // The added texts are for language 2 alone, so languages 1 and 99 both have to show the
    // English ones.
    const auto table = BuiltInTableWith({{"frmSplashMain.lblInfo.Caption", 2, "Version 10.0 - Deutsche Ausgabe"},
                                         {"frmSplashMain.Caption", 2, "ORVO-FTP 10 wird gestartet"}});
    const struct
    {
        int Language;
        const char *Info;
        const char *Title;
    } cases[] = {{2, "Version 10.0 - Deutsche Ausgabe", "ORVO-FTP 10 wird gestartet"},
                 {1, "Version 10.0", "Starting ORVO-FTP 10"},
                 {99, "Version 10.0", "Starting ORVO-FTP 10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Language);
        TfrmSplashMain splash(table, c.Language);
        EXPECT_EQ(splash.lblInfo()->text().toStdString(), c.Info);
        EXPECT_EQ(splash.windowTitle().toStdString(), c.Title);
        // The German line is longer than the English one, so a position worked out for another
        // text would show here as off centre.
        const QRect info = splash.lblInfo()->geometry();
        EXPECT_LE(std::abs(info.center().x() - splash.rect().center().x()), 1);
        EXPECT_EQ(splash.height() - 1 - info.bottom(), 5);
    }
}

TEST(SplashMain, ClickClosesWithoutEndingTheProgram)
{
    TfrmSplashMain splash;
    splash.show();
    bool quitAsked = false;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&quitAsked] { quitAsked = true; });
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the click before it returns, so the window's state can be checked at
    // once.
    QApplication::sendEvent(&splash, &click);
    EXPECT_FALSE(splash.isVisible());
    // Lets anything the close has queued run first, so that a late signal is still seen by the
    // check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(quitAsked);
}

TEST(SplashMain, Screenshot)
{
    // Outside the child process the test is only this call; the checks below run in the child.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmSplashMain splash;
    const QString path = SaveScreenshot(splash, QStringLiteral("splash"));
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // The shot is in device pixels: at a ratio of 2 it is 960x560.
    EXPECT_EQ(shot.size(), QSize(480, 280) * splash.devicePixelRatio());
    EXPECT_GT(colourCount(shot), 8);
}

} // namespace
