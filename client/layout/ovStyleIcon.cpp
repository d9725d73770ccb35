/*
 * Hands out icons that hold only the name of a style picture until its pixels or sizes are needed.
 * Both StyleIcon functions put a TStyleIconEngine into a QIcon, which then owns it. The engine's
 * drawing and measuring calls go through Icon(), which asks the style once and keeps the result,
 * while isNull, and actualSize with a live style of its own, can answer without reading.
 */
#include "client/layout/ovStyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace {

class TStyleIconEngine : public QIconEngine
{
public:
    TStyleIconEngine(QStyle::StandardPixmap AName, QStyle *AStyle, std::optional<Qt::LayoutDirection> ADirection)
        : FName(AName), FStyle(AStyle), FDirection(ADirection)
    {
    }

    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Icon().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        // The style's pictures come in sizes up to 128 pixels, each shrunk to the size asked.
        if (!FRead && FStyle)
            return ASize;
        // An engine made without a style, or whose style has been destroyed, reads the picture
        // here even for a mere measurement.
        return Icon().actualSize(ASize, AMode, AState);
    }
    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().pixmap(ASize, AMode, AState);
    }
    QList<QSize> availableSizes(QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().availableSizes(AMode, AState);
    }
    QString iconName() override { return Icon().name(); }
    // Measuring a button asks whether it has a picture: a picture the style names is taken to
    // exist until it is read, so that a layout reads none.
    bool isNull() override { return FRead && FIcon.isNull(); }
    QString key() const override { return QStringLiteral("TStyleIconEngine"); }
    // The copy takes over FRead and FIcon: a picture already read is not read again, and one still
    // unread is read by each copy for itself.
    QIconEngine *clone() const override { return new TStyleIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (!FRead) {
            // FStyle is a QPointer and turns null when the style is destroyed, so a late first
            // read falls back to the application's style instead of using a dangling pointer.
            const QStyle *style = FStyle ? FStyle.data() : QApplication::style();
            if (FDirection) {
                QStyleOption option;
                option.direction = *FDirection;
                FIcon = style->standardIcon(FName, &option);
            } else {
                FIcon = style->standardIcon(FName);
            }
            FRead = true;
        }
        return FIcon;
    }

    QStyle::StandardPixmap FName;
    QPointer<QStyle> FStyle;
    std::optional<Qt::LayoutDirection> FDirection;
    QIcon FIcon;
    bool FRead = false;
};

} // namespace

QIcon StyleIcon(QStyle::StandardPixmap AName)
{
    return QIcon(new TStyleIconEngine(AName, nullptr, std::nullopt));
}

QIcon StyleIcon(QStyle::StandardPixmap AName, QStyle *AStyle, Qt::LayoutDirection ADirection)
{
    return QIcon(new TStyleIconEngine(AName, AStyle, ADirection));
}
