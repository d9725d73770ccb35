// The log area drawn by a real X server with one line of each colour row and a quoted string,
// kept as "log-area.png" in the build tree's screenshots folder; and the log of a dark theme.
#include "client/layout/ovVisualStyle.h"
#include "client/log/ovLogArea.h"
#include "client/log/ovLogColours.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextBlock>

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

// A dark theme's log: every line, coloured or plain, lies on a dark background, in the main
// window as the program shows it. Kept as "log-area-obsidian.png".
TEST_F(MainFormTest, DarkThemeLogHasNoLightLines)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Chosen in Preferences while the window runs, as a user does.
    Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
    TfrmFTPTrakonMain &window = *Window;
    for (int i = 0; i < 20; ++i)
        window.AddLogEvent(QStringLiteral("> NOOP %1").arg(i));
    window.LogArea()->Flush();
    window.show();
    QCoreApplication::processEvents();
    g_Theme = QStringLiteral("Obsidian");
    ApplyVisualStyle(g_Theme);
    window.LogArea()->RefreshStyleColours();
    const QStringList lines{
        QStringLiteral("! Connect to: ftp.example.org"), QStringLiteral("> USER anonymous"),
        QStringLiteral("< 331 Password required"),       QStringLiteral("> PASS (hidden)"),
        QStringLiteral("< 230 Logged in"),               QStringLiteral("Listing \"/pub\" done"),
        QStringLiteral("> CWD /missing"),                QStringLiteral("< 550 No such folder"),
        QStringLiteral("!! Download failed"),            QStringLiteral("< abc not a code")};
    for (const QString &line : lines)
        window.AddLogEvent(line);
    window.resize(900, 700);
    window.LogArea()->Flush();
    // A taller log, as a user drags it.
    window.LogArea()->setMinimumHeight(300);
    const QString path = SaveScreenshot(window, QStringLiteral("log-area-obsidian"));
    ApplyVisualStyle(QStringLiteral("Default"));
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);

    // Each line's background at the right end of the view, where no text lies.
    QPlainTextEdit *editor = window.LogArea()->ProtocolLog();
    ASSERT_TRUE(editor->isVisible());
    int checked = 0;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        const QRect line = editor->cursorRect(QTextCursor(block));
        if (line.bottom() > editor->viewport()->height())
            break;
        const QPoint at = editor->viewport()->mapTo(&window, QPoint(editor->viewport()->width() - 4, line.center().y()));
        const QColor background = shot.pixelColor(at);
        EXPECT_LT(background.lightness(), 100) << block.text().toStdString() << " on " << background.name().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 5);
}
