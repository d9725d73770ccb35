// The log area drawn by a real X server with one line of each colour row and a quoted string,
// kept as "log-area.png" in the build tree's screenshots folder.
#include "client/log/ovLogArea.h"
#include "client/log/ovLogColours.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QSet>

TEST(LogArea, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    ResetSettingsToDefaults();
    TLogArea area;
    area.resize(760, 220);
    area.AddProtocolLines({QStringLiteral("! Connect to: ftp.example.org"), QStringLiteral("> USER anonymous"),
                           QStringLiteral("< 331 Password required"), QStringLiteral("> PASS (hidden)"),
                           QStringLiteral("< 530 Login incorrect."), QStringLiteral("Listing \"/pub\" done"),
                           QStringLiteral("< abc not a code")});
    // Lines reach the editor at its next write, which can come after the window is exposed.
    area.Flush();
    const QString path = SaveScreenshot(area, QStringLiteral("log-area"));
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xffffff);
    }
    // Every row's background is on the picture.
    const TLogColours rows(QApplication::palette());
    for (TLogLineRow row : {TLogLineRow::lrNote, TLogLineRow::lrFailedReply, TLogLineRow::lrReply,
                            TLogLineRow::lrCommand}) {
        EXPECT_TRUE(colours.contains(rows.Line(row, g_Theme).Background.rgb() & 0xffffff)) << int(row);
    }
    // And the quoted string of the plain line.
    EXPECT_TRUE(colours.contains(rows.Strings().rgb() & 0xffffff));
}
