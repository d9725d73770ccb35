#pragma once
// The splash window that the program block shows while the main window is made: a borderless
// picture centred on the screen with a line of text near its bottom. A click closes it. Its
// texts come in the language setting, from the translation file beside the program when there
// is one.
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class TFormLangBinding;
class TLangDispatcher;
class TTranslationTable;

class TfrmSplashMain : public QWidget
{
public:
    /// In the language setting (ActiveLanguage) over the program's translation file.
    explicit TfrmSplashMain(QWidget *AParent = nullptr);
    /// In ALanguage over ATable.
    TfrmSplashMain(std::shared_ptr<const TTranslationTable> ATable, int ALanguage, QWidget *AParent = nullptr);
    ~TfrmSplashMain() override;

    /// The resource of the picture for a screen of this many pixels per inch: ":/splash/"
    /// "SPLASH_1_0.png" up to 120, "SPLASH_2_0.png" above 168, "SPLASH_1_5.png" in between.
    static QString PictureForPixelsPerInch(qreal APixelsPerInch);

    QLabel *imgSplash() const { return FImage; }
    QLabel *lblInfo() const { return FInfo; }

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    TfrmSplashMain(std::unique_ptr<TLangDispatcher> ADispatcher, int ALanguage, QWidget *AParent);

    QLabel *FImage;
    QLabel *FInfo;
    std::unique_ptr<TLangDispatcher> FDispatcher;
    std::unique_ptr<TFormLangBinding> FLang;
};
