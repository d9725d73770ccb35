#pragma once
// The splash window that the program block shows while the main window is made: a borderless
// picture centred on the screen with a line of text near its bottom. A click closes it.
#include <QString>
#include <QWidget>

class QLabel;

class TfrmSplashMain : public QWidget
{
public:
    explicit TfrmSplashMain(QWidget *AParent = nullptr);

    /// The resource of the picture for a screen of this many pixels per inch: ":/splash/"
    /// "SPLASH_1_0.png" up to 120, "SPLASH_2_0.png" above 168, "SPLASH_1_5.png" in between.
    static QString PictureForPixelsPerInch(qreal APixelsPerInch);

    QLabel *imgSplash() const { return FImage; }
    QLabel *lblInfo() const { return FInfo; }

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    QLabel *FImage;
    QLabel *FInfo;
};
