/*
 * Checks the storing and restoring of window placements, the shortening of paths to a pixel width,
 * and the reading of local files from the clipboard. The placement tests run against a registry
 * kept in a temporary folder, so each starts with nothing stored and leaves the user's settings
 * alone. They either save a real window and read the values back, or write the values by hand and
 * load them into a new window. The path and clipboard tests need no such setup and use the
 * application's font and clipboard directly.
 */
#include "engine/ui/OrvoGlobalsClipboard.h"
#include "engine/ui/OrvoGlobalsFitPathUi.h"
#include "engine/ui/ovOptionsPlacement.h"

#include "engine/options/ovOptions.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Points the registry at a new folder for the length of one test through an environment variable,
// and puts the former value back afterwards.
class FormPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FSaved = qgetenv("ORVO_REGISTRY_HKCU");
        qputenv("ORVO_REGISTRY_HKCU", QFile::encodeName(FTemp.path()));
    }
    void TearDown() override { qputenv("ORVO_REGISTRY_HKCU", FSaved); }

    // Stores one value for the form "Editor", the name under which the tests then load it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void writeValue(const QString &name, const QString &value)
    {
        TRegistry registry;
        // The true asks for the key to be created, which is needed because the test's registry
        // starts empty.
        ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey + QStringLiteral("\\Forms\\Editor"), true));
        registry.WriteString(name, value);
        registry.CloseKey();
    }

    QTemporaryDir FTemp;
    QByteArray FSaved;
};

} // namespace

TEST_F(FormPlacement, ThePlacementIsStoredAsStringsAndRestored)
{
    QWidget form;
    form.setGeometry(40, 50, 300, 200);
    form.show();
    SaveFormPlacement(QStringLiteral("Main"), &form);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsRegistryKey + QStringLiteral("\\Forms\\Main")));
    for (const char *name : {"Flags", "ShowCmd", "PosLeft", "PosTop", "PosRight", "PosBottom"})
        EXPECT_EQ(registry.GetDataType(QLatin1String(name)), rdString) << name;
    EXPECT_EQ(registry.ReadString(QStringLiteral("ShowCmd")), QStringLiteral("1"));
    // Read back from the window instead of repeating the numbers above, since the window system
    // may have moved or resized it.
    const QRect saved = form.geometry();
    // The stored right edge is left plus width, for example 40 + 300 = 340. QRect::right() would
    // give 339 and lose a pixel on each save and load.
    EXPECT_EQ(registry.ReadString(QStringLiteral("PosRight")), QString::number(saved.left() + saved.width()));

    QWidget restored;
    EXPECT_TRUE(LoadFormPlacement(QStringLiteral("Main"), &restored));
    EXPECT_EQ(restored.geometry(), saved);
    EXPECT_FALSE(restored.isVisible());
    // The mark is set for a maximised placement only.
    EXPECT_FALSE(restored.property("Tag").isValid());
}

TEST_F(FormPlacement, AMaximisedPlacementMarksTheFormAndNeverShowsIt)
{
    // 3 stands for maximised, where the normal window above was saved as 1.
    writeValue(QStringLiteral("ShowCmd"), QStringLiteral("3"));
    writeValue(QStringLiteral("PosLeft"), QStringLiteral("10"));
    writeValue(QStringLiteral("PosTop"), QStringLiteral("20"));
    writeValue(QStringLiteral("PosRight"), QStringLiteral("410"));
    writeValue(QStringLiteral("PosBottom"), QStringLiteral("320"));
    QWidget form;
    EXPECT_TRUE(LoadFormPlacement(QStringLiteral("Editor"), &form));
    EXPECT_EQ(form.property("Tag").toInt(), 2);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form.isVisible());
    // The size the window returns to when it is no longer maximised, taken from the stored edges:
    // 410 - 10 = 400 and 320 - 20 = 300.
    EXPECT_EQ(form.normalGeometry().size(), QSize(400, 300));
}

