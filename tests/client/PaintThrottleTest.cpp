// The paint throttle of long walks: paints are held back, never lost.
#include "client/layout/ovPaintThrottle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

namespace {

// Checks that a paint throttle holds back a widget's paints for its interval and lets them through
// afterwards. The widget counts its paint events while a helper requests updates and runs the
// event loop for a given time. Counts are reset once the throttle exists, so paints from showing
// the window don't enter them.
class TCountedPaints : public QWidget
{
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++Paints; }
};

void UpdateFor(QWidget &AWidget, int AMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AMilliseconds) {
        AWidget.update();
        QApplication::processEvents();
    }
}

} // namespace

TEST(PaintThrottle, HoldsPaintsBackAndPaintsWhatWasHeldWhenItEnds)
{
    TCountedPaints window;
    window.resize(200, 100);
    window.show();
    UpdateFor(window, 50);
    ASSERT_GT(window.Paints, 0) << "the platform paints shown windows";
    {
        const TPaintThrottle throttle(window, 60000);
        window.Paints = 0;
        UpdateFor(window, 100);
        EXPECT_EQ(window.Paints, 0);
    }
    QApplication::processEvents();
    EXPECT_EQ(window.Paints, 1);
}

TEST(PaintThrottle, PaintsAgainOnceTheIntervalHasPassed)
{
    TCountedPaints window;
    window.resize(200, 100);
    window.show();
    UpdateFor(window, 50);
    const TPaintThrottle throttle(window, 20);
    window.Paints = 0;
    UpdateFor(window, 300);
    // Never one paint per update, and the window is not frozen either.
    EXPECT_GT(window.Paints, 0);
    // 300 ms at 20 ms a paint make about 15, far from both bounds.
    EXPECT_LT(window.Paints, 100);
}

TEST(PaintThrottle, OutlivedWindowIsLeftAlone)
{
    auto *window = new TCountedPaints;
    window->show();
    const TPaintThrottle throttle(*window, 60000);
    window->update();
    QApplication::processEvents();
    // The throttle outlives the window, so its destructor must cope with a widget already gone.
    delete window;
}
