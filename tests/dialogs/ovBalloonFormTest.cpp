// The balloon hint: its time-outs, its side next to controls near each screen edge, one balloon
// at a time, and the check box that closes it at once.
#include "dialogs/common/ovBalloonForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Closes a balloon a test left open.
struct TBalloonScope
{
    ~TBalloonScope()
    {
        CloseBalloon();
        // An object released with deleteLater() waits for an event loop that these tests do not
        // run. Delivering the deferred deletes here, for all objects, keeps a balloon from living
        // on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void ShowWarning(const QString &AMessage, QWidget *AControl, TBallloonCloseEvent AOnClose = nullptr,
                 bool AShowCheck = false, int ATimeout = 0)
{
    // The 7 is the caller's data, which the close callback gets back as its last argument. The
    // time-out of 0, unless a test gives another, lets the length of the message decide.
    ShowBalloon(1, QStringLiteral("Title"), AMessage, QString(), QString(), AShowCheck, ATimeout, 0, false, 7,
                std::move(AOnClose), AControl);
}

} // namespace

TEST(BalloonLayout, TimeOuts)
{
    // With 0 seconds the text allows one second for each ten full characters, but at least five:
    // 69 characters give 6000 ms, 59 give 5000, and 40 would give 4000 and are raised to 5000. A
    // time-out given in seconds wins over the length, so 10 gives 10000 even for three characters.
    const struct
    {
        int Seconds;
        int Length;
        int Ms;
    } rows[] = {{0, 40, 5000}, {0, 120, 12000}, {0, 0, 5000}, {0, 59, 5000}, {0, 69, 6000}, {10, 3, 10000}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Length);
        EXPECT_EQ(BalloonTimeout(row.Seconds, QString(row.Length, u'x')), row.Ms);
    }
}

TEST(BalloonLayout, SideNearEachScreenEdge)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize balloon(423, 150);
    // The balloon goes to the left of the control's edge if it fits: at x 500 it starts at 500 -
    // 423 + 7 = 84. At x 10 that would be negative, so it opens to the right. A control ending at
    // y 720 would push it down to 720 - 32 + 150 = 838, past 768, so there its lower edge is set
    // to 720 instead.
    const struct
    {
        const char *Name;
        QRect Control;
        TFormOrientation Orientation;
        QPoint Position;
    } rows[] = {
        {"middle", QRect(500, 300, 80, 20), foRightTop, QPoint(500 - 423 + 7, 320 - 38)},
        {"left edge", QRect(10, 300, 80, 20), foLeftTop, QPoint(11, 320 - 32)},
        {"top left", QRect(0, 0, 80, 20), foLeftTop, QPoint(1, 20 - 32)},
        {"bottom left", QRect(10, 700, 80, 20), foLeftBottom, QPoint(11, 720 - 150)},
        {"bottom right", QRect(900, 700, 80, 20), foRightBottom, QPoint(900 - 423 - 1, 720 - 150)},
        {"right edge", QRect(1000, 300, 20, 20), foRightTop, QPoint(1000 - 423 + 7, 320 - 38)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const TFormOrientation orientation = BalloonOrientation(row.Control, balloon, screen);
        EXPECT_EQ(orientation, row.Orientation);
        EXPECT_EQ(BalloonPosition(orientation, row.Control, balloon), row.Position);
        // The pointer reaches the corner next to the control.
        const QPainterPath shape = BalloonShape(orientation, balloon);
        // The outline must reach around the area for the text, here from 20 to 403 across and from
        // 20 to 142 down. Only its bounding box is compared, not the curve itself.
        EXPECT_TRUE(shape.boundingRect().contains(QRectF(20, 20, 423 - 40, 150 - 28)));
    }
    // A second screen to the right counts from its own edges.
    EXPECT_EQ(BalloonOrientation(QRect(1030, 300, 80, 20), balloon, QRect(1024, 0, 1024, 768)), foLeftTop);
}

