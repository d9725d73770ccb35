#include "client/ovSplashMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

// Distance of the text line from the bottom edge.
constexpr int InfoBottomMargin = 5;

} // namespace

TfrmSplashMain::TfrmSplashMain(QWidget *AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint), FImage(new QLabel(this)), FInfo(new QLabel(this))
{
    // Closing the splash must not end the program while the main window is still being made.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Starting ORVO-FTP 10"));
    QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const qreal pixelsPerInch = screen ? screen->logicalDotsPerInch() * ratio : 96.0;
    QPixmap picture(PictureForPixelsPerInch(pixelsPerInch));
    // At its natural size in the screen's pixels.
    picture.setDevicePixelRatio(ratio);
    FImage->setPixmap(picture);
    FImage->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
    setFixedSize(FImage->size());

    FInfo->setText(QStringLiteral("Version 10.0"));
    FInfo->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    FInfo->adjustSize();
    FInfo->move((width() - FInfo->width()) / 2, height() - InfoBottomMargin - FInfo->height());

    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmSplashMain::PictureForPixelsPerInch(qreal APixelsPerInch)
{
    if (APixelsPerInch <= 120)
        return QStringLiteral(":/splash/SPLASH_1_0.png");
    if (APixelsPerInch > 168)
        return QStringLiteral(":/splash/SPLASH_2_0.png");
    return QStringLiteral(":/splash/SPLASH_1_5.png");
}

void TfrmSplashMain::mousePressEvent(QMouseEvent *AEvent)
{
    Q_UNUSED(AEvent);
    close();
}
