#pragma once
// Where a balloon hint sits next to its control, its shape, and how long it stays: plain rules
// over rectangles, so that any screen can be tried.
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

/// Where the balloon sits relative to the control it points at.
enum TFormOrientation { foLeftBottom = 0, foLeftTop = 1, foRightBottom = 2, foRightTop = 3 };

/// The side with room: below the control when the balloon fits above the screen's bottom edge
/// (to the right of the control's left edge when it would leave the screen on the left),
/// otherwise above it (to the left when it would leave the screen on the right).
/// AHostRect is the control in screen coordinates, AScreen the available screen area.
TFormOrientation BalloonOrientation(const QRect &AHostRect, const QSize &ABalloon, const QRect &AScreen);

/// The balloon's top left corner on the screen for its orientation.
QPoint BalloonPosition(TFormOrientation AOrientation, const QRect &AHostRect, const QSize &ABalloon);

/// The window shape: a rounded rectangle inset from the edges and the pointer triangle that
/// reaches the corner at the control.
QPainterPath BalloonShape(TFormOrientation AOrientation, const QSize &ABalloon);

/// How long the balloon stays, in ms: ASeconds when given, else one second per ten characters
/// of the message, at least five.
int BalloonTimeout(int ASeconds, const QString &AMessage);
