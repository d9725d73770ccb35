/*
 * Shows a turning arc around a fixed arrow. A timer owned by the widget advances FAngle and asks
 * for a repaint, and paintEvent draws everything afresh from FAngle and FUpload. It turns from
 * construction until the widget is destroyed.
 */
#include "dialogs/common/ovBusyIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

TBusyIndicator::TBusyIndicator(bool AUpload, QWidget *AParent)
    : QWidget(AParent), FUpload(AUpload), FTimer(new QTimer(this))
{
    setFixedSize(sizeHint());
    FTimer->setInterval(80);
    connect(FTimer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 80 ms make one turn in 960 ms; the modulo keeps the angle
        // within 0 to 330.
        FAngle = (FAngle + 30) % 360;
        update();
    });
    FTimer->start();
}

void TBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Highlight);
    // The inset leaves room for the pen, which reaches 2 pixels beyond the ring.
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counter-clockwise, so the minus turns the arc
    // clockwise; the span of 270 leaves a quarter open.
    painter.drawArc(ring, -FAngle * 16, 270 * 16);
    // The arrow in the middle points the way the data goes.
    const QPointF centre = ring.center();
    // Mirrors the arrow vertically: with the centre at y = 24 the tip is at 33 for a download and
    // at 15 for an upload.
    const qreal direction = FUpload ? -1 : 1;
    QPainterPath arrow;
    arrow.moveTo(centre.x(), centre.y() + 9 * direction);
    arrow.lineTo(centre.x() - 7, centre.y() + 1 * direction);
    arrow.lineTo(centre.x() - 2.5, centre.y() + 1 * direction);
    arrow.lineTo(centre.x() - 2.5, centre.y() - 9 * direction);
    arrow.lineTo(centre.x() + 2.5, centre.y() - 9 * direction);
    arrow.lineTo(centre.x() + 2.5, centre.y() + 1 * direction);
    arrow.lineTo(centre.x() + 7, centre.y() + 1 * direction);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(arrow);
}
