#include "client/program/ovSplashMain.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovTranslationFile.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

// Distance of the text line from the bottom edge.
constexpr int InfoBottomMargin = 5;

constexpr TTranslationRow SplashRows[] = {
    {"frmSplashMain.Caption", "Starting ORVO-FTP 10"},
    {"frmSplashMain.lblInfo.Caption", "Version 10.0"},
};
const TTranslationRowsRegistrar SplashRegistrar(SplashRows);

// The built-in texts with the translation file beside the program merged in; a file that does
// not load leaves them alone, it never stops the start.
std::unique_ptr<TLangDispatcher> ProgramTexts()
{
    auto dispatcher = std::make_unique<TLangDispatcher>();
    try {
        const QString file = TranslationFileName(
            GetProgramFolder() + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        if (QFileInfo::exists(file))
            dispatcher->LoadAllFromFile(file);
    } catch (...) {
    }
    return dispatcher;
}

} // namespace

TfrmSplashMain::TfrmSplashMain(QWidget *AParent) : TfrmSplashMain(ProgramTexts(), ActiveLanguage, AParent) {}

TfrmSplashMain::TfrmSplashMain(std::shared_ptr<const TTranslationTable> ATable, int ALanguage, QWidget *AParent)
    : TfrmSplashMain(std::make_unique<TLangDispatcher>(std::move(ATable)), ALanguage, AParent)
{
}

TfrmSplashMain::~TfrmSplashMain() = default;

TfrmSplashMain::TfrmSplashMain(std::unique_ptr<TLangDispatcher> ADispatcher, int ALanguage, QWidget *AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint), FImage(new QLabel(this)), FInfo(new QLabel(this)),
      FDispatcher(std::move(ADispatcher))
{
    // Closing the splash must not end the program while the main window is still being made.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("frmSplashMain"));
    FInfo->setObjectName(QStringLiteral("lblInfo"));
    setWindowTitle(QStringLiteral("Starting ORVO-FTP 10"));
    FInfo->setText(QStringLiteral("Version 10.0"));
    // A language the texts lack falls back to English; the setting itself is left alone.
    int language = ALanguage;
    ApplyLanguageSetting(*FDispatcher, language);
    FLang = std::make_unique<TFormLangBinding>(this, *FDispatcher);
    QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const qreal pixelsPerInch = screen ? screen->logicalDotsPerInch() * ratio : 96.0;
    QPixmap picture(PictureForPixelsPerInch(pixelsPerInch));
    // At its natural size in the screen's pixels.
    picture.setDevicePixelRatio(ratio);
    FImage->setPixmap(picture);
    FImage->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
    setFixedSize(FImage->size());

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
