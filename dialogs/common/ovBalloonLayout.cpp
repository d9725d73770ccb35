/*
 * Works out a balloon hint in three steps that share one orientation: BalloonOrientation picks it,
 * BalloonPosition turns it into a top left corner, and BalloonShape draws the outline with its tip
 * at the matching corner. The offsets in the last two belong together, so changing one alone moves
 * the tip off the control.
 */
#include "dialogs/common/ovBalloonLayout.h"

#include <QPolygonF>

#include <algorithm>

TFormOrientation BalloonOrientation(const QRect &AHostRect, const QSize &ABalloon, const QRect &AScreen)
{
    // One past the control's last row, since QRect::bottom() would give one less.
    const int hostBottom = AHostRect.y() + AHostRect.height();
    // Control at (100,100), 80 x 24, balloon 300 x 150, screen 1920 x 1080 from (0,0): 150 + 124 <
    // 1080, and 100 - 300 < 1, so foLeftTop.
    if (ABalloon.height() + hostBottom < AScreen.y() + AScreen.height())
        return AHostRect.x() - ABalloon.width() < AScreen.x() + 1 ? foLeftTop : foRightTop;
    return ABalloon.width() + AHostRect.x() < AScreen.x() + AScreen.width() ? foLeftBottom : foRightBottom;
}

QPoint BalloonPosition(TFormOrientation AOrientation, const QRect &AHostRect, const QSize &ABalloon)
{
    const int left = AHostRect.x();
    const int bottom = AHostRect.y() + AHostRect.height();
    switch (AOrientation) {
    case foLeftBottom:
        return {left + 1, bottom - ABalloon.height()};
    case foLeftTop:
        // The tip at (1,10) in BalloonShape lands at (left + 2, bottom - 22), inside the control.
        return {left + 1, bottom - 32};
    case foRightBottom:
        return {left - ABalloon.width() - 1, bottom - ABalloon.height()};
    case foRightTop:
        break;
    }
    return {left - ABalloon.width() + 7, bottom - 38};
}

QPainterPath BalloonShape(TFormOrientation AOrientation, const QSize &ABalloon)
{
    const qreal w = ABalloon.width();
    const qreal h = ABalloon.height();
    QPolygonF pointer;
    switch (AOrientation) {
    case foLeftBottom:
        pointer << QPointF(20, h - 30) << QPointF(35, h - 30) << QPointF(0, h);
        break;
    case foLeftTop:
        pointer << QPointF(35, 85) << QPointF(45, 65) << QPointF(1, 10);
        break;
    case foRightBottom:
        pointer << QPointF(w - 60, h - 75) << QPointF(w - 40, h - 25) << QPointF(w, h);
        break;
    case foRightTop:
        // The base reaches down to y = 115, so the body covers it from a height of 123 on.
        pointer << QPointF(w - 70, 75) << QPointF(w - 70, 115) << QPointF(w, 35);
        break;
    }
    QPainterPath body;
    body.addRoundedRect(QRectF(QPointF(20, 20), QPointF(w - 20, h - 8)), 1, 1);
    QPainterPath triangle;
    triangle.addPolygon(pointer);
    triangle.closeSubpath();
    // United rather than added: under the path's default odd-even fill the overlap would become a
    // hole.
    return body.united(triangle);
}

int BalloonTimeout(int ASeconds, const QString &AMessage)
{
    // Zero or a negative value means "by length": 87 characters give 870 / 100 = 8 seconds, 42
    // give 4, raised to 5.
    if (ASeconds > 0)
        return ASeconds * 1000;
    const int seconds = static_cast<int>(AMessage.size() * 10 / 100);
    return std::max(seconds, 5) * 1000;
}
