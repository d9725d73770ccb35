#include "client/layout/ovStyleIcon.h"

#include <QApplication>
#include <QIconEngine>

namespace {

class TStyleIconEngine : public QIconEngine
{
public:
    explicit TStyleIconEngine(QStyle::StandardPixmap AName) : FName(AName) {}

    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Icon().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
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
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TStyleIconEngine"); }
    QIconEngine *clone() const override { return new TStyleIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (!FRead) {
            FIcon = QApplication::style()->standardIcon(FName);
            FRead = true;
        }
        return FIcon;
    }

    QStyle::StandardPixmap FName;
    QIcon FIcon;
    bool FRead = false;
};

} // namespace

QIcon StyleIcon(QStyle::StandardPixmap AName)
{
    return QIcon(new TStyleIconEngine(AName));
}
