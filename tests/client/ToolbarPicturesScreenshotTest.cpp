// The window's pictures in their three sizes as a real X server of 24 bits per pixel draws them,
// the depth X11 reports on nearly every desktop: they keep their soft edges. Kept as
// "toolbar-pictures.png" in the build tree's screenshots folder.
#include "client/layout/ovToolbarImages.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

TEST_F(MainFormTest, ToolbarPicturesKeepTheirSoftEdgesAt24Bits)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // The screen Xvfb was started with (tests/support/XvfbServer.h).
    ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), 24);
    // The window's own construction reads the screen; the lists are filled as the window shows.
    Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
    ASSERT_EQ(Window->LargeImages()->ColorDepth, 24);
    Window->LoadToolbarImages();

    // Each list a row, on the light background of the lists and trees that show the pictures.
    QWidget strip;
    strip.setAutoFillBackground(true);
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip.setPalette(palette);
    auto *grid = new QGridLayout(&strip);
    QLabel *filterPicture = nullptr;
    int row = 0;
    for (TImageList *list : {Window->SmallImages(), Window->MediumImages(), Window->LargeImages()}) {
        int column = 0;
        for (int index = 0; index < ToolbarImageCount; ++index) {
            if (list->Icons[index].isNull())
                continue;
            auto *label = new QLabel;
            label->setPixmap(list->Icons[index].pixmap(list->IconSize));
            grid->addWidget(label, row, column++);
            if (list == Window->LargeImages() && index == 85)
                filterPicture = label;
        }
        ++row;
    }
    ASSERT_NE(filterPicture, nullptr);
    const QString path = SaveScreenshot(strip, QStringLiteral("toolbar-pictures"));
    ASSERT_FALSE(path.isEmpty());

    // The filter picture is our own drawing, a funnel of one dark colour (#2e3436): on white, its
    // soft edges are greys between the two. A one-bit mask leaves only the funnel's colour (give or
    // take the rounding of its edges) and white.
    const QImage shot = QImage(path).copy(QRect(filterPicture->mapTo(&strip, QPoint(0, 0)), filterPicture->size()));
    int dark = 0;
    int blends = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int lightness = shot.pixelColor(x, y).lightness();
            dark += lightness < 70;
            blends += lightness > 100 && lightness < 220;
        }
    }
    EXPECT_GT(dark, 50);
    EXPECT_GE(blends, 5) << "blends of the funnel's edges with the background";
}