TEST(BalloonForm, ShowsWithoutFocusAndTimesOut)
{
    TBalloonScope scope;
    QWidget control;
    control.setGeometry(300, 300, 100, 20);
    control.show();
    // 120 characters without a time-out of their own lead to the 12000 ms checked below.
    ShowWarning(QString(120, u'm'), &control);
    TBalloonForm *balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(balloon->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(balloon->testAttribute(Qt::WA_ShowWithoutActivating));
    // A mask that is not empty means that the window is cut to a shape instead of showing as a
    // plain rectangle.
    EXPECT_FALSE(balloon->mask().isEmpty());
    EXPECT_TRUE(balloon->Timer1->isActive());
    EXPECT_EQ(balloon->Timer1->interval(), 12000);
    EXPECT_FALSE(balloon->CheckBox1->isVisible());
    EXPECT_FALSE(balloon->Label3->isVisible()) << "help context 0 hides the link";
    // Plain text keeps a message with tags or an ampersand from being read as markup.
    EXPECT_EQ(balloon->Label1->textFormat(), Qt::PlainText);
}

TEST(BalloonForm, SecondBalloonReplacesTheFirstSilently)
{
    TBalloonScope scope;
    QWidget control;
    int closes = 0;
    ShowWarning(QStringLiteral("first"), &control, [&](QObject *, bool, int) { ++closes; });
    QPointer<TBalloonForm> first = CurrentBalloon();
    ShowWarning(QStringLiteral("second"), &control);
    // A QPointer turns null only when its object is destroyed. No events are processed in between,
    // so the first balloon must be gone by the time the second call returns.
    EXPECT_TRUE(first.isNull());
    // Being replaced is not an answer from the user, so the first balloon's callback must not run.
    EXPECT_EQ(closes, 0);
    ASSERT_NE(CurrentBalloon(), nullptr);
    EXPECT_EQ(CurrentBalloon()->Label1->text(), QStringLiteral("second"));
    CloseBalloon();
    EXPECT_EQ(CurrentBalloon(), nullptr);
    CloseBalloon(); // none left: nothing happens
}

TEST(BalloonForm, TickingTheBoxClosesAtOnceWithItsState)
{
    TBalloonScope scope;
    QWidget control;
    int closes = 0;
    bool checked = false;
    int data = 0;
    ShowWarning(QStringLiteral("tick me"), &control,
                [&](QObject *, bool AIsChecked, int AData) {
                    ++closes;
                    checked = AIsChecked;
                    data = AData;
                },
                true);
    TBalloonForm *balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->CheckBox1->isVisible());
    EXPECT_EQ(balloon->CheckBox1->text(), QStringLiteral("Don't show this message again"));
    balloon->CheckBox1->click();
    // Ticking does not close the balloon inside the click. It restarts the timer with 50 ms, and
    // the callback comes from the event loop afterwards.
    EXPECT_EQ(balloon->Timer1->interval(), 50);
    EXPECT_TRUE(balloon->Timer1->isActive());
    // Wait for the short timer itself; the limit only guards against a hang.
    QPointer<TBalloonForm> watched = balloon;
    const QDeadlineTimer limit(60000);
    // The callback changes closes through its reference while events are being processed, which is
    // what ends the loop.
    while (closes == 0 && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(data, 7);
    EXPECT_EQ(CurrentBalloon(), nullptr);
    // CurrentBalloon() is already empty, but the object's deletion can still be queued, so it is
    // delivered before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the balloon frees itself";
}

TEST(BalloonForm, PressOnTheMessageCloses)
{
    TBalloonScope scope;
    QWidget control;
    int closes = 0;
    // ShowWarning() always sets a title, so ShowBalloon() is called directly to get a balloon
    // without one.
    ShowBalloon(2, QString(), QStringLiteral("no title"), QString(), QString(), false, 0, 0, false, 0,
                [&](QObject *, bool, int) { ++closes; }, &control);
    TBalloonForm *balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(balloon->Label2->isVisible());
    // The label lets mouse presses through, so a press on the message lands on the widget beneath
    // it. The closing itself is then tested by calling CloseForm().
    EXPECT_TRUE(balloon->Label1->testAttribute(Qt::WA_TransparentForMouseEvents));
    balloon->CloseForm();
    EXPECT_TRUE(balloon->WasClosed());
    EXPECT_EQ(closes, 1);
    // The balloon is still there after closing because its deletion waits for the event loop. A
    // second close must not run the callback again.
    balloon->CloseForm();
    EXPECT_EQ(closes, 1) << "closes once";
}