TEST_F(FormPlacement, NothingStoredKeepsTheFormsOwnPlace)
{
    QWidget form;
    form.setGeometry(5, 6, 70, 80);
    // Nothing was stored under this name, yet the call reports success.
    EXPECT_TRUE(LoadFormPlacement(QStringLiteral("Servers"), &form));
    EXPECT_EQ(form.geometry(), QRect(5, 6, 70, 80));
}

// At first start the window system places the window, with its title bar on the screen.
TEST_F(FormPlacement, NothingStoredLeavesThePositionToTheWindowSystem)
{
    QWidget form;
    // Only the size is set, because setGeometry would itself mark the window as moved and spoil
    // the check below.
    form.resize(700, 500);
    EXPECT_TRUE(LoadFormPlacement(QStringLiteral("Main"), &form));
    // Qt sets this attribute once a position has been given explicitly; while it is clear, the
    // window system chooses the place.
    EXPECT_FALSE(form.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(form.size(), QSize(700, 500));
}

// A placement saved on a screen that is gone moves onto the primary screen, no larger than it.
TEST_F(FormPlacement, APlacementOffEveryScreenMovesOntoThePrimaryOne)
{
    // The cases are built from the real screen, so they hold for any resolution.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *Name;
        QRect Stored;
        QRect Expected;
    } cases[] = {
        {"on-screen", QRect(available.topLeft() + QPoint(10, 20), QSize(300, 200)),
         QRect(available.topLeft() + QPoint(10, 20), QSize(300, 200))},
        {"right-of-all", QRect(available.right() + 5000, 40, 300, 200), QRect(available.topLeft(), QSize(300, 200))},
        {"above-all", QRect(10, available.top() - 5000, 300, 200), QRect(available.topLeft(), QSize(300, 200))},
        {"larger-than-the-screen", QRect(-20000, -20000, available.width() * 2, available.height() * 2),
         available},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round overwrites all five values, so nothing of the previous case is left under the
        // shared name.
        writeValue(QStringLiteral("ShowCmd"), QStringLiteral("1"));
        writeValue(QStringLiteral("PosLeft"), QString::number(c.Stored.left()));
        writeValue(QStringLiteral("PosTop"), QString::number(c.Stored.top()));
        writeValue(QStringLiteral("PosRight"), QString::number(c.Stored.left() + c.Stored.width()));
        writeValue(QStringLiteral("PosBottom"), QString::number(c.Stored.top() + c.Stored.height()));
        QWidget form;
        EXPECT_TRUE(LoadFormPlacement(QStringLiteral("Editor"), &form));
        EXPECT_EQ(form.geometry(), c.Expected);
    }
}

TEST(FitPathToWidthUi, TheTextFitsTheWidthInTheFont)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/ann/Projects/Web/index.html");
    const int full = metrics.horizontalAdvance(path);
    // The limit is inclusive: a path exactly as wide as the space stays whole, and one pixel less
    // is enough to shorten it.
    EXPECT_EQ(FitPathToWidth(path, metrics, full), path);
    const QString shorter = FitPathToWidth(path, metrics, full - 1);
    EXPECT_TRUE(shorter.startsWith(QStringLiteral("/.../"))) << shorter.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shorter), full - 1);
    // The file name is never cut, even where it is wider than the space given.
    EXPECT_EQ(FitPathToWidth(path, metrics, 1), QStringLiteral("index.html"));
}

TEST(Clipboard, TheLocalFilesOfTheClipboard)
{
    QClipboard *clipboard = QApplication::clipboard();
    // The clipboard takes ownership in setMimeData, so the test must not delete it.
    auto *data = new QMimeData;
    // One local file, with a space in its name, and one web address; the address must be left out
    // of the list.
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl(QStringLiteral("https://example.org/x"))});
    clipboard->setMimeData(data);
    EXPECT_TRUE(ClipboardHasFiles());
    EXPECT_EQ(GetClipboardFiles(), QStringList{QStringLiteral("/tmp/a b.txt")});
    // Replaces the whole content, so the file addresses set before are gone.
    clipboard->setText(QStringLiteral("plain text"));
    EXPECT_FALSE(ClipboardHasFiles());
    EXPECT_EQ(GetClipboardFiles(), QStringList());
}
