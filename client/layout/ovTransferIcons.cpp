/*
 * Builds icons from an engine that draws them on demand, so a picture exists at whatever size is
 * asked. TransferIcon hands a new engine to a QIcon, which then owns it. Both ways of asking,
 * paint and pixmap, end in Draw, which stretches the style's picture over the target rectangle.
 */
#include "client/layout/ovTransferIcons.h"

#include "client/layout/ovStyleIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class TTransferIconEngine : public QIconEngine
{
public:
    TTransferIconEngine(QStyle::StandardPixmap AArrow, bool AFolder)
        : FArrow(StyleIcon(AArrow)), FFolder(AFolder ? StyleIcon(QStyle::SP_DirIcon) : QIcon())
    {
    }

    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        if (FFolder.isNull()) {
            Draw(APainter, FArrow, ARect, AMode, AState);
            return;
        }
        Draw(APainter, FFolder, ARect, AMode, AState);
        // The arrow takes the lower right two thirds, over the folder.
        const int side = ARect.height() * 2 / 3;
        // QRect::right() is left + width - 1, hence the + 1. In a 24 by 24 rectangle at 0,0 the
        // side is 16 and right() is 23, so the arrow starts at 8 and ends exactly at 23.
        Draw(APainter, FArrow, QRect(ARect.right() - side + 1, ARect.bottom() - side + 1, side, side), AMode, AState);
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode, QIcon::State) override { return ASize; }
    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        QPixmap result(ASize);
        // A new QPixmap has undefined contents; without the fill they would show wherever the
        // picture is transparent.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), ASize), AMode, AState);
        return result;
    }
    QString key() const override { return QStringLiteral("TTransferIconEngine"); }
    QIconEngine *clone() const override { return new TTransferIconEngine(*this); }

private:
    // The picture filling ARect: a smaller one is scaled up, which the icon's own painting never does.
    static void Draw(QPainter *APainter, const QIcon &AIcon, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState)
    {
        const QPixmap picture = AIcon.pixmap(ARect.size(), AMode, AState);
        APainter->save();
        APainter->setRenderHint(QPainter::SmoothPixmapTransform);
        APainter->drawPixmap(ARect, picture);
        APainter->restore();
    }

    QIcon FArrow;
    QIcon FFolder;
};

} // namespace

QIcon TransferIcon(QStyle::StandardPixmap AArrow, bool AFolder)
{
    return QIcon(new TTransferIconEngine(AArrow, AFolder));
}
