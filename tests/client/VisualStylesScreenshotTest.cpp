// Three themes side by side, the main window with coloured log lines in each, kept as
// "visual-styles.png" in the build tree's screenshots folder for a person to look at.
#include "client/layout/ovVisualStyle.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QPainter>

namespace {

// The mean lightness of a picture, 0 to 255.
int MeanLightness(const QImage &AImage)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < AImage.height(); y += 4) {
        for (int x = 0; x < AImage.width(); x += 4) {
            sum += QColor(AImage.pixel(x, y)).lightness();
            ++count;
        }
    }
    return count ? int(sum / count) : 0;
}

} // namespace

TEST_F(MainFormTest, VisualStylesScreenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    const QStringList themes{QStringLiteral("Windows10"), QStringLiteral("Metropolis UI Dark"),
                             QStringLiteral("Turquoise Gray")};
    QList<QImage> shots;
    for (const QString &theme : themes) {
        g_Theme = theme;
        ApplyVisualStyle(theme);
        Window.reset();
        TfrmFTPTrakonMain &window = MakeWindow();
        for (const char *line : {"! Connecting to 127.0.0.1", "< 220 Welcome", "> USER demo", "< 331 Password required",
                                 "> PASS (hidden)", "< 230 Logged in", "> CWD /missing", "< 550 No such folder"})
            window.AddLogEvent(QString::fromLatin1(line));
        window.resize(640, 520);
        const QString path = SaveScreenshot(window, QStringLiteral("visual-style-%1").arg(shots.size() + 1));
        ASSERT_FALSE(path.isEmpty());
        shots << QImage(path);
    }
    ApplyVisualStyle(QStringLiteral("Default"));

    QImage sideBySide(shots[0].width() + shots[1].width() + shots[2].width() + 20,
                      std::max({shots[0].height(), shots[1].height(), shots[2].height()}), QImage::Format_RGB32);
    sideBySide.fill(Qt::white);
    {
        QPainter painter(&sideBySide);
        int x = 0;
        for (const QImage &shot : shots) {
            painter.drawImage(x, 0, shot);
            x += shot.width() + 10;
        }
    }
    EXPECT_TRUE(sideBySide.save(ScreenshotFolder() + QStringLiteral("/visual-styles.png")));
    // The dark theme is darker than both light ones, and the two light ones differ.
    EXPECT_LT(MeanLightness(shots[1]) + 60, MeanLightness(shots[0]));
    EXPECT_LT(MeanLightness(shots[1]) + 60, MeanLightness(shots[2]));
    EXPECT_NE(shots[0].pixel(shots[0].width() / 2, 10), shots[2].pixel(shots[2].width() / 2, 10));
}
